// The whole program under seeded random key streams on the scripted console,
// laid out for a 9-pin and for a 24-pin printer, with a printer that now and then refuses bytes or is not ready. After every
// stream: the main menu always waits with no pop-up open on an intact menu
// screen, and the printer stream is made only of whole test patterns and
// whole labels, each label scanning as its readable text.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "app/main_menu.h"
#include "lists/label_list.h"
#include "label_streams.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "program_fixture.h"
#include "screen_diff.h"
#include "scripted_host.h"
#include "stream_check.h"
#include "value_printers.h"

namespace sw {
namespace {

// Time the soak of each kind of printer may take, and the most streams it runs.
constexpr auto kSoakBudget = std::chrono::milliseconds(12500);
constexpr int kMaxStreams = 4000;
// Bytes one stream may print before it is stopped (a series that no longer
// counts up runs until Esc and Y, which random keys may never type).
constexpr std::size_t kPrintBudget = 60000;

struct PrintBudgetUsed {};

// A printer that refuses about one byte in forty and is not ready for about
// one readiness check in eight. It also notes where the user gave it up: a
// refused byte that is never offered again before the next readiness check.
class FlakyPort : public PrinterPort {
 public:
  explicit FlakyPort(std::uint32_t seed) : random_(seed) {}
  // One byte a call, as a port that offers them one by one.
  PortPrinted PortPrintBytes(std::span<const std::uint8_t> run) override {
    if (++offered_ > kPrintBudget) throw PrintBudgetUsed{};
    refused_ = random_() % 40 == 0;
    if (refused_) {
      static constexpr std::uint8_t kFaults[] = {0x11, 0x08, 0x30, 0x19};
      return {0, {kFaults[random_() % 4], {}}};
    }
    bytes.push_back(run.front());
    return {1, {}};
  }
  PortAnswer PortStatus() override {
    if (refused_) gave_up_at.push_back(bytes.size());
    refused_ = false;
    return {static_cast<std::uint8_t>(random_() % 8 == 0 ? 0x10 : 0x90), {}};
  }

  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> gave_up_at;

 private:
  std::mt19937 random_;
  std::size_t offered_ = 0;
  bool refused_ = false;
};

// Keys weighted toward the ones that move through the program, with every
// byte, every extended scan code and bursts of Esc mixed in.
std::vector<int> RandomKeys(std::mt19937& random, int count) {
  std::vector<int> keys;
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string typable = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz -.$/+%*!#~";
  while (static_cast<int>(keys.size()) < count) {
    const int roll = pick(100);
    if (roll < 12)
      keys.push_back('1' + pick(3));
    else if (roll < 26)
      keys.push_back(13);
    else if (roll < 34)
      keys.push_back(' ');
    else if (roll < 41)
      keys.push_back(27);
    else if (roll < 47)
      keys.push_back("YNyn"[pick(4)]);
    else if (roll < 68)
      keys.push_back(static_cast<unsigned char>(typable[pick(static_cast<int>(typable.size()))]));
    else if (roll < 72)
      for (char c : std::string("QUIT\r")) keys.push_back(c);
    else if (roll < 82)
      keys.push_back(ExtendedKey(pick(256)));
    else if (roll < 92)
      keys.push_back(pick(256));
    else if (roll < 94)
      keys.insert(keys.end(), 2 + pick(5), 27);
    else if (roll < 95)
      keys.push_back('4');
    else
      keys.push_back("\x08\x19\x0A\x0B\x03\x12"[pick(6)]);
  }
  return keys;
}

// The menu waiting in its option field: the box on black, with whatever the
// field and an earlier conversion error left on row 18 from column 49.
::testing::AssertionResult IsMenuScreen(const ScreenModel& s) {
  static const ScreenModel menu = [] {
    test::ScriptedProgram sp;
    try {
      RunMainMenu(sp.program);
    } catch (const ScriptExhausted&) {
    }
    return sp.Screen();
  }();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 18 && column >= 49 && column <= 69) continue;
      // Under the box, what the last job left: a label a give-up cut.
      if (row == 22) continue;
      const bool in_box = row >= 2 && row <= 20 && column >= 15 && column <= 66;
      const std::uint8_t attr = test::AttrAt(s, column, row);
      if (test::TextAt(s, column, row, 1) != test::TextAt(menu, column, row, 1) ||
          (in_box ? attr != 0x1F : (attr & 0x70) != 0)) {
        return ::testing::AssertionFailure() << "menu cell " << column << "," << row << " differs:\n"
                                             << test::ScreenDiff(menu, s);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// What the symbol of a label reads as, rendered as the preview draws it;
// each name and text is scanned once per soak.
class LabelScanner {
 public:
  explicit LabelScanner(PrinterKind kind) : kind_(kind) {}

  std::string Scan(const std::string& name, const std::string& text) {
    const auto key = std::make_pair(name, text);
    if (auto it = scanned_.find(key); it != scanned_.end()) return it->second;
    const std::string bytes = test::LabelBytes(name, text, kind_);
    const preview::PinKind pins =
        kind_ == PrinterKind::kTwentyFourPin ? preview::PinKind::kTwentyFour : preview::PinKind::kNine;
    const preview::ParseResult parsed =
        preview::ParsePrinterStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), pins);
    std::string result = "<unreadable stream>";
    if (!parsed.error) {
      const preview::GreyImage image =
          preview::RenderBand(parsed.paper, 200, 0, preview::HeadFor(pins).steps_per_inch);
      const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
      const ZXing::Result found =
          ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
      result = found.isValid() ? found.text() : "<no symbol>";
    }
    return scanned_[key] = result;
  }

