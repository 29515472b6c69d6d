// A reason as the screen shows it: code page 437 cells, one line of them.

#include "ui/reason_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "program_fixture.h"
#include "screen_diff.h"
#include "ui/off_line_notice.h"

namespace sw {
namespace {

using test::TextAt;

// One character conversion; `what` names the case in a failure message.
struct CellCase {
  const char* what;
  std::string text;   // UTF-8, as the port words it
  std::string cells;  // code page 437
};

// A case shows as what it holds, in test names too.
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.what; }

class ReasonCellsTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ReasonCellsTest, EachCharacterIsOneCell) {
  EXPECT_EQ(ReasonLine(GetParam().text), GetParam().cells) << GetParam().what;
}

// The literals are split wherever a hex escape is followed by a letter or digit that would be read
// as part of it, as in "\xBC" "ber". A sequence of two, three or four bytes gives one cell, with ?
// for a character the code page lacks. In the broken text \xFF and the lone \xC3 each give a ?,
// and the ( after \xC3 is kept. U+009B can start a terminal control sequence, so it too becomes ?
// and "2J" stays plain text.
INSTANTIATE_TEST_SUITE_P(Characters, ReasonCellsTest,
                         ::testing::Values(CellCase{"ASCII", "/dev/usb/lp0: permission denied",
                                                    "/dev/usb/lp0: permission denied"},
                                           CellCase{"letters of code page 437",
                                                    "/nonexist/caf\xC3\xA9.prn: \xC3\xBC"
                                                    "ber",
                                                    "/nonexist/caf\x82.prn: \x81"
                                                    "ber"},
                                           CellCase{"a letter it lacks",
                                                    "/tmp/\xC5\x81\xC3\xB3"
                                                    "d\xC5\xBA.prn: disk full",
                                                    "/tmp/?\xA2"
                                                    "d?.prn: disk full"},
                                           CellCase{"the euro sign and a symbol outside the BMP",
                                                    "\xE2\x82\xAC\xF0\x9F\x96\xA8: x", "??: x"},
                                           CellCase{"bytes that are not UTF-8", "a\xFF\xC3(b: x",
                                                    "a?"
                                                    "?(b: x"},
                                           CellCase{"a C1 control character",
                                                    "a\xC2\x9B"
                                                    "2J: x",
                                                    "a?2J: x"}));

TEST(ReasonLineTest, ALongTargetLosesItsMiddleSoItsStartAndTheReasonStay) {
  const std::string what = ": no user name or password in the printer's URI";
  struct Case {
    std::string target;
    std::string shown;
  };
  for (const Case& c : {
           // The host and its port whole, though half the room would cut them.
           Case{"ipp://127.0.0.1:18600/printers/" + std::string(60, 'q') + "-labels",
                "ipp://127.0.0.1:18600...-labels"},
           Case{"serial:/dev/ttyUSB0?" + std::string(60, 'b') + "=9600", "serial:/dev/ttyUSB0...bbbb=9600"},
           // A start longer than the room: the end keeps a quarter.
           Case{"socket://" + std::string(60, 'h') + ".example:9100", "socket://hhhhhhhhhhhh...le:9100"},
           // A path: half and half.
           Case{"/var/spool/" + std::string(60, 'd') + "/labels.prn", "/var/spool/ddd...ddd/labels.prn"},
       }) {
    const std::string line = ReasonLine(c.target + what);
    // The result holds one byte for each cell, so its size in bytes is its width on the screen.
    EXPECT_EQ(line.size(), kReasonWidth) << line;
    EXPECT_EQ(line, c.shown + what);
  }
}

TEST(ReasonLineTest, TheSchemeAndHostOrTheDeviceStayWholeWhateverElseGoes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : {
           // The path goes, from its middle, not the host's port.
           Case{"ipp://...@127.0.0.1:18600/printers/stockroom-dispatch-annex: no user name or password in the "
                "printer's URI",
                "ipp://...@127.0.0.1:18600...nex: no user name or password in the printer's URI"},
           // No room for the device beside the reason: the reason's end goes.
           Case{"serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=soft+speed=9600: unknown option speed "
                "(known: baud, bits, parity, stop, flow)",
                "serial:/dev/ttyUSB0...: unknown option speed (known: baud, bits, parity, st..."},
           Case{"socket://printer.example:9100: " + std::string(60, 'w'),
                "socket://printer.example:9100: " + std::string(44, 'w') + "..."},
       }) {
    const std::string line = ReasonLine(c.text);
    EXPECT_EQ(line.size(), kReasonWidth) << line;
    EXPECT_EQ(line, c.shown);
  }
}

