// EPL2 printers from end to end: the real binary prints to an EPL2 printer
// on loopback, which answers its error report query from flags the test
// sets; each label it printed is drawn as the printer would and decoded.
// Settings and symbols the kind cannot take are refused before a byte
// goes out.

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
#include "epl_test_printer.h"
#include "preview/epl_reader.h"
#include "preview/zpl_renderer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;

// Turns a printed EPL2 stream into one string a label, in print order: the reader parses it at 203
// dots to the inch, each label is drawn as a grey image, and the image is scanned for Code 39
// alone.
std::vector<std::string> Decoded(const std::string& stream) {
  const preview::ZplReading reading = preview::ReadEpl(stream, 203);
  // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
  // that returns a vector. After a reading error the labels the reader did return are still
  // decoded.
  EXPECT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
  std::vector<std::string> decoded;
  for (const preview::ZplDrawing& label : reading.labels) {
    const preview::GreyImage image = preview::RenderZplLabel(label);
    // The view borrows the pixels without copying them, so the image has to outlive the scan.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
    // A label that does not scan still takes its place in the list, so a comparison shows which
    // one failed.
    decoded.push_back(result.isValid() ? result.text() : "<none>");
  }
  return decoded;
}

class EplPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a mutable
    // string and is copied to dir_ only after the call.
    std::string pattern = (fs::temp_directory_path() / "stripewright-epl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call overwrites the same list.txt. The temporary stream closes at the end of its
  // statement, so the lines are on disk before a child is started with the path.
  fs::path List(const std::string& lines) {
    const fs::path path = dir_ / "list.txt";
    std::ofstream(path) << lines;
    return path;
  }

  // Points the child's configuration at the test's own directory and writes printers.conf there,
  // empty unless profiles are given. A later call replaces the file.
  ChildProcess::Options Options(const std::string& profiles = "") {
    ChildProcess::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
    options.environment["STRIPEWRIGHT_PINS"] = std::nullopt;
    options.environment["STRIPEWRIGHT_PROFILE"] = std::nullopt;
    options.environment["XDG_CONFIG_HOME"] = dir_.string();
    fs::create_directories(dir_ / "stripewright");
    std::ofstream(dir_ / "stripewright" / "printers.conf") << profiles;
    return options;
  }

  fs::path dir_;
};

// Paper out, the head open, the printer paused (it then answers nothing):
// the run waits with the printer's reason and goes on when it is ready
// again, every label once and whole.
TEST_F(EplPrinterTest, ANotReadyPrinterHoldsTheJobWhichResumesWhole) {
  const struct {
    test::EplTestStatus status;
    std::string reason;
  } cases[] = {
      {{.paper_out = true}, "the printer is not ready: printer paper or ribbon out"},
      {{.head_open = true}, "the printer is not ready: printer head open"},
      {{.paused = true}, "does not answer its status question"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    test::EplTestPrinter printer;
    ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--kind", "epl-203", "--wait", "30", "-p", printer.Value(),
                        List("A1\nB2\nC3\nD4\n").string()},
                       Options());
    // The fault is set only after a first label is out, so it meets a job already under way.
    ASSERT_TRUE(printer.WaitForLabels(1));
    printer.SetStatus(c.status);
    const auto since = std::chrono::steady_clock::now();
    // Polls for at most 10 seconds, well inside the 30 given to --wait; on a timeout the check
    // below fails and shows what the child did write.
    while (child.Errors().find(c.reason) == std::string::npos &&
           std::chrono::steady_clock::now() - since < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(child.Errors().find(c.reason), std::string::npos) << child.Errors();
    // Fewer than the four labels of the list shows that the job was held rather than finished.
    EXPECT_LT(printer.Printed().size(), 4u);
    printer.SetStatus({});
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(test::ExitStatus(*status), 0) << child.Errors();
    std::string printed;
    for (const std::string& form : printer.Printed()) printed += form;
    // Comparing the whole list in order catches a label lost, repeated, cut short or out of turn.
    EXPECT_EQ(Decoded(printed), (std::vector<std::string>{"A1", "B2", "C3", "D4"}));
  }
}

// What the kind cannot take is refused, status 2, nothing sent.
TEST_F(EplPrinterTest, SettingsAndSymbolsTheKindCannotTakeAreRefused) {
  // A leading "3:" is the line of printers.conf at fault: after [desk] and kind, the setting is
  // the third. The zebra profile suits its own kind and clashes only once --kind overrides it, so
  // that message names the profile instead.
  const struct {
    std::string profiles;
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {"[desk]\nkind = epl-203\nmethod = transfer\n", {"-P", "desk"}, "3: method is not a setting of an epl-203"},
      {"[desk]\nkind = epl-203\ndarkness = 20\n", {"-P", "desk"}, "3: darkness takes 0 to 15 on an epl-203"},
      {"[desk]\nkind = epl-203\nspeed = 6\n", {"-P", "desk"}, "3: speed takes 2 to 4 inches a second"},
      {"[zebra]\nkind = zpl-203\nmethod = transfer\n", {"-P", "zebra", "--kind", "epl-203"},
       "profile zebra: method is not a setting of an epl-203"},
      {"", {"--kind", "epl-203", "--symbology", "qr"}, "qr symbols cannot be printed on a printer of kind epl-203"},
      {"[desk]\nkind = epl-203\nsymbology = qr\n", {"-P", "desk"},
       "3: qr symbols cannot be printed on a printer of kind epl-203"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    test::EplTestPrinter printer;
    std::vector<std::string> argv{STRIPEWRIGHT_BINARY, "print", "-p", printer.Value()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(List("A1\n").string());
    ChildProcess child(argv, Options(c.profiles));
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(test::ExitStatus(*status), 2) << child.Errors();
    EXPECT_NE(child.Errors().find(c.says), std::string::npos) << child.Errors();
    // Nothing signals that no byte will come, so a short pause lets a stray one arrive before the
    // check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(printer.Received(), "");
  }
}

}  // namespace
}  // namespace sw