 private:
  PrinterKind kind_;
  std::map<std::pair<std::string, std::string>, std::string> scanned_;
};

// A text the barcode field takes, or a series number written out.
bool IsLabelText(const std::string& text) {
  if (text.size() > 28) return false;
  for (char c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z') ||
          std::string(" -.$/+%").find(c) != std::string::npos)) {
      return false;
    }
  }
  return true;
}

std::string KindName(const testing::TestParamInfo<PrinterKind>& info) {
  return info.param == PrinterKind::kTwentyFourPin ? "TwentyFourPins" : "NinePins";
}

class Soak : public testing::TestWithParam<PrinterKind> {};

void SoakOne(std::uint32_t seed, PrinterKind kind, LabelScanner& scanner) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  ScriptedConsole backend;
  Console console(backend);
  FlakyPort port(seed);
  Program p(console, port);
  p.label_setup.kind = kind;
  Screen& screen = p.screen;
  StartUp(screen);
  for (int key : RandomKeys(random, 300 + static_cast<int>(random() % 300))) backend.Type({key});

  backend.gradual_typing = true;
  // No screen of the program draws on row 25, so an 80x24 terminal loses nothing.
  backend.on_show = [&](const ScreenModel& frame) {
    EXPECT_EQ(test::RowText(frame, 25), std::string(80, ' '))
        << test::ScreenDiff(test::ExpectedScreen().screen, frame);
  };
  backend.on_read_key = [&] {
    const ScreenModel& s = console.Model();
    // The option field of the menu: the cursor on its cell, under the title.
    if (s.cursor_column == 48 && s.cursor_row == 17 && test::TextAt(s, 35, 4, 12) == "STRIPEWRIGHT") {
      EXPECT_EQ(screen.popups.Depth(), 0);
      EXPECT_TRUE(s.CursorHidden());
      EXPECT_TRUE(IsMenuScreen(s));
    }
  };
  try {
    RunMainMenu(p);
  } catch (const ScriptExhausted&) {
  } catch (const PrintBudgetUsed&) {
  }
  std::vector<std::size_t> cuts = port.gave_up_at;
  cuts.push_back(port.bytes.size());  // wherever the stream stopped

  const test::StreamCheck check = test::CheckSessionStream(port.bytes, cuts, kind);
  for (const std::string& problem : check.problems) {
    std::string head(port.bytes.begin(), port.bytes.begin() + std::min<std::size_t>(port.bytes.size(), 400));
    std::string shown;
    for (unsigned char c : head)
      shown += (c >= 32 && c < 127) ? std::string(1, c) : "<" + std::to_string(c) + ">";
    std::string cut_list;
    for (std::size_t c : cuts) cut_list += std::to_string(c) + " ";
    ADD_FAILURE() << problem << "\ncuts " << cut_list << "\n" << shown;
  }
  for (const test::StreamLabel& label : check.labels) {
    if (!label.whole) continue;
    EXPECT_TRUE(IsLabelText(label.text)) << "\"" << label.text << "\"";
    // A label with an empty text carries only the start and stop characters,
    // which no scanner reports as a symbol.
    if (label.text.empty()) continue;
    EXPECT_EQ(scanner.Scan(label.name, label.text), label.text) << "name \"" << label.name << "\"";
  }
}

