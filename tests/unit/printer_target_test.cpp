#include "printer_port/printer_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <variant>

#include "printer_port/port_reason.h"
#include "known_names.h"

namespace sw {
namespace {

std::string Describe(const PrinterTarget& target) {
  struct {
    std::string operator()(const DeviceTarget& t) const {
      if (!t.serial) return "device " + t.path;
      const SerialSettings& l = *t.serial;
      return "serial line " + t.path + " " + std::to_string(l.baud) + " baud " + std::to_string(l.bits) +
             " bits parity " + std::to_string(static_cast<int>(l.parity)) + " stop " +
             std::to_string(l.stop_bits) + " flow " + std::to_string(static_cast<int>(l.flow));
    }
    std::string operator()(const CaptureFileTarget& t) const { return "capture file " + t.path; }
    std::string operator()(const SocketTarget& t) const {
      return "socket host " + t.host + " port " + std::to_string(t.port);
    }
    std::string operator()(const RefusedTarget& t) const { return "refused: " + t.reason; }
    std::string operator()(const StandardOutputTarget&) const { return "standard output"; }
    std::string operator()(const SpoolerTarget& t) const {
      return std::string(t.encrypted ? "encrypted " : "") + "spooler host '" + t.host + "' port " +
             std::to_string(t.port) + " resource '" + t.resource + "' queue '" + t.queue + "'";
    }
  } describe;
  return std::visit(describe, target);
}

struct TargetCase {
  const char* value;
  PrinterTarget expected;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << (c.value == nullptr ? "(unset)" : c.value) << " -> " << Describe(c.expected);
}

class PrinterTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PrinterTargetTest, ReadsTheSetting) {
  const TargetCase& c = GetParam();
  const PrinterTarget read = PrinterTargetFromEnvironment(c.value);
  EXPECT_EQ(read, c.expected) << Describe(read);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PrinterTargetTest,
    ::testing::Values(TargetCase{nullptr, DeviceTarget{"/dev/lp0"}}, TargetCase{"", DeviceTarget{"/dev/lp0"}},
                      TargetCase{"/dev/usb/lp0", DeviceTarget{"/dev/usb/lp0"}},
                      TargetCase{"/dev/full", DeviceTarget{"/dev/full"}},
                      // The serial ports are set as a serial printer is out of the box.
                      TargetCase{"/dev/ttyUSB0", DeviceTarget{"/dev/ttyUSB0", SerialSettings{}}},
                      TargetCase{"/dev/ttyS1", DeviceTarget{"/dev/ttyS1", SerialSettings{}}},
                      TargetCase{"/dev/pts/3", DeviceTarget{"/dev/pts/3"}},
                      TargetCase{"/dev/serial/by-id/usb-printer",
                                 DeviceTarget{"/dev/serial/by-id/usb-printer"}},
                      TargetCase{"/dev/shm/labels.prn", CaptureFileTarget{"/dev/shm/labels.prn"}},
                      TargetCase{"/tmp/labels.prn", CaptureFileTarget{"/tmp/labels.prn"}},
                      TargetCase{"labels.prn", CaptureFileTarget{"labels.prn"}},
                      TargetCase{"/devices/lp0", CaptureFileTarget{"/devices/lp0"}},
                      // "://" after a slash is part of a path, not a scheme.
                      TargetCase{"/tmp/a://b", CaptureFileTarget{"/tmp/a://b"}},
                      TargetCase{"./labels:1.prn", CaptureFileTarget{"./labels:1.prn"}}));

INSTANTIATE_TEST_SUITE_P(
    Sockets, PrinterTargetTest,
    ::testing::Values(TargetCase{"socket://printer.local", SocketTarget{"printer.local", 9100}},
                      TargetCase{"socket://10.0.0.5:9101", SocketTarget{"10.0.0.5", 9101}},
                      TargetCase{"SOCKET://host:65535", SocketTarget{"host", 65535}},
                      TargetCase{"socket://[::1]:9100", SocketTarget{"::1", 9100}},
                      TargetCase{"socket://[fe80::1%eth0]", SocketTarget{"fe80::1%eth0", 9100}}));

INSTANTIATE_TEST_SUITE_P(
    Spoolers, PrinterTargetTest,
    ::testing::Values(TargetCase{"cups:labels", SpoolerTarget{"", 0, "/printers/labels", "labels", false}},
                      TargetCase{"CUPS:Dock_2", SpoolerTarget{"", 0, "/printers/Dock_2", "Dock_2", false}},
                      // The default destination, found when the queue is first asked.
                      TargetCase{"cups:", SpoolerTarget{}},
                      TargetCase{"ipp://printserver/printers/labels",
                                 SpoolerTarget{"printserver", 631, "/printers/labels", "labels", false}},
                      TargetCase{"ipp://10.0.0.5:8631/classes/dock",
                                 SpoolerTarget{"10.0.0.5", 8631, "/classes/dock", "dock", false}},
                      TargetCase{"ipps://[::1]/printers/labels",
                                 SpoolerTarget{"::1", 631, "/printers/labels", "labels", true}},
                      // An IPP printer's own resource names no queue.
                      TargetCase{"ipp://printer.local/ipp/print",
                                 SpoolerTarget{"printer.local", 631, "/ipp/print", "", false}}));

SerialSettings Serial(unsigned baud, unsigned bits, Parity parity, unsigned stop, FlowControl flow) {
  return SerialSettings{baud, bits, parity, stop, flow};
}

INSTANTIATE_TEST_SUITE_P(
    SerialLines, PrinterTargetTest,
    ::testing::Values(
        TargetCase{"serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=soft",
                   DeviceTarget{"/dev/ttyUSB0", SerialSettings{}}},
        TargetCase{"serial:/dev/ttyS0", DeviceTarget{"/dev/ttyS0", SerialSettings{}}},
        TargetCase{"serial:/dev/ttyS0?flow=hard+baud=19200",
                   DeviceTarget{"/dev/ttyS0", Serial(19200, 8, Parity::kNone, 1, FlowControl::kHard)}},
        TargetCase{"serial:/dev/pts/4?bits=7&parity=even&stop=2&flow=dtrdsr",
                   DeviceTarget{"/dev/pts/4", Serial(9600, 7, Parity::kEven, 2, FlowControl::kDtrDsr)}},
        TargetCase{"serial:/dev/ttyUSB1?parity=odd+flow=none",
                   DeviceTarget{"/dev/ttyUSB1", Serial(9600, 8, Parity::kOdd, 1, FlowControl::kNone)}},
        // The spooler's backend's long names for the flow controls.
        TargetCase{"serial:/dev/ttyS0?flow=rtscts",
                   DeviceTarget{"/dev/ttyS0", Serial(9600, 8, Parity::kNone, 1, FlowControl::kHard)}},
        TargetCase{"serial:/dev/ttyS0?flow=xonxoff", DeviceTarget{"/dev/ttyS0", SerialSettings{}}}));

std::string Unknown(const std::string& scheme) {
  return "unknown scheme " + scheme + " " + test::KnownSchemes();
}

RefusedTarget NoHost(const char* value) {
  return RefusedTarget{std::string(value) + ": no printer host: socket://HOST[:PORT]"};
}
RefusedTarget BadPort(const char* value) {
  return RefusedTarget{std::string(value) + ": the port must be a number from 1 to 65535"};
}

INSTANTIATE_TEST_SUITE_P(
    Refused, PrinterTargetTest,
    ::testing::Values(
        TargetCase{"socket://", NoHost("socket://")}, TargetCase{"socket://:9100", NoHost("socket://:9100")},
        TargetCase{"socket://[]:9100", NoHost("socket://[]:9100")},
        TargetCase{"socket://host:", BadPort("socket://host:")},
        TargetCase{"socket://host:0", BadPort("socket://host:0")},
        TargetCase{"socket://host:65536", BadPort("socket://host:65536")},
        TargetCase{"socket://host:123456", BadPort("socket://host:123456")},
        TargetCase{"socket://host:91x", BadPort("socket://host:91x")},
        TargetCase{"socket://host:-1", BadPort("socket://host:-1")},
        TargetCase{"socket://host:9100/", BadPort("socket://host:9100/")},
        TargetCase{"socket://::1",
                   RefusedTarget{"socket://::1: an IPv6 address goes in brackets: socket://[::1]:9100"}},
        TargetCase{"socket://[::1", RefusedTarget{"socket://[::1: no ] after the IPv6 address"}},
        TargetCase{"socket://[::1]9100", RefusedTarget{"socket://[::1]9100: only :PORT may follow the ]"}},
        // A mistyped scheme is never a capture file named after it.
        TargetCase{"sockt://printer", RefusedTarget{"sockt://printer: " + Unknown("sockt")}},
        TargetCase{"IPX://printer/queue", RefusedTarget{PortReasonText("IPX://printer/queue", Unknown("IPX"))}}));

RefusedTarget Because(const char* value, const char* what) {
  return RefusedTarget{PortReasonText(value, what)};
}

// WORD:rest with a word no scheme has is a mistyped scheme, not a file
// named after it; a "/" before the colon makes it a path.
INSTANTIATE_TEST_SUITE_P(
    MistypedSchemes, PrinterTargetTest,
    ::testing::Values(
        TargetCase{"cusp:labels", RefusedTarget{"cusp:labels: " + Unknown("cusp")}},
        TargetCase{"cup:labels", RefusedTarget{"cup:labels: " + Unknown("cup")}},
        TargetCase{"lp:", RefusedTarget{"lp:: " + Unknown("lp")}},
        TargetCase{"ipp:printserver", Because("ipp:printserver", "ipp targets start ipp://")},
        TargetCase{"Socket:printer:9100", Because("Socket:printer:9100", "socket targets start socket://")},
        TargetCase{"./cusp:labels", CaptureFileTarget{"./cusp:labels"}},
        TargetCase{"/tmp/cusp:labels", CaptureFileTarget{"/tmp/cusp:labels"}},
        TargetCase{"out/2024:labels.prn", CaptureFileTarget{"out/2024:labels.prn"}},
        TargetCase{"12:30.prn", CaptureFileTarget{"12:30.prn"}},
        TargetCase{":labels", CaptureFileTarget{":labels"}}));

// A file that is there keeps its name, colon and all.
TEST(PrinterTargetTest, AnExistingFileWithAColonInItsNameIsACaptureFile) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "colon_target";
  std::filesystem::create_directories(folder);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  { std::ofstream("cusp:labels") << ""; }
  const PrinterTarget existing = PrinterTargetFromEnvironment("cusp:labels");
  const PrinterTarget mistyped = PrinterTargetFromEnvironment("cups2:labels");
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(existing, PrinterTarget(CaptureFileTarget{"cusp:labels"}));
  EXPECT_EQ(mistyped, PrinterTarget(RefusedTarget{"cups2:labels: " + Unknown("cups2")}));
}

