// A printer language added from outside the program's own: one class and
// one row, in this file, which the test build links in place of
// label/added_printer_kinds.cpp. Through its row alone it reaches the
// command line (--kind stub), the menu's typed labels, the print server's
// queue and the preview, which refuses it instead of drawing its stream as
// another kind's. A give-up inside its label sends only what it says
// finishes its command: no ESC/P, no ZPL.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "channel/printer_channel.h"
#include "jobs/typed_labels.h"
#include "label/label_drawing.h"
#include "label/printer_language.h"
#include "preview/preview_command.h"
#include "printer_port/printer_target.h"
#include "program_fixture.h"
#include "recording_watch.h"
#include "scripted_host.h"
#include "scripted_port.h"
#include "server/job_store.h"
#include "server/print_queue.h"
#include "system/state_directory.h"

namespace sw {
namespace {

// One line per label, "LABEL name|readable line" and a line end; a line
// cut short is finished with "|CUT" and its line end.
class StubTracker : public CommandTracker {
 public:
  // The copy constructor carries `line_open_` along, so a copy taken in mid-line still knows that
  // a line is unfinished.
  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<StubTracker>(*this); }
  // Only the last byte matters: after "LAB" a line is open, and the line end closes it again.
  void Take(std::uint8_t byte) override { line_open_ = byte != '\n'; }
  // Between labels nothing is owed, so the completion is empty. The text ends in a line end, so a
  // tracker that takes it as well is back to no open line.
  std::string Completion() const override { return line_open_ ? "|CUT\n" : ""; }

