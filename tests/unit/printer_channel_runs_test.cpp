// The printer channel on a port that takes runs of bytes in parts, and that
// says when bytes it took may have been lost: every byte arrives once and in
// order, a refusal inside a run is shown and waited for as a refused byte
// is, a give-up inside a run finishes the command the run was in, and the
// labels a lost connection may have dropped are named and not counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "label/dot_matrix_tracker.h"
#include "app/program.h"
#include "app/startup.h"
#include "recording_watch.h"
#include "scripted_console.h"
#include "scripted_port.h"
#include "stream_description.h"
#include "terminal/pc_keys.h"

namespace sw {
namespace {

constexpr std::uint8_t kOffLine = 0x01 | 0x10;
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// Takes at most `most` bytes of a run per call, each answered as the
// scripted port answers a byte.
class RunPort : public ScriptedPort {
 public:
  std::size_t most = 5;
  // The length of every run offered.
  std::vector<std::size_t> runs;
  // Once this many bytes are taken, the latest `lost` of them are said to be
  // in doubt.
  std::size_t doubt_after = kNever;
  std::uint64_t lost = 0;
  // Answers of PortEndJob, one per call, then 0x90; doubt said at the end of
  // a job (with `end_lost` bytes) by the first call, or by PortClose.
  std::vector<std::uint8_t> end_answers;
  std::uint64_t end_lost = 0;
  bool end_lost_at_close = false;
  int end_calls = 0;

  PortPrinted PortPrintBytes(std::span<const std::uint8_t> run) override {
    runs.push_back(run.size());
    PortPrinted printed;
    const std::size_t offer = std::min(most, run.size());
    for (; printed.taken < offer; ++printed.taken) {
      printed.answer = ScriptedPort::PortPrintBytes(run.subspan(printed.taken, 1)).answer;
      if (printed.answer.Refused()) break;
    }
    if (bytes.size() >= doubt_after) {
      in_doubt_ = lost;
      doubt_after = kNever;
    }
    return printed;
  }
  PortAnswer PortEndJob() override {
    ++end_calls;
    if (end_calls == 1 && end_lost > 0 && !end_lost_at_close) in_doubt_ = end_lost;
    const std::uint8_t answer =
        static_cast<std::size_t>(end_calls) <= end_answers.size() ? end_answers[end_calls - 1] : 0x90;
    confirmed_ = answer == 0x90;
    if (!confirmed_) Wait();
    return Answer(answer);
  }
  void PortClose() override {
    ScriptedPort::PortClose();
    if (end_lost_at_close && !confirmed_) in_doubt_ = end_lost;
  }
  std::uint64_t PortTakeBytesInDoubt() override { return std::exchange(in_doubt_, 0); }
  std::string Printed() const { return std::string(bytes.begin(), bytes.end()); }

