// Thermal label printers from end to end: the real binary prints to a ZPL
// printer on loopback, which keeps every format; each label it was sent is
// drawn as the printer would and decoded.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "zpl_test_printer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;

std::string DecodeOne(const preview::ZplDrawing& drawing) {
  const preview::GreyImage image = preview::RenderZplLabel(drawing);
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  return result.isValid() ? result.text() : "<none>";
}

class ZplPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-zpl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path List(const std::string& lines) {
    const fs::path path = dir_ / "list.txt";
    std::ofstream(path) << lines;
    return path;
  }

  int Run(const std::vector<std::string>& arguments, std::string* errors = nullptr) {
    std::vector<std::string> argv{STRIPEWRIGHT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
    options.environment["STRIPEWRIGHT_PINS"] = std::nullopt;
    ChildProcess child(argv, options);
    const std::optional<int> status = child.Wait();
    if (errors != nullptr) *errors = child.Errors();
    return status ? test::ExitStatus(*status) : -1;
  }

  fs::path dir_;
};

TEST_F(ZplPrinterTest, TheCommandLinePrintsAFormatPerLabelThatScans) {
  for (const std::string kind : {"zpl-203", "zpl-300", "zpl-600"}) {
    SCOPED_TRACE(kind);
    test::ZplTestPrinter printer;
    std::string errors;
    ASSERT_EQ(Run({"print", "--kind", kind, "--name", "STOCKROOM", "-p", printer.Value(),
                   List("A1\nPART-0042\nBIN 7/C\n").string()},
                  &errors),
              0)
        << errors;
    ASSERT_TRUE(printer.WaitForLabels(3));
    EXPECT_EQ(printer.Faults(), std::vector<std::string>{});
    const preview::ZplReading reading = preview::ReadZpl(printer.Received());
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    ASSERT_EQ(reading.labels.size(), 3u);
    const std::vector<std::string> texts{"A1", "PART-0042", "BIN 7/C"};
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(DecodeOne(reading.labels[i]), texts[i]);
  }
}

TEST_F(ZplPrinterTest, ATextTooWideForTheLabelIsRefusedWithTheLongestThatFits) {
  test::ZplTestPrinter printer;
  std::string errors;
  EXPECT_EQ(Run({"print", "--kind", "zpl-203", "-p", printer.Value(), List("A1\n0123456789ABCDEFGHIJKLMNOPQR\n").string()},
                &errors),
            2);
  EXPECT_NE(errors.find("the longest text that fits carries 19"), std::string::npos) << errors;
  EXPECT_EQ(printer.Received(), "");
}

// Paper out in the middle of a job: the printer says so when asked at the
// end of a label, the run waits with the printer's reason, and goes on once
// the paper is back: every label once, whole.
TEST_F(ZplPrinterTest, PaperOutHoldsTheJobWithThePrintersReasonAndLosesNothing) {
  test::ZplTestPrinter printer;
  std::vector<std::string> argv{STRIPEWRIGHT_BINARY, "print", "--kind", "zpl-300", "--wait", "30", "-p",
                                printer.Value(), List("A1\nB2\nC3\nD4\n").string()};
  ChildProcess::Options options;
  options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
  ChildProcess child(argv, options);
  ASSERT_TRUE(printer.WaitForLabels(1));
  printer.SetStatus({.paper_out = true});
  const auto since = std::chrono::steady_clock::now();
  while (child.Errors().find("printer paper out") == std::string::npos &&
         std::chrono::steady_clock::now() - since < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(child.Errors().find("the printer is not ready: printer paper out"), std::string::npos) << child.Errors();
  const std::size_t held = printer.LabelFormats().size();
  EXPECT_LT(held, 4u);
  printer.SetStatus({});
  const std::optional<int> status = child.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 0) << child.Errors();
  EXPECT_GT(printer.StatusQueries(), 4);
  EXPECT_EQ(printer.Faults(), std::vector<std::string>{});
  const preview::ZplReading reading = preview::ReadZpl(printer.Received());
  ASSERT_FALSE(reading.error) << reading.error->message;
  std::vector<std::string> decoded;
  for (const preview::ZplDrawing& label : reading.labels) decoded.push_back(DecodeOne(label));
  EXPECT_EQ(decoded, (std::vector<std::string>{"A1", "B2", "C3", "D4"}));
}

}  // namespace
}  // namespace sw
