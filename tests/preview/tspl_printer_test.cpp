// A TSPL printer from end to end: the real binary prints to a TSPL printer
// on loopback that answers its status question from flags the test sets.
// A head opened, the paper run out or the printer paused holds the run
// with the printer's reason; once ready the run goes on, and every label
// prints once, whole, and scans.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "tspl_reader.h"
#include "tspl_test_printer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;

std::string Decoded(const test::TsplLabel& label) {
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> grey = test::TsplGrey(label, 40, width, height);
  const ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
  const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  return result.isValid() ? result.text() : "<none>";
}

TEST(TsplPrinterTest, HeadOpenPaperOutAndPauseHoldTheRunWhichThenPrintsEveryLabelOnce) {
  std::string pattern = (fs::temp_directory_path() / "stripewright-tspl-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "list.txt") << "A1\nB2\nC3\nD4\nE5\nF6\nG7\n";

  test::TsplTestPrinter printer;
  ChildProcess::Options options;
  options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
  options.environment["XDG_CONFIG_HOME"] = (dir / "none").string();
  ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--kind", "tspl-203", "--name", "DOCK", "--wait", "30", "-p",
                      printer.Value(), (dir / "list.txt").string()},
                     options);
  // After each label a fault of another kind; once it is cleared the next
  // label goes.
  struct Hold {
    std::uint8_t status;
    std::string reason;
  };
  std::size_t printed = 1;
  for (const Hold& hold : {Hold{0x01, "printer head open"}, Hold{0x04, "printer paper out"},
                           Hold{0x10 | 0x20, "printer paused"}}) {
    SCOPED_TRACE(hold.reason);
    ASSERT_TRUE(printer.WaitForPrints(printed));
    printer.SetStatus(hold.status);
    const auto since = std::chrono::steady_clock::now();
    while (child.Errors().find(hold.reason) == std::string::npos &&
           std::chrono::steady_clock::now() - since < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(child.Errors().find("the printer is not ready: " + hold.reason), std::string::npos)
        << child.Errors();
    // Held: no label more while the fault lasts (one may have gone before
    // the question that found it).
    const std::string held = printer.Received();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(printer.Received(), held);
    printer.SetStatus(0x20);  // printing: ready
    // The run goes on: a label more than it had when held.
    printed = 1;
    for (std::size_t at = held.find("PRINT 1,1"); at != std::string::npos; at = held.find("PRINT 1,1", at + 1)) {
      ++printed;
    }
  }
  const std::optional<int> status = child.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 0) << child.Errors();
  EXPECT_GT(printer.StatusQueries(), 4);

  const test::TsplReading reading = test::ReadTspl(printer.Received(), 203);
  ASSERT_FALSE(reading.error_offset) << reading.error;
  std::vector<std::string> decoded;
  for (const test::TsplLabel& label : reading.labels) decoded.push_back(Decoded(label));
  EXPECT_EQ(decoded, (std::vector<std::string>{"A1", "B2", "C3", "D4", "E5", "F6", "G7"}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sw
