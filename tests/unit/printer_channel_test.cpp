// The printer channel and the readiness check on the scripted console and port.

#include "channel/printer_channel.h"
#include "label/printer_language.h"

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"
#include "stream_description.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

using test::TextAt;

class ChannelTest : public test::ProgramTest {};

// The port refuses with this status when the printer is off line.
constexpr std::uint8_t kOffLine = 0x01 | 0x10;

TEST_F(ChannelTest, EveryBytePassesUnchangedLineEndsIncluded) {
  const std::string all = [] {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  printer.Write(all);
  printer.Write("AB\r\n");
  printer.Write("\r\n");
  EXPECT_EQ(sp.Printed(), all + "AB\r\n\r\n");
}

TEST_F(ChannelTest, BufferHoldsAtMost128BytesAndIsEmptyBetweenWrites) {
  // Every 128th byte flushes; the rest go at the end of the write. The fill
  // count seen by each byte as it reaches the port shows where the flushes were.
  struct Case {
    std::size_t length;
    std::vector<std::size_t> flushes;
  };
  const Case cases[] = {{127, {127}}, {128, {128}}, {129, {128, 1}}, {300, {128, 128, 44}}};
  for (const Case& c : cases) {
    test::ScriptedProgram fresh;
    std::vector<std::size_t> flushes;
    fresh.port.on_print = [&] {
      const std::size_t sent = fresh.port.offered.size();
      std::size_t done = 0;
      for (std::size_t f : flushes) done += f;
      if (sent > done) flushes.push_back(fresh.printer.Buffered());
    };
    fresh.printer.Write(std::string(c.length, 'x'));
    EXPECT_EQ(fresh.port.bytes.size(), c.length);
    EXPECT_EQ(flushes, c.flushes) << c.length;
    EXPECT_EQ(fresh.printer.Buffered(), 0u);
  }
}

TEST_F(ChannelTest, EveryAcceptedByteBlanksTheNoticeAndSetsWhite) {
  console.SetTextAttr(0x1C);
  WriteAt(console, std::string(30, '#'), 33, 20);
  console.SetTextAttr(0x9C);
  printer.Write("A");
  EXPECT_EQ(TextAt(console.Model(), 33, 20, 30), "##" + std::string(26, ' ') + "##");
  EXPECT_EQ(test::AttrAt(console.Model(), 35, 20), 0x9C);  // written in TextAttr
  EXPECT_EQ(console.TextAttr(), 0x1F);                     // then white, blink off, background kept
  EXPECT_EQ(console.CursorColumn(), 61);
  EXPECT_EQ(console.CursorRow(), 20);
}

TEST_F(ChannelTest, BusyButNoFaultBitCountsAsTaken) {
  port.print_answers = {0x10, 0x00, 0xD0};
  printer.Write("abc");
  EXPECT_EQ(sp.Printed(), "abc");
  EXPECT_EQ(backend.bells, 0);
}

TEST_F(ChannelTest, RefusedByteShowsTheNoticeAndIsOfferedAgainUntilTaken) {
  backend.record_frames_at_key_reads = true;
  console.SetTextAttr(0x07);
  for (const std::uint8_t fault :
       {std::uint8_t{0x01}, std::uint8_t{0x08}, std::uint8_t{0x20}, std::uint8_t{0x29 | 0x90}}) {
    test::ScriptedProgram fresh;
    fresh.port.print_answers = {0x90, fault, fault, fault};
    fresh.printer.Write("XYZ");
    EXPECT_EQ(fresh.Printed(), "XYZ") << int(fault);
    EXPECT_EQ(fresh.port.offered, (std::vector<std::uint8_t>{'X', 'Y', 'Y', 'Y', 'Y', 'Z'})) << int(fault);
    EXPECT_EQ(fresh.backend.bells, 3) << int(fault);
    // About a second between offers, and the notice was on the screen meanwhile.
    EXPECT_GE(fresh.backend.clock_ms, 3000);
    EXPECT_EQ(fresh.backend.last_frame.Char(34, 19), 'P');
    EXPECT_FALSE(fresh.printer.PrinterAborted());
    // The next accepted byte cleared it again.
    EXPECT_EQ(TextAt(fresh.Screen(), 35, 20, 26), std::string(26, ' '));
  }
}

TEST_F(ChannelTest, EscWhileRefusedGivesUpAndDiscardsUntilAReadyCheck) {
  port.print_status = kOffLine;
  backend.gradual_typing = true;  // the keys are typed while the channel waits
  backend.Type({'k', kKeyEsc, 'j'});
  printer.Write("label");
  EXPECT_TRUE(printer.PrinterAborted());
  EXPECT_TRUE(port.bytes.empty());
  EXPECT_EQ(port.offered.size(), 1u);
  printer.Write("more");  // discarded, never offered
  EXPECT_EQ(port.offered.size(), 1u);
  // The other keys stay queued for the job, in order.
  EXPECT_EQ(console.ReadKeyCode(), 'k');
  EXPECT_EQ(console.ReadKeyCode(), 'j');

  port.print_status = 0x90;
  printer.CheckPrinterReady();
  EXPECT_FALSE(printer.PrinterAborted());
  printer.Write("ok");
  EXPECT_EQ(sp.Printed(), "ok");
}

TEST_F(ChannelTest, EscTypedBeforeTheRefusalIsLeftForTheJob) {
  port.print_answers = {0x90, kOffLine};
  backend.Type({kKeyEsc});
  printer.Write("ABC");
  EXPECT_FALSE(printer.PrinterAborted());
  EXPECT_EQ(sp.Printed(), "ABC");
  EXPECT_EQ(console.ReadKeyCode(), kKeyEsc);
}

TEST_F(ChannelTest, EscAtTheReadinessCheckKeepsTheChannelDiscarding) {
  port.status = 0x00;
  backend.Type({kKeyEsc});
  printer.CheckPrinterReady();
  ASSERT_TRUE(printer.PrinterAborted());
  printer.Write("\x1b\x32");
  EXPECT_TRUE(port.offered.empty());
}

// A port attempt takes 3 s in 50 ms steps, as a stalled printer's does.
constexpr int kAttemptSteps = 60;

TEST_F(ChannelTest, EscWhileAnAttemptWaitsGivesUpAtOnce) {
  port.print_status = kOffLine;
  port.wait_steps = kAttemptSteps;
  int steps_after_esc = -1;
  port.on_wait = [&] {
    backend.clock_ms += 50;
    if (steps_after_esc >= 0) ++steps_after_esc;
    // A second into the second attempt, with the notice on the screen.
    if (port.offered.size() == 2 && port.waits == kAttemptSteps + 20) {
      backend.Type({kKeyEsc});
      steps_after_esc = 0;
    }
  };
  printer.Write("A");
  EXPECT_TRUE(printer.PrinterAborted());
  EXPECT_EQ(port.offered.size(), 2u);  // the attempt ended, and no other followed
  EXPECT_EQ(steps_after_esc, 0);
  EXPECT_EQ(backend.bells, 1);
}

TEST_F(ChannelTest, EscTypedWhileTheFirstAttemptWaitsIsLeftForTheJob) {
  port.print_answers = {0x90, kOffLine};
  port.wait_steps = kAttemptSteps;
  port.on_wait = [&] {
    if (port.waits == 5) backend.Type({kKeyEsc});
  };
  printer.Write("AB");
  EXPECT_FALSE(printer.PrinterAborted());
  EXPECT_TRUE(test::SameStream("AB", sp.Printed()));
  EXPECT_EQ(console.ReadKeyCode(), kKeyEsc);  // the job's STOP NOW
}

TEST_F(ChannelTest, ALabelCountsAsPrintedOnlyOnceItHasReachedThePrinter) {
  port.reason = "socket://printer:9100: not taking data";
  port.drain_answers = {kOffLine, kOffLine};
  printer.Write("label");
  printer.FinishLabel();
  EXPECT_FALSE(printer.PrinterAborted());
  EXPECT_EQ(port.drains, 3);
  EXPECT_EQ(backend.bells, 2);
  EXPECT_GE(backend.clock_ms, 2000);
  EXPECT_EQ(TextAt(sp.Screen(), 35, 20, 26), std::string(26, ' '));  // the notice went with the drain
  EXPECT_EQ(test::RowText(sp.Screen(), 22), std::string(80, ' '));   // and its reason
}

TEST_F(ChannelTest, EscWhileALabelDrainsGivesUp) {
  port.drain_status = kOffLine;
  backend.gradual_typing = true;
  backend.Type({kKeyEsc});
  printer.Write("label");
  printer.FinishLabel();
  EXPECT_TRUE(printer.PrinterAborted());
  printer.Write("more");  // discarded
  EXPECT_TRUE(test::SameStream("label", sp.Printed()));
}

TEST_F(ChannelTest, AJobEndsDrainedWithThePrinterClosed) {
  printer.Write("label");
  printer.FinishLabel();
  printer.Write("end");
  printer.FinishJob();
  EXPECT_EQ(port.drains, 2);
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(backend.bells, 0);
  // The port is told that what follows its label closes the job, and is no label.
  EXPECT_EQ(port.closing_after_drains, std::vector<int>{1});
}

TEST(ChannelGiveUp, APrinterLeftInsideACommandGetsItFinishedBeforeTheNextJob) {
  const std::string cell = std::string("\x1bL\x15\x00", 4) + std::string(21, '\xFF');
  struct Case {
    const char* name;
    std::string sent;
    std::size_t taken;  // bytes the printer took before it stopped
    std::string completion;
  };
  const Case cases[] = {
      {"InTheColumns", cell, 9, std::string(16, '\0') + "\r\n"},
      {"InTheColumnCount", cell, 3, std::string(22, '\0') + "\r\n"},
      {"AfterEsc", "\x1b\x33\x02", 1, "2\r\n"},
      {"InTheSpacing", "\x1b\x33\x02", 2, std::string(1, '\0') + "\r\n"},
      {"BetweenCommands", "AB\x1b\x33\x02", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedProgram sp;
    sp.port.on_print = [&] {
      if (sp.port.offered.size() == c.taken + 1) sp.port.print_status = kOffLine;
    };
    // Esc once the notice shows, while the next attempt waits.
    sp.port.wait_steps = 1;
    sp.port.on_wait = [&] {
      if (sp.backend.bells > 0) sp.backend.Type({kKeyEsc});
    };
    sp.printer.Write(c.sent);
    ASSERT_TRUE(sp.printer.PrinterAborted());
    sp.port.print_status = 0x90;
    sp.printer.CheckPrinterReady();
    EXPECT_TRUE(test::SameStream(c.sent.substr(0, c.taken) + c.completion, sp.Printed()));
  }
}

// The last look at a printer given up while a label drains: a label it has
// read whole by then counts; bytes no reader holds are dropped, and the cut
// label is what the printer read of it, finished from there; bytes a live
// reader holds may still print.
TEST(ChannelGiveUp, TheLastLookCountsWhatThePrinterReadAndFinishesTheLabelFromThere) {
  // A label of one inch: 108 line ends at 2/216 inch, the last 60 of them
  // still on this side when the printer is given up.
  std::string label = "\x1b\x33\x02";
  for (int i = 0; i < 108; ++i) label += "\r\n";
  struct Case {
    const char* name;
    PortQueue queue;
    std::uint64_t ended;
    PrinterChannel::CutLabel::Left left;
    std::uint64_t bytes;
    bool waiting;
    std::string next_job;  // what the next job's readiness check sends first
  };
  const Case cases[] = {
      {"read whole", {0, false}, 1, PrinterChannel::CutLabel::Left::kNothing, 0, false, ""},
      {"dropped", {120, false}, 0, PrinterChannel::CutLabel::Left::kInside, label.size() - 120, false,
       "\x1bJ\x78"},
      {"held by a reader", {120, true}, 0, PrinterChannel::CutLabel::Left::kNothing, label.size(), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedProgram sp;
    sp.printer.FollowCommands(CommandTrackerFor(LabelSetup{}));
    sp.port.drain_status = kOffLine;
    sp.port.give_up_queue = c.queue;
    sp.port.wait_steps = 1;
    sp.port.on_wait = [&] {
      if (sp.backend.bells > 0) sp.backend.Type({kKeyEsc});
    };
    sp.printer.Write(label);
    sp.printer.FinishLabel();
    ASSERT_TRUE(sp.printer.PrinterAborted());
    EXPECT_EQ(sp.port.give_ups, 1);
    EXPECT_EQ(sp.printer.LabelsEnded(), c.ended);
    const PrinterChannel::CutLabel cut = sp.printer.LastCut();
    EXPECT_EQ(cut.left, c.left);
    EXPECT_EQ(cut.bytes, c.bytes);
    EXPECT_EQ(cut.waiting, c.waiting);
    EXPECT_EQ(cut.label, c.ended + 1);
    const std::string before = sp.Printed();
    sp.port.drain_status = 0x90;
    ASSERT_TRUE(sp.printer.CheckPrinterReady());
    EXPECT_TRUE(test::SameStream(before + c.next_job, sp.Printed()));
  }
}

// A port that keeps a list of jobs (a spooler) hears each job's title and
// tells where each job went; the summary is kept until taken, and a close
// that sent no job leaves it.
// A port that can take the cut label back (a capture file) is asked to, for
// the bytes since the last whole label: the printer then owes nothing, and
// the next job follows the last whole label directly.
TEST(ChannelGiveUp, APortThatTakesTheCutLabelBackOwesNothingAfterIt) {
  test::ScriptedProgram sp;
  sp.port.takes_back = true;
  sp.printer.FollowCommands(CommandTrackerFor(LabelSetup{}));
  // A "label" of one inch: 108 line ends at 2/216 inch.
  std::string whole = "\x1b\x33\x02";
  for (int i = 0; i < 108; ++i) whole += "\r\n";
  sp.printer.Write(whole);
  sp.printer.FinishLabel();
  sp.port.on_print = [&] {
    if (sp.port.offered.size() == whole.size() + 10) sp.port.print_status = kOffLine;
  };
  sp.port.wait_steps = 1;
  sp.port.on_wait = [&] {
    if (sp.backend.bells > 0) sp.backend.Type({kKeyEsc});
  };
  sp.printer.Write(std::string("\x1b\x33\x02") + "\r\n" + std::string("\x1bL\x15\x00", 4) +
                   std::string(21, '\xFF'));
  ASSERT_TRUE(sp.printer.PrinterAborted());
  EXPECT_EQ(sp.port.taken_back, std::vector<std::uint64_t>{9});
  sp.port.print_status = 0x90;
  EXPECT_TRUE(sp.printer.CheckPrinterReady());
  sp.printer.Write("next");
  EXPECT_TRUE(test::SameStream(whole + "next", sp.Printed()));
}

TEST_F(ChannelTest, TheJobTitleReachesThePortAndWhereTheJobWentIsTakenOnce) {
  printer.TitleJob("STRIPEWRIGHT DOCK 2 labels");
  EXPECT_EQ(port.titles, std::vector<std::string>{"STRIPEWRIGHT DOCK 2 labels"});
  port.job_summary = "job labels-42 queued on labels";
  printer.Write("A\r\n");
  printer.FinishJob();
  port.job_summary.clear();
  printer.FinishJob();
  EXPECT_EQ(printer.TakeJobSummary(), "job labels-42 queued on labels");
  EXPECT_EQ(printer.TakeJobSummary(), "");
}

TEST_F(ChannelTest, EscAtTheReadinessCheckClosesThePortAndKeepsWhatItSaid) {
  port.status = kOffLine;
  port.job_summary = "job labels-7 holds the labels printed so far; cancel labels-7 removes it";
  backend.Type({kKeyEsc});
  printer.CheckPrinterReady();
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(printer.TakeJobSummary(), port.job_summary);
}

}  // namespace
}  // namespace sw