// The full-screen program and the command line read the target alike;
// only --printer names standard output.
TEST(PrinterTargetTest, OnlyTheOptionNamesStandardOutput) {
  EXPECT_EQ(ReadPrinterTarget("-", "/tmp/x.prn"), PrinterTarget(StandardOutputTarget{}));
  EXPECT_EQ(ReadPrinterTarget("./-", nullptr), PrinterTarget(CaptureFileTarget{"./-"}));
  EXPECT_EQ(ReadPrinterTarget("socket://p", "/tmp/x.prn"), PrinterTarget(SocketTarget{"p", 9100}));
  EXPECT_EQ(ReadPrinterTarget(nullptr, "/tmp/x.prn"), PrinterTarget(CaptureFileTarget{"/tmp/x.prn"}));
  EXPECT_EQ(ReadPrinterTarget(nullptr, nullptr), PrinterTarget(DeviceTarget{"/dev/lp0"}));
  EXPECT_EQ(ReadPrinterTarget(nullptr, "-"),
            PrinterTarget(Because("STRIPEWRIGHT_PRINTER=-", "standard output is --printer - (a file: ./-)")));
}

INSTANTIATE_TEST_SUITE_P(
    RefusedSpoolersAndLines, PrinterTargetTest,
    ::testing::Values(
        TargetCase{"cups:two words",
                   Because("cups:two words", "a queue name has no spaces and none of / \\ ? ' \" #")},
        TargetCase{"cups:a/b", Because("cups:a/b", "a queue name has no spaces and none of / \\ ? ' \" #")},
        TargetCase{"ipp://printserver",
                   Because("ipp://printserver", "no queue: ipp://HOST[:PORT]/printers/QUEUE")},
        TargetCase{"ipp:///printers/labels",
                   Because("ipp:///printers/labels", "no printer host: ipp://HOST[:PORT]/printers/QUEUE")},
        TargetCase{"ipp://host:0/printers/x",
                   Because("ipp://host:0/printers/x", "the port must be a number from 1 to 65535")},
        TargetCase{"ipp://host/printers/x?waitjob=false",
                   Because("ipp://host/printers/x?waitjob=false", "no options (?...) in the printer's URI")},
        // What stands before the @ may be a password: it is never shown.
        TargetCase{
            "ipps://clerk:s3cret@host/printers/labels",
            Because("ipps://...@host/printers/labels", "no user name or password in the printer's URI")},
        TargetCase{"serial:", Because("serial:", "no device: serial:/dev/ttyUSB0?baud=9600+flow=soft")},
        TargetCase{"serial:/dev/ttyS0?baud=9601",
                   Because("serial:/dev/ttyS0?baud=9601", "baud must be a serial speed (1200 ... 460800)")},
        TargetCase{"serial:/dev/ttyS0?bits=9", Because("serial:/dev/ttyS0?bits=9", "bits must be 7 or 8")},
        TargetCase{"serial:/dev/ttyS0?parity=mark",
                   Because("serial:/dev/ttyS0?parity=mark", "parity must be none, even or odd")},
        TargetCase{"serial:/dev/ttyS0?flow=maybe",
                   Because("serial:/dev/ttyS0?flow=maybe", "flow must be soft, hard, dtrdsr or none")},
        TargetCase{"serial:/dev/ttyS0?speed=9600",
                   Because("serial:/dev/ttyS0?speed=9600",
                           "unknown option speed (known: baud, bits, parity, stop, flow)")},
        TargetCase{"serial:/dev/ttyS0?baud=9600+baud=4800",
                   Because("serial:/dev/ttyS0?baud=9600+baud=4800", "baud is given twice")},
        TargetCase{"serial:/dev/ttyS0?9600",
                   Because("serial:/dev/ttyS0?9600", "options are NAME=VALUE, joined by +")}));

