#include "platform/printer_target.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

namespace sw {
namespace {

std::string Describe(const PrinterTarget& target) {
  struct {
    std::string operator()(const DeviceTarget& t) const { return "device " + t.path; }
    std::string operator()(const CaptureFileTarget& t) const { return "capture file " + t.path; }
    std::string operator()(const SocketTarget& t) const {
      return "socket host " + t.host + " port " + std::to_string(t.port);
    }
    std::string operator()(const RefusedTarget& t) const { return "refused: " + t.reason; }
    std::string operator()(const StandardOutputTarget&) const { return "standard output"; }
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
                      TargetCase{"/dev/ttyUSB0", DeviceTarget{"/dev/ttyUSB0"}},
                      TargetCase{"/dev/pts/3", DeviceTarget{"/dev/pts/3"}},
                      TargetCase{"/dev/serial/by-id/usb-printer",
                                 DeviceTarget{"/dev/serial/by-id/usb-printer"}},
                      TargetCase{"/dev/shm/labels.prn", CaptureFileTarget{"/dev/shm/labels.prn"}},
                      TargetCase{"/tmp/labels.prn", CaptureFileTarget{"/tmp/labels.prn"}},
                      TargetCase{"labels.prn", CaptureFileTarget{"labels.prn"}},
                      TargetCase{"/devices/lp0", CaptureFileTarget{"/devices/lp0"}},
                      // "://" after a slash is part of a path, not a scheme.
                      TargetCase{"/tmp/a://b", CaptureFileTarget{"/tmp/a://b"}},
                      TargetCase{"labels:1.prn", CaptureFileTarget{"labels:1.prn"}}));

INSTANTIATE_TEST_SUITE_P(
    Sockets, PrinterTargetTest,
    ::testing::Values(TargetCase{"socket://printer.local", SocketTarget{"printer.local", 9100}},
                      TargetCase{"socket://10.0.0.5:9101", SocketTarget{"10.0.0.5", 9101}},
                      TargetCase{"SOCKET://host:65535", SocketTarget{"host", 65535}},
                      TargetCase{"socket://[::1]:9100", SocketTarget{"::1", 9100}},
                      TargetCase{"socket://[fe80::1%eth0]", SocketTarget{"fe80::1%eth0", 9100}}));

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
        TargetCase{"sockt://printer",
                   RefusedTarget{"sockt://printer: unknown scheme sockt:// (known: socket://)"}},
        TargetCase{"IPP://printer/queue",
                   RefusedTarget{"IPP://printer/queue: unknown scheme IPP:// (known: socket://)"}}));

TEST(PrinterTargetNameTest, NamesANetworkTargetWithItsPort) {
  EXPECT_EQ(SocketTargetName(SocketTarget{"printer", 9100}), "socket://printer:9100");
  EXPECT_EQ(SocketTargetName(SocketTarget{"::1", 9101}), "socket://[::1]:9101");
}

TEST(PrinterTargetReasonTest, AnOverlongValueIsShortenedSoTheReasonFitsOneLine) {
  const std::string value = "sockt://" + std::string(100, 'p');
  const PrinterTarget target = PrinterTargetFromEnvironment(value.c_str());
  const auto* refused = std::get_if<RefusedTarget>(&target);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->reason.size(), 78u);
  EXPECT_TRUE(refused->reason.starts_with("...ppp")) << refused->reason;
  EXPECT_TRUE(refused->reason.ends_with(": unknown scheme sockt:// (known: socket://)")) << refused->reason;
}

TEST(PrinterTargetReasonTest, ControlCharactersInTheValueAreNotPassedOn) {
  const PrinterTarget target = PrinterTargetFromEnvironment("sockt://\x1b[2J\aprinter");
  const auto* refused = std::get_if<RefusedTarget>(&target);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->reason, "sockt://?[2J?printer: unknown scheme sockt:// (known: socket://)");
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