 private:
  std::uint64_t in_doubt_ = 0;
  bool confirmed_ = false;
};

struct RunProgram {
  RunProgram() : backend(true), console(backend), program(console, port) {
    StartUp(program.screen);
    program.printer.FollowCommands(std::make_unique<DotMatrixTracker>());
  }
  std::string Printed() const { return port.Printed(); }
  ScriptedConsole backend;
  Console console;
  RunPort port;
  Program program;
  PrinterChannel& printer = program.printer;
};

TEST(ChannelRunsTest, RunsTakenInPartsArriveOnceInOrderAndARefusalInsideOneIsWaitedFor) {
  RunPort port;
  test::RecordingWatch watch;
  PrinterChannel printer(port, watch);
  std::string sent;
  for (int b = 0; b < 300; ++b) sent.push_back(static_cast<char>(b * 7));
  // Byte 40 is refused twice.
  port.on_print = [&] {
    if (port.offered.size() == 41) port.print_answers = {kOffLine, kOffLine};
  };
  port.most = 7;
  printer.Write(sent);
  printer.Write("end\r\n");
  EXPECT_TRUE(test::SameStream(port.Printed(), sent + "end\r\n"));
  EXPECT_EQ(port.offered.size(), sent.size() + 5 + 2);
  EXPECT_EQ(port.offered[40], port.offered[41]);
  EXPECT_EQ(port.offered[41], port.offered[42]);
  // One stall with two refusals, a second's wait after each; the rest of a
  // run the port only took in part went again at once.
  EXPECT_EQ(watch.stalls, 1);
  EXPECT_EQ(watch.refusals.size(), 2u);
  EXPECT_EQ(watch.waited_ms, 2000);
  // The buffer's runs: 128 bytes at most, each offered again from where the
  // port stopped.
  EXPECT_EQ(port.runs.front(), 128u);
  EXPECT_EQ(*std::max_element(port.runs.begin(), port.runs.end()), 128u);
}

TEST(ChannelRunsTest, AGiveUpInsideARunFinishesTheCommandTheRunWasIn) {
  RunProgram run;
  run.port.most = 64;
  const std::string cell = std::string("\x1b\x4c\x0a\x00", 4) + std::string(10, '\xff');
  // Six bytes taken, then refused until Esc.
  run.port.on_print = [&] {
    if (run.port.offered.size() == 7) run.port.print_status = kOffLine;
  };
  run.port.wait_steps = 1;
  run.port.on_wait = [&] {
    if (run.backend.bells > 0) run.backend.Type({kKeyEsc});
  };
  run.printer.Write("AB" + cell);
  ASSERT_TRUE(run.printer.PrinterAborted());
  run.port.print_status = 0x90;
  run.printer.CheckPrinterReady();
  EXPECT_TRUE(test::SameStream(run.Printed(), "AB" + cell.substr(0, 4) + std::string(10, '\0') + "\r\n"));
}

// Five labels of 100 bytes, then the job's own end (2 bytes).
void RunJob(RunProgram& run) {
  ASSERT_TRUE(run.printer.CheckPrinterReady());
  for (int label = 0; label < 5; ++label) {
    run.printer.Write(std::string(100, static_cast<char>('a' + label)));
    run.printer.FinishLabel();
  }
  run.printer.Write("\x1b\x32");
  run.printer.FinishJob();
}

TEST(ChannelRunsTest, LabelsThePrinterMayHaveLostAreNamedAndTheJobIsNotCountedPrinted) {
  struct Case {
    const char* name;
    std::size_t doubt_after;  // bytes taken when the port finds bytes lost
    std::uint64_t lost;       // how many of the latest it says
    std::uint64_t end_lost;   // said at the end of the job
    bool end_lost_at_close;
    std::vector<std::uint8_t> end_answers;
    std::uint64_t first, last;
    int end_calls;
    std::size_t printed = 502;  // bytes the printer got in all
  };
  const Case cases[] = {
      {"EndConfirmed", kNever, 0, 0, false, {}, 0, 0, 1},
      {"EndConfirmedAfterARefusal", kNever, 0, 0, false, {kOffLine}, 0, 0, 2},
      // In label 4, the last 250 bytes: from the middle of label 2 on. Label 4
      // prints again whole after what finishes any command (11 bytes), so the
      // doubt ends with label 3.
      {"ResetInTheMiddle", 350, 250, 0, false, {}, 2, 3, 1, 502 + 11 + 50},
      // At the end, everything since label 3 began: not asked again.
      {"ResetAtTheEnd", kNever, 0, 302, false, {kStatusIoError, kOffLine}, 3, 5, 1},
      // Never confirmed, given up, the port closed unconfirmed.
      {"EndNeverConfirmed", kNever, 0, 502, true, std::vector<std::uint8_t>(100, kOffLine), 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunProgram run;
    run.port.most = 30;
    run.port.doubt_after = c.doubt_after;
    run.port.lost = c.lost;
    run.port.end_lost = c.end_lost;
    run.port.end_lost_at_close = c.end_lost_at_close;
    run.port.end_answers = c.end_answers;
    // Esc at the first notice of the end of the job that is never confirmed.
    if (c.end_lost_at_close) {
      run.port.wait_steps = 1;
      run.port.on_wait = [&] {
        if (run.backend.bells > 0) run.backend.Type({kKeyEsc});
      };
      run.port.print_answers.clear();
    }
    RunJob(run);
    EXPECT_EQ(run.port.bytes.size(), c.printed);
    EXPECT_EQ(run.printer.InDoubt().first, c.first);
    EXPECT_EQ(run.printer.InDoubt().last, c.last);
    if (c.end_calls > 0) {
      EXPECT_EQ(run.port.end_calls, c.end_calls);
    } else {
      // Given up long before the port would have confirmed it.
      EXPECT_LT(run.port.end_calls, 10);
    }
    EXPECT_EQ(run.printer.PrinterAborted(), c.first > 0);
    const std::string summary = run.printer.TakeJobSummary();
    if (c.first == 0) {
      EXPECT_EQ(summary, "");
    } else {
      EXPECT_EQ(summary, "labels " + std::to_string(c.first) + " to " + std::to_string(c.last) +
                             " of the job may not have printed (the printer did not confirm it read them)");
      EXPECT_NE(run.printer.GiveUpReason().find(summary), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace sw
