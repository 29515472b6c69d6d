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
#include "known_names.h"
#include "menu_driver.h"
#include "pty_session.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "zpl_test_printer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using namespace std::chrono_literals;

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
  for (const std::string& kind : test::kThermalKindNames) {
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

// Paper out in the middle of a job, given up: every format whose ^XZ the
// printer took counts as printed (the printer prints it once paper is
// back), and the summary says so; resuming where it says prints none twice.
TEST_F(ZplPrinterTest, FormatsThePrinterTookBeforePaperOutCountAsPrinted) {
  test::ZplTestPrinter printer;
  std::vector<std::string> argv{STRIPEWRIGHT_BINARY, "print", "--kind", "zpl-203", "--wait", "1", "-p",
                                printer.Value(), List("A1\nA2\nA3\nA4\nA5\nA6\n").string()};
  ChildProcess::Options options;
  options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
  ChildProcess child(argv, options);
  ASSERT_TRUE(printer.WaitForLabels(2));
  printer.SetStatus({.paper_out = true});
  const std::optional<int> status = child.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1) << child.Errors();
  const std::size_t held = printer.LabelFormats().size();
  ASSERT_LT(held, 6u);
  const std::string errors = child.Errors();
  EXPECT_NE(errors.find("printed " + std::to_string(held) +
                        " of 6 labels; the printer holds the labels it took until its paper is back; resume with "
                        "--skip " +
                        std::to_string(held) + "\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(printer.Faults(), std::vector<std::string>{});
}

// A printer that answers nothing while its ribbon or paper is out: once it
// has answered in the job, its silence holds the run with that reason and
// the run is given up at --wait, instead of sending every label blind and
// counting it printed.
TEST_F(ZplPrinterTest, APrinterThatFallsSilentHoldsTheRunUntilTheWaitIsOver) {
  const ZplHostStatus outs[] = {{.ribbon_out = true}, {.paper_out = true}};
  std::string lines;
  for (int i = 1; i <= 20; ++i) lines += "L" + std::to_string(i) + "\n";
  for (const ZplHostStatus& out : outs) {
    SCOPED_TRACE(out.Reason());
    test::ZplTestPrinter printer;
    printer.SetSilentWhileOut(true);
    ChildProcess::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
    ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--kind", "zpl-203", "--wait", "2", "-p", printer.Value(),
                        List(lines).string()},
                       options);
    ASSERT_TRUE(printer.WaitForLabels(1));
    printer.SetStatus(out);
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(test::ExitStatus(*status), 1) << child.Errors();
    EXPECT_NE(child.Errors().find("the printer does not answer its status question: paper, ribbon or head?"),
              std::string::npos)
        << child.Errors();
    EXPECT_EQ(child.Errors().find("printed 20 of 20"), std::string::npos) << child.Errors();
    EXPECT_LT(printer.LabelFormats().size(), 20u);
  }
}

// The full-screen program on a thermal printer's profile: a printer out of
// paper holds the job at the off-line pop-up with the printer's own reason,
// Space goes on once the paper is back; the same printer out of paper in
// the middle of the next job raises the blinking notice with the reason,
// Esc gives it up, and the printer is left between formats, so the job
// after it prints whole labels only.
TEST_F(ZplPrinterTest, TheMenuShowsThePrintersReasonAndGivesItUpCleanly) {
  test::ZplTestPrinter printer;
  fs::create_directories(dir_ / "config" / "stripewright");
  std::ofstream(dir_ / "config" / "stripewright" / "printers.conf")
      << "[thermal]\ntarget = " << printer.Value() << "\nkind = zpl-203\n";
  test::PtySession::Options options;
  options.environment["XDG_CONFIG_HOME"] = (dir_ / "config").string();
  options.environment["STRIPEWRIGHT_MACHINE_CONFIG"] = (dir_ / "machine.conf").string();
  options.environment["STRIPEWRIGHT_PROFILE"] = "thermal";
  options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
  options.environment["STRIPEWRIGHT_PINS"] = std::nullopt;
  test::PtySession menu({STRIPEWRIGHT_BINARY}, options);
  ASSERT_TRUE(menu.WaitFor(test::MenuShown)) << menu.Dump();

  printer.SetStatus({.paper_out = true});
  test::PassLabelStockPrompt(menu, '2');
  ASSERT_TRUE(menu.WaitFor([](const test::VtermScreen& screen) {
    return screen.RowText(24).find("printer paper out") != std::string::npos;
  })) << menu.Dump();
  printer.SetStatus({});
  menu.Send(" ");
  ASSERT_TRUE(menu.WaitForText(23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:")) << menu.Dump();
  menu.Send("BIN\r");
  ASSERT_TRUE(menu.WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << menu.Dump();
  menu.Send("A1\rB2\rQUIT\r");
  ASSERT_TRUE(menu.WaitFor(test::MenuShown, 20s)) << menu.Dump();
  ASSERT_TRUE(printer.WaitForLabels(2));

  // Out of paper after the first label of the next job.
  test::StartLabelJob(menu, '2', "BIN");
  ASSERT_TRUE(menu.WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << menu.Dump();
  printer.SetStatus({.paper_out = true});
  menu.Send("C3\rD4\rQUIT\r");
  ASSERT_TRUE(menu.WaitFor([](const test::VtermScreen& screen) {
    return screen.RowText(22).find("printer paper out") != std::string::npos;
  }, 20s)) << menu.Dump();
  menu.Send("\x1b");
  ASSERT_TRUE(menu.WaitFor(test::MenuShown, 20s)) << menu.Dump();
  printer.SetStatus({});
  const std::size_t after_give_up = printer.LabelFormats().size();
  EXPECT_EQ(after_give_up, 3u);  // C3 was sent whole before the printer said it had no paper

  test::StartLabelJob(menu, '2', "BIN");
  ASSERT_TRUE(menu.WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << menu.Dump();
  menu.Send("E5\rQUIT\r");
  test::EndProgram(menu);
  ASSERT_TRUE(printer.WaitForLabels(after_give_up + 1));
  EXPECT_EQ(printer.Faults(), std::vector<std::string>{});
  const preview::ZplReading reading = preview::ReadZpl(printer.Received());
  ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
  std::vector<std::string> decoded;
  for (const preview::ZplDrawing& label : reading.labels) decoded.push_back(DecodeOne(label));
  EXPECT_EQ(decoded, (std::vector<std::string>{"A1", "B2", "C3", "E5"}));
}

}  // namespace
}  // namespace sw
