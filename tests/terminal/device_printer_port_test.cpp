// The device port against real character devices: /dev/null, /dev/full and
// a pseudo-terminal standing in for a serial printer and its cable.

#include "printer_port/device_printer_port.h"
#include "label/zpl_host_status.h"
#include "printer_port/status_asking_port.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "printer_port/printer_port_factory.h"
#include "port_test_helpers.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using namespace sw::test;
namespace fs = std::filesystem;

struct DeviceCase {
  const char* path;
  std::uint8_t status;
  std::uint8_t print_status;
  const char* reason;  // after the byte
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.path; }

class PlainDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(PlainDeviceTest, DeviceWithoutPrinterStatusIsAPlainStream) {
  const DeviceCase& c = GetParam();
  if (!fs::exists(c.path)) GTEST_SKIP() << c.path << " is not there";
  DevicePrinterPort port(DeviceTarget{c.path}, kShortTimeOut);
  EXPECT_EQ(port.PortStatus(), c.status);
  EXPECT_EQ(port.PortPrintByte('x'), (PortAnswer{c.print_status, c.reason}));
  EXPECT_EQ(port.PortPrintByte('y'), c.print_status) << "opened again";
  EXPECT_EQ(port.PortDrain(), 0x90);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlainDeviceTest,
                         ::testing::Values(DeviceCase{"/dev/null", 0x90, 0x90, ""},
                                           DeviceCase{"/dev/full", 0x90, kStatusIoError,
                                                      "/dev/full: device full"}));

TEST(DevicePrinterPortTest, PortCloseClosesTheDeviceAndTheNextCallOpensItAgain) {
  DevicePrinterPort port(DeviceTarget{"/dev/null"}, kShortTimeOut);
  const int before = DescriptorsOpenOn("/dev/null");
  ASSERT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(DescriptorsOpenOn("/dev/null"), before + 1);
  port.PortClose();
  EXPECT_EQ(DescriptorsOpenOn("/dev/null"), before);
  EXPECT_EQ(port.PortPrintByte('x'), 0x90);
  EXPECT_EQ(DescriptorsOpenOn("/dev/null"), before + 1);
}

// A pseudo-terminal pair: the test reads the master side as the printer
// would read the cable, and holds a descriptor on the line to look at its
// modes.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    line_name_ = ptsname(master_);
    line_ = open(line_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (line_ >= 0) close(line_);
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return line_ >= 0; }
  const std::string& line_name() const { return line_name_; }
  termios Modes() const {
    termios modes{};
    tcgetattr(line_, &modes);
    return modes;
  }
  // Bytes from the printer's side of the cable (XON, XOFF).
  void Send(std::string_view bytes) { static_cast<void>(write(master_, bytes.data(), bytes.size())); }
  // What the line has sent so far, without waiting.
  std::string ReadNow() { return ReadAvailable(master_); }
  std::string Read(std::size_t count) {
    std::string got;
    for (int tries = 0; tries < 200 && got.size() < count; ++tries) {
      got += ReadAvailable(master_);
      if (got.size() < count) std::this_thread::sleep_for(5ms);
    }
    return got;
  }

 private:
  int master_ = -1;
  int line_ = -1;
  std::string line_name_;
};

// A thermal printer on a serial line is asked for its status on the line,
// and what it said before the question is not taken for the answer.
// (A line nothing answers on counts as one-way until it is closed.)
TEST(DevicePrinterPortTest, AThermalPrinterOnASerialLineAnswersItsStatusQuery) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  auto transport = MakePrinterPort(PrinterTargetFromEnvironment(pty.line_name().c_str()), kShortTimeOut);
  const ZplStatusQuestion question;
  StatusAskingPort port(std::move(transport), question);
  ASSERT_EQ(port.PortStatus(), 0x90) << "nothing answers: a printer that cannot be asked counts as ready";
  pty.Read(3);
  ASSERT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(pty.ReadNow(), "") << "not asked again on the same connection";
  port.PortClose();

  const std::string ready = "\x02" "030,0,0,1218,000,0,0,0,000,0,0,0\x03\r\n\x02" "000,0,0,0,1,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n";
  const std::string paper_out = "\x02" "030,1,0,1218,000,0,0,0,000,0,0,0\x03\r\n\x02" "000,0,0,0,1,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n";
  std::thread answers([&] {
    if (pty.Read(3) == "~HS") pty.Send(ready);
  });
  ASSERT_EQ(port.PortStatus(), 0x90);
  answers.join();
  std::thread printer([&] {
    pty.Send("stale");
    // Answers the question once it comes, after the label's byte.
    const std::string asked = pty.Read(4);
    if (asked == "A~HS") pty.Send(paper_out);
  });
  ASSERT_EQ(port.PortPrintByte('A'), 0x90);
  const PortAnswer drained = port.PortDrain();
  printer.join();
  EXPECT_NE(drained.status & kStatusOutOfPaper, 0);
  EXPECT_EQ(drained.reason, "printer paper out");
}

