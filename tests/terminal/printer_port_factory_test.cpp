// Every kind of printer target that cannot be reached, made from the
// setting as a user writes it: not ready, bytes refused promptly, and a
// reason that names the target and says what to do.

#include "printer_port/printer_port_factory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "known_names.h"
#include "port_test_helpers.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using namespace sw::test;
namespace fs = std::filesystem;

// Builds a port from a setting for targets that cannot be opened, and checks how it refuses. Each
// table row is a setting with placeholders, filled in from the fixture's temporary folder and the
// port number of a loopback printer that has stopped listening. The result goes through
// PrinterTargetFromEnvironment and MakePrinterPort. The port is then asked for its status, offered
// one byte and asked again, and its reason is compared as a whole string. Rows share nothing: each
// gets a fresh fixture.
enum class Setup { kNone, kFifoWithoutReader };

// The table fills this by position, so the order of the members is part of each row. A row that
// needs the last one has to write Setup::kNone before it.
struct UnreachableCase {
  const char* what;
  // The setting; "{dir}" stands for the test's folder, "{closed}" for a
  // loopback port nothing listens on.
  std::string value;
  // The target as the reason names it ("" for the setting itself).
  std::string named;
  // What went wrong, after the name; one of these.
  std::vector<std::string> reasons;
  Setup setup = Setup::kNone;
  // A path that must not be there afterwards: a missing device or file is
  // never created.
  bool stays_missing = false;
};

// GoogleTest finds this through the namespace of UnreachableCase and uses it to show the row;
// without it the row would be printed as raw bytes. The value is shown before substitution.
void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.what << ": " << c.value; }

std::string Substituted(std::string text, const std::string& dir, std::uint16_t closed_port) {
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"{dir}", dir},
        std::pair<std::string, std::string>{"{closed}", std::to_string(closed_port)}}) {
    // The search starts from the front after each replacement, so the loop ends only because a
    // replacement does not contain its own placeholder.
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  }
  return text;
}

class UnreachableTargetTest : public ::testing::TestWithParam<UnreachableCase> {
 protected:
  // Listening ends before the test body runs, so a connection is refused at once instead of
  // waiting in a queue.
  void SetUp() override { refusing_.StopListening(); }

  TempFolder folder_;
  LoopbackPrinter refusing_;  // holds its port, takes no connection
};

TEST_P(UnreachableTargetTest, IsNotReadyRefusesBytesPromptlyAndSaysWhy) {
  const UnreachableCase& c = GetParam();
  const std::uint16_t closed_port = refusing_.port();
  const std::string value = Substituted(c.value, folder_.path().string(), closed_port);
  const std::string named =
      c.named.empty() ? value : Substituted(c.named, folder_.path().string(), closed_port);
  if (c.setup == Setup::kFifoWithoutReader) {
    ASSERT_EQ(mkfifo(value.c_str(), 0600), 0);
  }
  const std::unique_ptr<PrinterPort> port =
      MakePrinterPort(PrinterTargetFromEnvironment(value.c_str()), kShortTimeOut);

  const auto start = std::chrono::steady_clock::now();
  const PortAnswer status = port->PortStatus();
  EXPECT_FALSE(Ready(status));
  const std::string& reason = status.reason;
  const PortAnswer printed = port->PortPrintByte('x');
  EXPECT_FALSE(Taken(printed));
  EXPECT_EQ(printed.reason, reason) << "the same reason for the byte";
  EXPECT_FALSE(Ready(port->PortStatus()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);

  // The name comes first, whole, then what went wrong.
  bool one_of_them = false;
  for (const std::string& what : c.reasons) one_of_them = one_of_them || reason == named + ": " + what;
  EXPECT_TRUE(one_of_them) << reason;
  if (c.stays_missing) {
    EXPECT_FALSE(fs::exists(value)) << "nothing is created";
  }
}

const std::string kUnknownScheme = "unknown scheme sockt " + test::KnownSchemes();

// The device rows need a machine without these nodes: a real /dev/lp9 would make its row fail.
INSTANTIATE_TEST_SUITE_P(
    Targets, UnreachableTargetTest,
    ::testing::Values(UnreachableCase{"capture file in a missing folder",
                                      "{dir}/no such folder/labels.prn",
                                      "",
                                      {"its folder does not exist"},
                                      Setup::kNone,
                                      true},
                      UnreachableCase{"capture file that is a folder", "{dir}", "", {"is a folder"}},
                      UnreachableCase{"FIFO nobody reads",
                                      "{dir}/printer.fifo",
                                      "",
                                      {"nobody reads this FIFO"},
                                      Setup::kFifoWithoutReader},
                      UnreachableCase{"missing parallel printer",
                                      "/dev/lp9",
                                      "",
                                      {"no such device (is the printer driver loaded? try /dev/usb/lp0)"},
                                      Setup::kNone,
                                      true},
                      UnreachableCase{"missing USB printer",
                                      "/dev/usb/lp9",
                                      "",
                                      {"no such device (is the printer plugged in and switched on?)"},
                                      Setup::kNone,
                                      true},
                      UnreachableCase{"missing serial adapter",
                                      "/dev/ttyUSB97",
                                      "",
                                      {"no such device (is the serial adapter plugged in?)"},
                                      Setup::kNone,
                                      true},
                      UnreachableCase{"missing device, never created",
                                      "/dev/stripewright-no-printer",
                                      "",
                                      {"no such device"},
                                      Setup::kNone,
                                      true},
                      UnreachableCase{
                          "connection refused", "socket://127.0.0.1:{closed}", "", {"connection refused"}},
                      UnreachableCase{"name not found",
                                      "socket://stripewright-no-such-host.invalid:9100",
                                      "stripewright-no-such-host.invalid",
                                      // Without a name server the resolver cannot say.
                                      {"name not found", "name server not answering (is the network up?)"}},
                      UnreachableCase{"malformed socket value",
                                      "socket://printer:0",
                                      "",
                                      {"the port must be a number from 1 to 65535"}},
                      UnreachableCase{"unknown scheme", "sockt://printer", "", {kUnknownScheme}}));

}  // namespace
}  // namespace sw