TEST_P(Soak, RandomKeysThroughTheWholeProgram) {
  const auto start = std::chrono::steady_clock::now();
  int streams = 0;
  LabelScanner scanner(GetParam());
  for (std::uint32_t seed = 1; seed <= kMaxStreams; ++seed) {
    if (std::chrono::steady_clock::now() - start > kSoakBudget) break;
    SoakOne(seed, GetParam(), scanner);
    ++streams;
    if (HasFailure()) break;
  }
  std::printf("soak: %d streams\n", streams);
  EXPECT_GT(streams, 0);
}

// Random label lists through the command line: a list is either refused
// with one line saying where, before anything is printed, or printed as
// exactly its labels, whole, each scanning as its text, up to where a
// printer that refuses now and then was given up.
std::string RandomList(std::mt19937& random) {
  static const std::string kPieces[] = {"A1",
                                        "part-0042",
                                        "BIN 7/C",
                                        "$/+%",
                                        "\r\n",
                                        "\n",
                                        "\n\n",
                                        " ",
                                        "x#y",
                                        "\t",
                                        "\xC3\xA9",
                                        "\xFF",
                                        std::string(29, 'Q'),
                                        "Z",
                                        "0123456789",
                                        "-.",
                                        "\xEF\xBB\xBF"};
  std::string list;
  const int pieces = static_cast<int>(random() % 12);
  for (int i = 0; i < pieces; ++i) list += kPieces[random() % std::size(kPieces)];
  return list;
}

TEST_P(Soak, RandomListsThroughTheCommandLine) {
  const auto start = std::chrono::steady_clock::now();
  LabelScanner scanner(GetParam());
  int lists = 0;
  for (std::uint32_t seed = 1; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500); ++seed) {
    SCOPED_TRACE("list seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string list = RandomList(random);
    ++lists;
    const LabelListResult read = ReadLabelList(list, "soak.txt");
    FlakyPort port(seed);
    test::ScriptedHost host;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
    close(fds[1]);
    const char* pins = GetParam() == PrinterKind::kTwentyFourPin ? "24" : "9";
    const CommandLine command = ParseCommandLine({"print", "--name", "SOAK", "--wait", "0", "--pins", pins}, nullptr);
    int status = -1;
    try {
      status = RunCommand(command, port, host, fds[0]);
    } catch (const PrintBudgetUsed&) {
    }
    close(fds[0]);
    if (!read.error.empty()) {
      EXPECT_EQ(status, kExitUsage);
      EXPECT_EQ(host.told, "stripewright: standard input" + read.error.substr(read.error.find(':')) + "\n");
      EXPECT_TRUE(port.bytes.empty());
      continue;
    }
    EXPECT_TRUE(status == 0 || status == kExitPrinterNotReady) << status;
    // A printer given up inside a label that is ready again at once gets
    // the rest of the cut label.
    std::vector<std::size_t> cuts = port.gave_up_at;
    cuts.push_back(port.bytes.size());
    const test::StreamCheck check = test::CheckSessionStream(port.bytes, cuts, GetParam());
    for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
    std::size_t whole = 0;
    for (const test::StreamLabel& label : check.labels) {
      if (!label.whole) continue;
      ASSERT_LT(whole, read.texts.size());
      EXPECT_EQ(label.text, read.texts[whole]);
      EXPECT_EQ(label.name, "SOAK");
      if (!label.text.empty() && label.text.find_first_not_of(' ') != std::string::npos) {
        EXPECT_EQ(scanner.Scan(label.name, label.text), label.text);
      }
      ++whole;
    }
    if (status == 0) {
      EXPECT_EQ(whole, read.texts.size());
    }
    if (HasFailure()) break;
  }
  std::printf("soak: %d lists\n", lists);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Soak, testing::Values(PrinterKind::kNinePin, PrinterKind::kTwentyFourPin),
                         KindName);

}  // namespace
}  // namespace sw