TEST(DevicePrinterPortTest, PseudoTerminalAsASerialPrinterIsRawAndGetsEveryByteUnchanged) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_TRUE(pty.Modes().c_oflag & OPOST) << "a new line starts with output processing";
  // Through the setting, as a user names it: a path under /dev/pts.
  const std::unique_ptr<PrinterPort> port =
      MakePrinterPort(PrinterTargetFromEnvironment(pty.line_name().c_str()), kShortTimeOut);
  ASSERT_EQ(port->PortStatus(), 0x90);

  const termios modes = pty.Modes();
  EXPECT_FALSE(modes.c_oflag & OPOST) << "output processing would turn LF into CR LF";
  EXPECT_EQ(modes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(modes.c_cflag & PARENB);
  EXPECT_FALSE(modes.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(modes.c_iflag & (ISTRIP | ICRNL | INLCR));

  std::string every_byte = "\r\n\x1b\x33\x02";
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  ASSERT_TRUE(PrintPatiently(*port, every_byte));
  EXPECT_EQ(port->PortDrain(), 0x90);
  EXPECT_EQ(pty.Read(every_byte.size()), every_byte);
  port->PortClose();
}

TEST(DevicePrinterPortTest, WatchEndsTheWaitForALineThatTakesNothing) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  // The master side reads nothing: the line's buffer fills, and then a byte
  // waits.
  DevicePrinterPort filling(DeviceTarget{pty.line_name()}, 50ms);
  const std::string taken = PrintUntilRefused(filling);
  ASSERT_FALSE(taken.empty());
  DevicePrinterPort port(DeviceTarget{pty.line_name()}, 20s);
  PortAnswer answer;
  ExpectWatchEndsTheWait(port, [&] { return answer = port.PortPrintByte('x'); });
  EXPECT_EQ(answer.reason, pty.line_name() + ": serial line not sending (flow control holding it?)");
}

struct SerialCase {
  const char* options;  // after serial:PATH
  speed_t speed;
  bool rts_cts;
  bool xon_xoff;
};

void PrintTo(const SerialCase& c, std::ostream* out) { *out << (*c.options ? c.options : "(defaults)"); }

class SerialLineTest : public ::testing::TestWithParam<SerialCase> {};

// A pseudo-terminal keeps 8 bits and no parity whatever it is asked (the
// character size and parity of a setting are checked on the modes alone,
// in the serial settings' own tests); speed, stop bits and flow control it
// keeps as set.
TEST_P(SerialLineTest, TheLineGetsTheSpeedAndFlowControlOfItsUriIn8N1RawMode) {
  const SerialCase& c = GetParam();
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::string value = "serial:" + pty.line_name() + c.options;
  const std::unique_ptr<PrinterPort> port =
      MakePrinterPort(PrinterTargetFromEnvironment(value.c_str()), kShortTimeOut);
  // A pseudo-terminal has no modem lines: hardware flow control cannot tell
  // whether CTS is up, and does not hold the line back.
  ASSERT_EQ(port->PortStatus(), 0x90);

  const termios modes = pty.Modes();
  EXPECT_EQ(cfgetospeed(&modes), c.speed);
  EXPECT_EQ(cfgetispeed(&modes), c.speed);
  EXPECT_EQ(modes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(modes.c_cflag & (PARENB | CSTOPB));
  EXPECT_EQ((modes.c_cflag & CRTSCTS) != 0, c.rts_cts);
  EXPECT_EQ((modes.c_iflag & IXON) != 0, c.xon_xoff);
  EXPECT_FALSE(modes.c_iflag & (IXOFF | IXANY | ISTRIP | ICRNL | INLCR));
  EXPECT_FALSE(modes.c_oflag & OPOST);
  EXPECT_FALSE(modes.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));

  const std::string label = "\x1b\x33\x02\r\n" + Stream(300);
  ASSERT_TRUE(PrintPatiently(*port, label));
  EXPECT_EQ(port->PortDrain(), 0x90);
  EXPECT_TRUE(SameStream(pty.Read(label.size()), label));
  port->PortClose();
}