TEST(PrinterTargetNameTest, NamesASpoolerQueueAsItsUsersDo) {
  EXPECT_EQ(SpoolerTargetName(SpoolerTarget{"", 0, "/printers/labels", "labels", false}), "queue labels");
  EXPECT_EQ(SpoolerTargetName(SpoolerTarget{}), "the default queue");
  EXPECT_EQ(SpoolerTargetName(SpoolerTarget{"printserver", 631, "/printers/labels", "labels", false}),
            "queue labels on printserver");
  EXPECT_EQ(SpoolerTargetName(SpoolerTarget{"::1", 8631, "/printers/labels", "labels", false}),
            "queue labels on [::1]:8631");
  EXPECT_EQ(SpoolerTargetName(SpoolerTarget{"printer", 631, "/ipp/print", "", true}),
            "ipps://printer/ipp/print");
}

TEST(PrinterTargetNameTest, NamesANetworkTargetWithItsPort) {
  EXPECT_EQ(SocketTargetName(SocketTarget{"printer", 9100}), "socket://printer:9100");
  EXPECT_EQ(SocketTargetName(SocketTarget{"::1", 9101}), "socket://[::1]:9101");
}

TEST(PrinterTargetReasonTest, AnOverlongValueIsNamedWholeInTheReason) {
  // Standard error takes the reason as it is; only the screen fits it to a line.
  const std::string value = "sockt://" + std::string(100, 'p');
  const PrinterTarget target = PrinterTargetFromEnvironment(value.c_str());
  const auto* refused = std::get_if<RefusedTarget>(&target);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->reason, value + ": " + Unknown("sockt"));
}