TEST(ReasonLineTest, TheWidthIsCountedInCellsNotBytes) {
  std::string accented;
  // Each é is two bytes but one cell, so 18 of them put 18 bytes between the two counts.
  for (int i = 0; i < 18; ++i) accented += "\xC3\xA9";
  // This part takes 29 cells and leaves 49 for the target. The first target below fills them
  // exactly: 10 + 17 + 18 + 4. With one more é it is 50, so the dots go in and 46 cells remain: 23
  // for "/nonexist/" and 13 e's, 23 for 19 é's and ".prn".
  const std::string what = ": does not exist (" + std::string(10, 'x') + ")";
  // 78 cells in 96 bytes: shown whole.
  const std::string text = "/nonexist/" + std::string(17, 'e') + accented + ".prn" + what;
  // Guards the example itself: if its length drifted, the test would no longer sit on the
  // boundary.
  ASSERT_EQ(text.size(), 96u);
  EXPECT_EQ(ReasonLine(text), "/nonexist/" + std::string(17, 'e') + std::string(18, '\x82') + ".prn" + what);
  // One more: the middle goes, and no é is cut in half.
  EXPECT_EQ(ReasonLine("/nonexist/" + std::string(17, 'e') + accented + "\xC3\xA9.prn" + what),
            "/nonexist/" + std::string(13, 'e') + "..." + std::string(19, '\x82') + ".prn" + what);
}

TEST(ReasonLineTest, ATextWithNoTargetToShortenLosesItsEnd) {
  // At 80 cells this reason is wider than the line by itself, so cutting the target could not make
  // it fit.
  const std::string what = std::string(40, 'a') + std::string(40, 'b');
  // The target and its colon take 23 cells, and 52 letters and the three dots fill the other 55.
  EXPECT_EQ(ReasonLine("socket://printer:9100: " + what),
            "socket://printer:9100: " + std::string(40, 'a') + std::string(12, 'b') + "...");
  // Without a colon and space there is no target to find, and with an empty one before them, as in
  // the next case, there is nothing to shorten. Both texts are cut at the end, to 75 cells and
  // three dots.
  EXPECT_EQ(ReasonLine(std::string(100, 'z')), std::string(75, 'z') + "...");
  EXPECT_EQ(ReasonLine(": " + std::string(100, 'z')), ": " + std::string(73, 'z') + "...");
}

class ReasonOnScreenTest : public test::ProgramTest {};

// The port words the reason whole; the screen fits it to row 22 under the
// off-line notice and row 24 under the off-line pop-up, in its own glyphs.
TEST_F(ReasonOnScreenTest, ALongReasonWithLettersOutsideASCIIFitsItsRow) {
  // Three letters outside ASCII test the two steps together: the ü stands in the host that is
  // kept, the é in the middle that is dropped, and the euro sign at the end, where it shows as ?.
  const std::string reason =
      "ipp://dr\xC3\xBC"
      "cker.example:631/printers/caf\xC3\xA9-" +
      std::string(50, 'l') + "\xE2\x82\xAC" + ": no user name or password";
  // The reason takes 26 cells, which leaves 52 for the target and 49 beside the dots. The scheme,
  // host and port take 25, so the end gets 24: 23 l's and the ?.
  const std::string cells =
      "ipp://dr\x81"
      "cker.example:631..." +
      std::string(23, 'l') + "?: no user name or password";
  ASSERT_EQ(cells.size(), 78u);

  p.notice.PrinterRefused(reason, true);
  // 78 cells with a space on each side fill the row of 80 exactly, so one cell more would not fit.
  EXPECT_EQ(test::RowText(console.Model(), 22), " " + cells + " ");

  // A single not-ready answer opens the pop-up once; the Space typed below then lets the check
  // find the printer ready and return.
  port.status_answers = {0x00};
  port.reason = reason;
  backend.record_frames_at_key_reads = true;
  backend.Type({' '});
  printer.CheckPrinterReady();
  EXPECT_EQ(test::RowText(backend.frames_at_key_reads.at(0), 24), " " + cells + " ");
}

}  // namespace
}  // namespace sw
