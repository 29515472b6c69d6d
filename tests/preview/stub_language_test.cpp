// A printer language added from outside the program's own: one class and
// one row. A give-up inside its label sends only what it says finishes its
// command (no ESC/P, no ZPL), and the preview refuses its kind instead of
// drawing its stream as another kind's.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "channel/printer_channel.h"
#include "label/printer_language.h"
#include "preview/preview_command.h"
#include "recording_watch.h"
#include "scripted_port.h"

namespace sw {
namespace {

// One line per label, "LABEL name|text" and a line end; a line cut short
// is finished with "|CUT" and its line end.
class StubTracker : public CommandTracker {
 public:
  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<StubTracker>(*this); }
  void Take(std::uint8_t byte) override { line_open_ = byte != '\n'; }
  std::string Completion() const override { return line_open_ ? "|CUT\n" : ""; }

 private:
  bool line_open_ = false;
};

class StubLanguage : public PrinterLanguage {
 public:
  PrinterWrites Row(const LabelSetup&, const LabelRow& row) const override {
    PrinterWrites writes;
    for (const LabelDrawing& label : row.labels) writes.push_back("LABEL " + label.name.text + "|" + label.readable.text + "\n");
    return writes;
  }
  PrinterWrites RowAdvance(const LabelStock&, std::int64_t, LabelJobKind) const override { return {}; }
  PrinterWrites EndLabels() const override { return {}; }
  PrinterWrites StartTestPattern(const LabelSetup&) const override { return {}; }
  PrinterWrites TestPatternRow(const LabelStock&, std::int64_t) const override { return {"PATTERN\n"}; }
  int PaperStepsPerInch() const override { return 1; }
  int LabelSteps() const override { return 1; }
  std::unique_ptr<CommandTracker> Tracker(const LabelStock&) const override { return std::make_unique<StubTracker>(); }
  bool PlacesOwnRows() const override { return true; }
};

const StubLanguage kStub;
const PrinterKindRow kStubRow{PrinterKind::kNinePin, "stub", &kStub, PreviewReader::kNone};

TEST(StubLanguage, AGiveUpInsideItsLabelSendsOnlyItsOwnCompletion) {
  const std::string label = kStub.Row(LabelSetup{}, {{DrawLabel("STOCKROOM", "A1")}, 0}).at(0);
  for (std::size_t cut = 0; cut <= label.size(); ++cut) {
    SCOPED_TRACE("given up after " + std::to_string(cut) + " bytes");
    ScriptedPort port;
    test::RecordingWatch watch;
    PrinterChannel channel(port, watch);
    channel.FollowCommands(kStubRow.language->Tracker(LabelStock{}));
    ASSERT_TRUE(channel.CheckPrinterReady());
    port.on_print = [&] {
      if (port.offered.size() == cut + 1) {
        port.print_status = 0x29;
        watch.give_up = true;
      }
    };
    channel.Write(label);
    channel.FinishLabel();
    ASSERT_EQ(channel.PrinterAborted(), cut < label.size());
    port.print_status = 0x90;
    watch.give_up = false;
    ASSERT_TRUE(channel.CheckPrinterReady());

    const std::string printed(port.bytes.begin(), port.bytes.end());
    const std::string owed = cut == 0 || cut == label.size() ? "" : "|CUT\n";
    EXPECT_EQ(printed, label.substr(0, cut) + owed);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\x1b'), 0);
  }
}

TEST(StubLanguage, ThePreviewRefusesAKindItHasNoReaderFor) {
  EXPECT_EQ(preview::CannotDraw(kStubRow), "cannot draw the streams of a stub printer");
  for (const PrinterKindRow& row : PrinterKindRows()) EXPECT_EQ(preview::CannotDraw(row), std::nullopt) << row.name;
}

}  // namespace
}  // namespace sw
