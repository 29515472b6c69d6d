// The readiness check on the screen: the scripted program's channel asks
// a scripted port, and its watch shows the checking line and the off-line
// pop-up and reads the user's answer.

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"
#include "ui/off_line_notice.h"

namespace sw {
namespace {

using test::TextAt;

class ReadinessCheckTest : public test::ProgramTest {};

TEST_F(ReadinessCheckTest, ReadyStatusesReturnAtOnceWithoutPopupOrBeep) {
  // Each status gets a program of its own, so the beep count and the cells of one round cannot
  // leak into the next.
  for (const std::uint8_t status : {std::uint8_t{0x90}, std::uint8_t{0x80}}) {
    test::ScriptedProgram fresh;
    fresh.port.status = status;
    // A cancelled status is planted first. The check has to overwrite it with 1, so a leftover
    // cancel does not make a ready printer look given up.
    fresh.screen.EntryStatus = EntryCancelled;
    const ScreenModel before = fresh.Screen();
    fresh.printer.CheckPrinterReady();
    EXPECT_FALSE(fresh.printer.PrinterAborted());
    EXPECT_EQ(fresh.screen.EntryStatus, 1);
    EXPECT_EQ(fresh.backend.Beeps(), 0);
    EXPECT_TRUE(test::SameCells(before, fresh.Screen()));
  }
}

TEST_F(ReadinessCheckTest, NotReadyStatusesOpenThePopup) {
  // Set against the ready 0x90 and 0x80, these show what spoils readiness: 0x10 and 0x00 lack the
  // top bit, while 0xD0, 0x91 and 0x98 are 0x90 with one more bit set (0x40, 0x01 and 0x08).
  for (const std::uint8_t status :
       {std::uint8_t{0xD0}, std::uint8_t{0x10}, std::uint8_t{0x00}, std::uint8_t{0x91}, std::uint8_t{0x98}}) {
    test::ScriptedProgram fresh;
    fresh.backend.record_frames_at_key_reads = true;
    // One scripted answer serves the first query. Space then makes the check ask again, and that
    // second query finds the printer ready, hence two queries but a single beep.
    fresh.port.status_answers = {status};
    fresh.backend.Type({' '});
    fresh.printer.CheckPrinterReady();
    EXPECT_FALSE(fresh.printer.PrinterAborted()) << int(status);
    EXPECT_EQ(fresh.backend.Beeps(), 1) << int(status);
    EXPECT_EQ(fresh.port.status_queries, 2) << int(status);
    const ScreenModel& popup = fresh.backend.frames_at_key_reads[0];
    EXPECT_EQ(TextAt(popup, 30, 12, 27), " ERROR - PRINTER OFF LINE  ");
    EXPECT_EQ(TextAt(popup, 21, 14, 44), "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT");
    EXPECT_TRUE(test::AllAttr(popup, 20, 14, 48, 0x4F));
    // The cursor is hidden just while the pop-up stands; the next line checks that its normal
    // shape is back afterwards.
    EXPECT_TRUE(popup.CursorHidden());
    EXPECT_EQ(fresh.Screen().cursor_shape, NormalCursor);
  }
}

TEST_F(ReadinessCheckTest, KeyWithTwoCodesAsksTwiceAndEscGivesUp) {
  port.status = 0x10;
  // F1 arrives as two codes, and each one counts as an answer other than Esc. The port is thus
  // asked at the start, after the first code and after the second, and each pop-up beeps: three
  // queries, three beeps, then Esc ends it.
  backend.Type({ExtendedKey(ScanCode::kF1), kKeyEsc});
  const ScreenModel before = console.Model();
  const std::uint8_t attr = console.TextAttr();
  printer.CheckPrinterReady();
  EXPECT_TRUE(printer.PrinterAborted());
  EXPECT_EQ(screen.EntryStatus, EntryCancelled);
  EXPECT_EQ(backend.Beeps(), 3);
  EXPECT_EQ(port.status_queries, 3);
  EXPECT_EQ(screen.popups.Depth(), 0);
  EXPECT_TRUE(test::SameCells(before, console.Model()));
  // The mask 0x8F clears the three background bits and keeps the foreground and the blink bit, so
  // the text attribute comes back on a black background and not exactly as it was.
  EXPECT_EQ(console.TextAttr(), attr & 0x8F);
  EXPECT_EQ(console.CursorShape(), NormalCursor);
}

TEST_F(ReadinessCheckTest, TheReasonStandsUnderTheOffLinePopupAndGoesWithIt) {
  port.status_answers = {0x00};
  port.reason = "/dev/usb/lp0: permission denied (add yourself to group lp)";
  backend.record_frames_at_key_reads = true;
  backend.Type({' '});
  const ScreenModel before = sp.Screen();
  printer.CheckPrinterReady();
  const ScreenModel& popup = backend.frames_at_key_reads[0];
  // In the status bar's colours, a column wider than the text on each side.
  EXPECT_EQ(test::RowText(popup, 24), std::string(11, ' ') + port.reason + std::string(11, ' '));
  // The 58 characters of the reason fill columns 12 to 69, so the coloured stretch of 60 cells
  // runs from column 11 to column 70.
  EXPECT_TRUE(test::AllAttr(popup, 11, 24, 60, 0x4F));
  EXPECT_TRUE(test::SameCells(before, sp.Screen()));
}

TEST_F(ReadinessCheckTest, ASlowReadinessCheckSaysSoAfterHalfASecond) {
  struct Case {
    int steps;  // 50 ms each
    bool shown;
  };
  // 5 steps make 250 ms and 30 steps make 1500 ms, one on each side of the half second.
  for (const Case& c : {Case{5, false}, Case{30, true}}) {
    test::ScriptedProgram fresh;
    fresh.port.wait_steps = c.steps;
    // Waiting moves the scripted clock alone, so the test takes no real time.
    fresh.port.on_wait = [&] { fresh.backend.clock_ms += 50; };
    const ScreenModel before = fresh.Screen();
    fresh.printer.CheckPrinterReady();
    // The line is looked for in the backend's last recorded frame, because by the time the check
    // returns the screen is already back as it was.
    EXPECT_EQ(
        test::RowText(fresh.backend.last_frame, 24).find("CHECKING THE PRINTER ...") != std::string::npos,
        c.shown)
        << c.steps;
    EXPECT_TRUE(test::SameCells(before, fresh.Screen())) << c.steps;
  }
}

// An Esc typed while a second round waits for a slow port is the pop-up's
// answer: it neither cuts that round short nor goes missing.
TEST_F(ReadinessCheckTest, AnEscTypedWhileASlowRoundWaitsIsThePopupsAnswer) {
  port.status = 0x00;
  // This Space answers the first pop-up and starts the second round.
  backend.Type({' '});
  port.wait_steps = 10;
  port.on_wait = [&] {
    backend.clock_ms += 50;
    // The first round takes 10 waits, so the 15th falls in the middle of the second. Were Esc to
    // cut that round short, the total below would stay under 20.
    if (port.status_queries == 2 && port.waits == 15) backend.Type({kKeyEsc});
  };
  EXPECT_FALSE(printer.CheckPrinterReady());
  EXPECT_EQ(port.status_queries, 2);
  EXPECT_EQ(port.waits, 20);  // both rounds waited in full
  EXPECT_EQ(backend.Beeps(), 2);
  EXPECT_EQ(screen.EntryStatus, EntryCancelled);
}

}  // namespace
}  // namespace sw