 private:
  bool line_open_ = false;
};

// A label is a single line of text, so this class draws no bars and moves no paper. The hooks for
// advancing, ending and starting return no writes, which leaves the bytes of a job equal to its
// label lines.
class StubLanguage : public PrinterLanguage {
 public:
  // One write per label of the row, built from the drawing's name and readable line; the setup is
  // not consulted.
  PrinterWrites Row(const LabelSetup&, const LabelRow& row) const override {
    PrinterWrites writes;
    for (const LabelDrawing& label : row.labels) writes.push_back(Line(label.name.text, label.readable.text));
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

  // Static, so that the tests build their expected bytes with the same format the language prints.
  // Line("BIN", "A1") gives "LABEL BIN|A1" and a line end, 13 bytes.
  static std::string Line(std::string_view name, std::string_view readable) {
    return "LABEL " + std::string(name) + "|" + std::string(readable) + "\n";
  }
};

const StubLanguage kStub;
constexpr PrinterKind kStubKind{kFirstAddedKind};
// The row holds a pointer to `kStub`, and AddedPrinterKinds hands out a span over this array, so
// both need to live as long as the program. `kNone` is what makes the preview refuse the kind.
const PrinterKindRow kStubRows[] = {{kStubKind, "stub", &kStub, PreviewReader::kNone}};

// The stub's lines for labels with a name and texts.
std::string StubLines(std::string_view name, const std::vector<std::string>& texts) {
  std::string lines;
  // The text goes through DrawLabel first, so the expected line holds the readable text as the
  // drawing gives it, not the raw input.
  for (const std::string& text : texts) lines += StubLanguage::Line(name, DrawLabel(name, text).readable.text);
  return lines;
}

LabelSetup StubSetup() {
  LabelSetup setup;
  setup.kind = kStubKind;
  return setup;
}

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    // mkdtemp replaces the X's in place, hence a writable string whose changed value becomes the
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "stripewright-stub-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Read in binary so the bytes come back unchanged; a file that cannot be opened gives an empty
// string.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Defined between two unnamed namespaces because it needs external linkage: the rest of the
// program calls it by this name.
std::span<const PrinterKindRow> AddedPrinterKinds() { return kStubRows; }

namespace {

TEST(StubLanguage, ItsRowNamesItWhereverKindsAreNamed) {
  EXPECT_EQ(PrinterKindNamed("stub"), kStubKind);
  EXPECT_EQ(NameOf(kStubKind), "stub");
  EXPECT_TRUE(PrinterKindNames().ends_with(" or stub")) << PrinterKindNames();
  // Compares addresses: the lookup must return this very object.
  EXPECT_EQ(&LanguageFor(kStubKind), &kStub);
}

TEST(StubLanguage, AGiveUpInsideItsLabelSendsOnlyItsOwnCompletion) {
  const std::string label = StubLines("STOCKROOM", {"A1"});
  // Runs from a refusal of the first byte (cut 0) to no refusal at all (cut equal to the size), so
  // each position inside the line is tried.
  for (std::size_t cut = 0; cut <= label.size(); ++cut) {
    SCOPED_TRACE("given up after " + std::to_string(cut) + " bytes");
    ScriptedPort port;
    test::RecordingWatch watch;
    PrinterChannel channel(port, watch);
    channel.FollowCommands(CommandTrackerFor(StubSetup()));
    ASSERT_TRUE(channel.CheckPrinterReady());
    port.on_print = [&] {
      // With `cut` bytes accepted, the next one offered is number cut + 1, and that one is
      // refused. For the last cut this count is not reached and the label goes out whole.
      if (port.offered.size() == cut + 1) {
        port.print_status = 0x29;
        watch.give_up = true;
      }
    };
    channel.Write(label);
    channel.FinishLabel();
    ASSERT_EQ(channel.PrinterAborted(), cut < label.size());
    // The printer has to take bytes again before the readiness check, or the owed completion could
    // not reach it.
    port.print_status = 0x90;
    watch.give_up = false;
    ASSERT_TRUE(channel.CheckPrinterReady());

    const std::string printed(port.bytes.begin(), port.bytes.end());
    // Nothing is owed when no byte arrived or the line end did. A cut just before the line end
    // still owes the completion.
    const std::string owed = cut == 0 || cut == label.size() ? "" : "|CUT\n";
    EXPECT_EQ(printed, label.substr(0, cut) + owed);
  }
}

// The command line: its lines for a list, and a give-up inside the second
// label finished with the stub's own completion once the printer is back.
TEST(StubLanguage, TheCommandLinePrintsItAndFinishesACutLabelInItsOwnWords) {
  const std::string first = StubLines("BIN", {"A1"});
  struct Case {
    const char* name;
    std::size_t refused_at;  // 0: never
    int status;
    std::string printed;
  };
  // In the second case the fourth byte of label 2 is refused, so "LAB" arrives and the completion
  // follows it. The rest of B2 is not sent, and the run ends as not ready although the printer
  // came back.
  const Case cases[] = {
      {"whole", 0, 0, StubLines("BIN", {"A1", "B2"})},
      {"cut inside label 2", first.size() + 4, kExitPrinterNotReady, first + StubLines("BIN", {"B2"}).substr(0, 3) + "|CUT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string list = "A1\nB2\n";
    ASSERT_EQ(write(fds[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
    // The write end is closed before the run so that the reader meets the end of the list instead
    // of waiting for more.
    close(fds[1]);
    ScriptedPort port;
    test::ScriptedHost host;
    port.on_print = [&] {
      if (port.offered.size() == c.refused_at) port.print_status = 0x11;
    };
    // The scripted clock brings the printer back: once it reaches 1000 ms, bytes are accepted
    // again.
    host.on_sleep = [&] {
      if (host.clock_ms >= 1000) port.print_status = 0x90;
    };
    const CommandLine command = ParseCommandLine({"print", "--kind", "stub", "--name", "BIN", "--wait", "1"}, nullptr);
    ASSERT_EQ(command.command, Command::kPrint) << command.text;
    EXPECT_EQ(RunCommand(command, port, host, fds[0]), c.status) << host.told;
    close(fds[0]);
    EXPECT_EQ(std::string(port.bytes.begin(), port.bytes.end()), c.printed);
  }
}

TEST(StubLanguage, TheMenusTypedLabelsPrintIt) {
  test::ScriptedProgram sp;
  sp.program.label_setup = StubSetup();
  // The channel gets its tracker separately from the setup, and both must be of the same kind for
  // a cut label to be finished properly.
  sp.printer.FollowCommands(CommandTrackerFor(sp.program.label_setup));
  sp.console.SetTextAttr(0x07);
  // QUIT ends the typing and is not printed, so two labels are expected from three entries.
  for (const std::string entry : {"A1\r", "B2\r", "QUIT\r"}) sp.backend.Type(entry);
  RunTypedLabels(sp.screen, sp.printer, sp.program.label_setup, "BIN");
  EXPECT_EQ(sp.Printed(), StubLines("BIN", {"A1", "B2"}));
}

TEST(StubLanguage, ThePrintServersQueuePrintsIt) {
  const TemporaryDirectory dir;
  StateDirectory state;
  ASSERT_EQ(state.Open((dir.path() / "state").string()), "");
  JobStore store(state);
  const std::string capture = (dir.path() / "labels.prn").string();
  const ServedPrinter printer{.name = "stub", .target = ReadPrinterTarget(capture.c_str(), nullptr), .setup = StubSetup()};
  const ServerLog log = [](const std::string&) {};
  std::atomic<bool> stopping{false};
  std::promise<void> finished;
  // The callback holds `finished` by reference, so the promise is declared before the queue and
  // outlives it. It may be set only once, which one job ensures.
  PrintQueue queue(printer, store, log, stopping, [&](const std::shared_ptr<Job>&) { finished.set_value(); });
  queue.Start();
  auto job = std::make_shared<Job>();
  job->id = 1;
  job->plan.printer = "stub";
  job->plan.name = "BIN";
  job->plan.texts = {"A1", "B2"};
  // Matches the number of texts in the plan.
  job->total = 2;
  queue.Add(job);
  // The limit turns a queue that never finishes into a failed test instead of a hang.
  const std::future_status status = finished.get_future().wait_for(std::chrono::seconds(10));
  // The flag is set before the wake so that the woken queue sees it. Joining comes before the
  // assertion, which would otherwise leave the test early with the queue still running.
  stopping = true;
  queue.Wake();
  queue.Join();
  ASSERT_EQ(status, std::future_status::ready);
  EXPECT_EQ(Contents(capture), StubLines("BIN", {"A1", "B2"}));
}

TEST(StubLanguage, ThePreviewRefusesItsKind) {
  EXPECT_EQ(preview::CannotDraw(RowOf(kStubKind)), "cannot draw the streams of a stub printer");
  const TemporaryDirectory dir;
  std::ofstream(dir.path() / "labels.txt") << StubLines("BIN", {"A1"});
  const std::vector<std::string> args{"--kind", "stub", (dir.path() / "labels.txt").string(), "-o",
                                      (dir.path() / "labels.png").string()};
  std::ostringstream out, err;
  EXPECT_EQ(preview::RunPreview(args, -1, out, err, false), preview::kExitUsage);
  EXPECT_NE(err.str().find("cannot draw the streams of a stub printer"), std::string::npos) << err.str();
  // The refusal must come before any picture is written.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "labels.png"));
  // The other kinds must stay drawable, so the refusal hangs on the stub's row alone.
  for (const PrinterKindRow& row : PrinterKindRows()) {
    if (row.kind != kStubKind) {
      EXPECT_EQ(preview::CannotDraw(row), std::nullopt) << row.name;
    }
  }
}

}  // namespace
}  // namespace sw