INSTANTIATE_TEST_SUITE_P(Settings, SerialLineTest,
                         ::testing::Values(SerialCase{"", B9600, false, true},
                                           SerialCase{"?baud=9600+bits=8+parity=none+flow=soft", B9600, false,
                                                      true},
                                           SerialCase{"?baud=19200+flow=hard", B19200, true, false},
                                           SerialCase{"?baud=115200+flow=none", B115200, false, false}));

TEST(DevicePrinterPortTest, XoffFromThePrinterHoldsTheLineAndXonLetsItGoOnWithoutLosingAByte) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::string value = "serial:" + pty.line_name() + "?flow=soft";
  const std::unique_ptr<PrinterPort> port =
      MakePrinterPort(PrinterTargetFromEnvironment(value.c_str()), kShortTimeOut);
  ASSERT_EQ(port->PortStatus(), 0x90);
  const std::string before = "before\r\n";
  ASSERT_TRUE(PrintPatiently(*port, before));
  ASSERT_EQ(pty.Read(before.size()), before);

  pty.Send("\x13");  // XOFF: the printer's buffer is full
  std::this_thread::sleep_for(50ms);
  const std::string held = Stream(2000);
  bool all_taken = false;
  std::thread printing([&] { all_taken = PrintPatiently(*port, held, 100) && port->PortDrain() == 0x90; });
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(pty.ReadNow(), "") << "nothing leaves while the printer holds the line";
  pty.Send("\x11");  // XON
  const std::string arrived = pty.Read(held.size());
  printing.join();
  EXPECT_TRUE(all_taken);
  EXPECT_TRUE(SameStream(arrived, held));
  port->PortClose();
}

TEST(DevicePrinterPortTest, SerialSettingsOnADeviceThatIsNoSerialLineAreRefused) {
  const std::unique_ptr<PrinterPort> port =
      MakePrinterPort(PrinterTargetFromEnvironment("serial:/dev/null?baud=9600"), kShortTimeOut);
  EXPECT_EQ(port->PortStatus(), (PortAnswer{kStatusIoError, "/dev/null: not a serial line"}));
}

TEST(DevicePrinterPortTest, PermissionDeniedNamesTheGroupToJoin) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a file to another user and group";
  const group* lp = getgrnam("lp");
  if (lp == nullptr) GTEST_SKIP() << "no group lp";
  TempFolder folder;
  const fs::path device = folder.path() / "lp0";
  ASSERT_EQ(close(open(device.c_str(), O_CREAT | O_WRONLY, 0660)), 0);
  ASSERT_EQ(chown(device.c_str(), 0, lp->gr_gid), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);

  // A user outside group lp tries the device.
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(answer[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    DevicePrinterPort port(DeviceTarget{device.string()}, kShortTimeOut);
    const PortAnswer asked = port.PortStatus();
    const std::uint8_t status = asked.status;
    const std::string& reason = asked.reason;
    const bool sent = write(answer[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
    _exit(sent && status == kStatusIoError ? 0 : 1);
  }
  close(answer[1]);
  std::string reason(200, '\0');
  const ssize_t got = read(answer[0], reason.data(), reason.size());
  close(answer[0]);
  int child_status = 0;
  waitpid(child, &child_status, 0);
  ASSERT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0) << child_status;
  reason.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  EXPECT_TRUE(reason.ends_with(": permission denied (add yourself to group lp)")) << reason;
}

}  // namespace
}  // namespace sw