TEST(PrinterTargetReasonTest, ControlCharactersInTheValueAreNotPassedOn) {
  const PrinterTarget target = PrinterTargetFromEnvironment("sockt://\x1b[2J\aprinter");
  const auto* refused = std::get_if<RefusedTarget>(&target);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->reason, PortReasonText("sockt://\x1b[2J\aprinter", Unknown("sockt")));
  EXPECT_EQ(refused->reason.find('\x1b'), std::string::npos) << refused->reason;
}

struct StatusCase {
  const char* what;
  int driver_status;
  std::uint8_t pc_status;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.what; }

class ParallelStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ParallelStatusTest, InvertsAcknowledgeAndErrorAndClearsLowBits) {
  EXPECT_EQ(StatusFromParallelRegister(GetParam().driver_status), GetParam().pc_status) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Registers, ParallelStatusTest,
    ::testing::Values(StatusCase{"idle, on line", 0xDF, 0x90}, StatusCase{"idle, low bits clear", 0xD8, 0x90},
                      StatusCase{"busy, on line", 0x5F, 0x10}, StatusCase{"acknowledge pulse", 0x9F, 0xD0},
                      StatusCase{"not selected, no error", 0xCF, 0x80}, StatusCase{"off line", 0xC7, 0x88},
                      StatusCase{"error line", 0xD7, 0x98}, StatusCase{"out of paper", 0x27, 0x68},
                      StatusCase{"nothing attached", 0x7F, 0x30}, StatusCase{"all low", 0x00, 0x48}));

class UsbStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(UsbStatusTest, KeepsPaperSelectedAndErrorAndIsNeverBusy) {
  EXPECT_EQ(StatusFromUsbPortStatus(GetParam().driver_status), GetParam().pc_status) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(PortStatus, UsbStatusTest,
                         ::testing::Values(StatusCase{"ready", 0x18, 0x90},
                                           StatusCase{"not selected", 0x08, 0x80},
                                           StatusCase{"error", 0x10, 0x98},
                                           StatusCase{"paper empty", 0x38, 0xB0},
                                           StatusCase{"nothing set", 0x00, 0x88},
                                           StatusCase{"meaningless bits ignored", 0xDF, 0x90}));

}  // namespace
}  // namespace sw
