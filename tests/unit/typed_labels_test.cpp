// The typed-label job on the scripted console and port.

#include "jobs/typed_labels.h"

#include <gtest/gtest.h>

#include "label/qr_symbology.h"
#include "label_streams.h"
#include "program_fixture.h"
#include "screen_diff.h"
#include "stream_description.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

constexpr const char* kName = "STOCKROOM";

// Queues the key strokes first, then runs the job on a scripted screen, keyboard and port. Hooks,
// label settings and extra keys have to be put in between construction and Run, because Run goes
// through entry and printing in one call.
struct TypedJob {
  explicit TypedJob(const std::vector<std::string>& entries) {
    sp.program.LabelName = kName;
    sp.console.SetTextAttr(0x07);  // as the name screen leaves it
    for (const std::string& e : entries) sp.backend.Type(e);
  }
  void Run() { RunTypedLabels(sp.screen, sp.printer, sp.program.label_setup, sp.program.LabelName); }
  test::ScriptedProgram sp;
};

// One entry is typed and no QUIT, so the read for the second slot finds the script empty and
// throws ScriptExhausted. That stops the job in the middle of entry, with the frame taken at that
// read as the last one.
TEST(TypedLabels, EntryScreen) {
  TypedJob job({"A1\r"});
  job.sp.backend.record_frames_at_key_reads = true;
  EXPECT_THROW(job.Run(), ScriptExhausted);
  const ScreenModel& s = job.sp.backend.frames_at_key_reads.back();  // second slot's field
  EXPECT_EQ(TextAt(s, 30, 4, 24), "PRINTING BARCODE LABELS ");
  EXPECT_TRUE(AllAttr(s, 30, 4, 24, 12));
  EXPECT_EQ(TextAt(s, 19, 7, 43), "ENTER QUIT TO START PRINTING LABELS ENTERED");
  EXPECT_TRUE(AllAttr(s, 25, 7, 4, 12));
  EXPECT_TRUE(AllAttr(s, 19, 7, 6, 0x07));
  EXPECT_EQ(TextAt(s, 21, 8, 39), "(A MAXIMUM OF 50 LABELS CAN BE ENTERED)");
  EXPECT_EQ(TextAt(s, 22, 13, 37), "ENTER BAR CODE TO PRINT: ............");
  EXPECT_EQ(TextAt(s, 13, 2, 1), "\xC9");
  EXPECT_EQ(s.cursor_column, 46);
}

TEST(TypedLabels, WhichSlotsPrint) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> printed;
  };
  // QUIT in either letter case or an empty entry closes the list, but an empty first entry is a
  // label without text. A leading space is part of the entry, so " QUIT" is a label and not the
  // end.
  const Case cases[] = {
      {"quit first prints nothing", {"QUIT\r"}, {}},
      {"quit typed in lower case", {"quit\r"}, {}},
      {"quit as the third entry", {"A1\r", "B2\r", "QUIT\r"}, {"A1", "B2"}},
      {"an empty entry ends the list", {"A1\r", "\r", "C3\r", "QUIT\r"}, {"A1"}},
      {"an empty first entry still prints, then goes on", {"\r", "B2\r", "QUIT\r"}, {"", "B2"}},
      {"an empty first entry alone", {"\r", "\r", "QUIT\r"}, {""}},
      {"esc ends a field like enter", {"A1\x1b", "B2\r", "QUIT\r"}, {"A1", "B2"}},
      {"only the exact word counts", {" QUIT\r", "QUITS\r", "QUIT\r"}, {" QUIT", "QUITS"}},
      {"refused characters never reach the label", {"A*!1\r", "QUIT\r"}, {"A1"}},
  };
  for (const Case& c : cases) {
    TypedJob job(c.entries);
    job.Run();
    EXPECT_TRUE(test::SameStream(test::TypedJobBytes(kName, c.printed), job.sp.Printed())) << c.name;
    // After the empty entry that ends a list, C3 and QUIT are still queued: they must be used up
    // without reaching a label.
    EXPECT_EQ(job.sp.backend.KeysLeft(), 0u) << c.name;
  }
}

// Here * and !, refused in the plain field, come through, and small letters stay small. Quit still
// ends the list in mixed case.
TEST(TypedLabels, WithFullAsciiTheFieldTakesEveryPrintableCharacterAsTyped) {
  const Code39Options full{CheckDigit::kNone, true};
  TypedJob job({"a*!1\r", "Bin_7 ~\r", "Quit\r"});
  job.sp.program.label_setup.code39 = full;
  job.Run();
  std::string expected;
  for (const char* text : {"a*!1", "Bin_7 ~"}) {
    // TypedJobBytes is given no Code 39 options, so the expected stream is put together here: each
    // label, then ESC 3 with the value 2, which sets the line spacing, then the advance.
    expected += test::LabelBytes(kName, text, PrinterKind::kNinePin, full) + "\x1B\x33\x02" + test::AdvanceBytes();
  }
  EXPECT_TRUE(test::SameStream(expected, job.sp.Printed()));
  EXPECT_EQ(job.sp.backend.KeysLeft(), 0u);
}

// Full ASCII's pairs can make a text that fills the field too long for a
// narrow label: it is refused with a box and typed again; nothing prints
// of it.
TEST(TypedLabels, ATextTooLongForTheLabelIsTypedAgain) {
  const Code39Options full{CheckDigit::kNone, true};
  // With full ASCII a small letter takes two symbol characters: abcde becomes +A+B+C+D+E, 10
  // characters against the 9 that fit, while ab needs 4. The space between the two entries is the
  // key that closes the box.
  TypedJob job({"abcde\r", " ", "ab\r", "QUIT\r"});
  job.sp.program.label_setup.kind = PrinterKind::kZpl203;
  job.sp.program.label_setup.stock.width_nm = 2 * kNanometresPerInch;  // 9 symbol characters
  job.sp.program.label_setup.code39 = full;
  job.sp.backend.record_frames_at_key_reads = true;
  job.Run();
  bool boxed = false;
  // The box may start in any column; the last start tried, 59, puts the 22nd character in column
  // 80.
  for (const ScreenModel& frame : job.sp.backend.frames_at_key_reads)
    for (int column = 1; column <= 59; ++column) boxed = boxed || TextAt(frame, column, 10, 22) == "TOO LONG FOR THE LABEL";
  EXPECT_TRUE(boxed);
  const std::string printed = job.sp.Printed();
  EXPECT_NE(printed.find("+A+B"), std::string::npos);
  EXPECT_EQ(printed.find("+A+B+C"), std::string::npos);
  EXPECT_EQ(job.sp.backend.KeysLeft(), 0u);
}

TEST(TypedLabels, FiftyEntriesEndEntryByThemselves) {
  std::vector<std::string> entries, texts;
  for (int i = 1; i <= 50; ++i) {
    texts.push_back(std::string(1, 'L') + std::to_string(i));
    entries.push_back(texts.back() + "\r");
  }
  // No QUIT is typed. A read for a 51st entry would take the X and then find the script empty,
  // which throws.
  TypedJob job(entries);
  job.sp.backend.Type("X");  // left over: read by the first poll while printing
  job.Run();
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes(kName, texts), job.sp.Printed()));
}

TEST(TypedLabels, PrintingScreen) {
  TypedJob job({"AB-12\r", "QUIT\r"});
  ScreenModel during;
  job.sp.port.on_print = [&] {
    if (job.sp.port.offered.size() == 1) during = job.sp.Screen();
  };
  job.Run();
  EXPECT_EQ(TextAt(during, 24, 12, 28), "PRINTING ...................");
  EXPECT_EQ(TextAt(during, 52, 12, 10), "  AB-12   ");
  EXPECT_TRUE(AllAttr(during, 24, 12, 28, 0x0F));
  EXPECT_EQ(TextAt(during, 28, 14, 23), "PRESS Esc STOP PRINTING");
  EXPECT_TRUE(AllAttr(during, 34, 14, 3, 12));
  EXPECT_TRUE(AllAttr(during, 28, 14, 6, 0x0F));
  EXPECT_TRUE(during.CursorHidden());
  EXPECT_EQ(TextAt(during, 13, 2, 1), " ");  // the entry screen is gone
}

TEST(TypedLabels, LaterLabelsClearTheLongerTextOfAnEarlierOne) {
  TypedJob job({"ABCDEFGHIJKL\r", "Z\r", "QUIT\r"});
  // The length of the first label's stream tells where the second begins: at the next byte
  // offered, the screen shows Z.
  const std::size_t first = test::TypedJobBytes(kName, {"ABCDEFGHIJKL"}).size();
  ScreenModel second;
  job.sp.port.on_print = [&] {
    if (job.sp.port.offered.size() == first + 1) second = job.sp.Screen();
  };
  job.Run();
  EXPECT_EQ(TextAt(second, 54, 12, 12), "Z           ");
}

// The keys arrive at the tenth byte of the first label, which is finished in any case: after Y the
// output is exactly A1 and nothing of B2.
TEST(TypedLabels, EscWhilePrinting) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // typed during the first label
    std::vector<std::string> printed;
    bool asked;
  };
  // The x is no answer, so the question waits on for N without a second bell.
  const Case cases[] = {
      {"esc then n goes on", {27, 'x', 'N'}, {"A1", "B2", "C3"}, true},
      {"esc then y stops before the next label", {27, 'Y'}, {"A1"}, true},
      {"another key is dropped", {'q'}, {"A1", "B2", "C3"}, false},
  };
  for (const Case& c : cases) {
    TypedJob job({"A1\r", "B2\r", "C3\r", "QUIT\r"});
    job.sp.backend.record_frames_at_key_reads = true;
    bool typed = false;
    job.sp.port.on_print = [&] {
      if (!typed && job.sp.port.offered.size() == 10) {
        typed = true;
        for (int k : c.keys) job.sp.backend.Type({k});
      }
    };
    job.Run();
    EXPECT_TRUE(test::SameStream(test::TypedJobBytes(kName, c.printed), job.sp.Printed())) << c.name;
    EXPECT_EQ(job.sp.backend.KeysLeft(), 0u) << c.name;
    if (c.asked) {
      const ScreenModel& question = job.sp.backend.frames_at_key_reads.back();
      EXPECT_EQ(TextAt(question, 33, 20, 16), "STOP NOW ? (Y/N)") << c.name;
      EXPECT_EQ(question.cursor_column, 49) << c.name;
      EXPECT_EQ(job.sp.backend.bells, 1) << c.name;
    }
  }
}

TEST(TypedLabels, StopNowYesShowsTheAbortMessageAndReturnsWithoutAWait) {
  TypedJob job({"A1\r", "B2\r", "QUIT\r"});
  // The keys stand right behind QUIT, so Esc is found before the first byte goes out and the port
  // stays empty. A wait for a key after the message would find the script used up and throw.
  job.sp.backend.Type({kKeyEsc, 'Y'});
  job.Run();
  EXPECT_TRUE(job.sp.port.bytes.empty());
  EXPECT_EQ(TextAt(job.sp.Screen(), 25, 12, 34), "PRINTING OF BARCODE LABELS ABORTED");
  EXPECT_EQ(TextAt(job.sp.Screen(), 33, 20, 16), std::string(16, ' '));
  EXPECT_EQ(job.sp.Screen().cursor_shape, NormalCursor);
}

TEST(TypedLabels, StopNowNoRemovesTheQuestion) {
  TypedJob job({"A1\r", "QUIT\r"});
  job.sp.backend.Type({kKeyEsc, 'N'});
  job.Run();
  // The columns read, 29 to 58, reach past the question's own 33 to 48 on both sides, so remains
  // beside it would show too.
  EXPECT_EQ(TextAt(job.sp.Screen(), 29, 20, 30), std::string(30, ' '));
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes(kName, {"A1"}), job.sp.Printed()));
}

TEST(TypedLabels, F1AndCtrlAWhilePrintingBeepAndAreDropped) {
  for (const int key : {ExtendedKey(ScanCode::kF1), 1}) {
    TypedJob job({"A1\r", "QUIT\r"});
    job.sp.backend.Type({key});
    job.Run();
    EXPECT_EQ(job.sp.backend.Beeps(), 1) << key;
    EXPECT_TRUE(test::SameStream(test::TypedJobBytes(kName, {"A1"}), job.sp.Printed())) << key;
  }
}

TEST(TypedLabels, PrinterGivenUpDoesNotAskStopNowForAnotherQueuedEsc) {
  TypedJob job({"A1\r", "B2\r", "QUIT\r"});
  job.sp.backend.gradual_typing = true;
  job.sp.port.on_print = [&] {
    if (job.sp.port.offered.size() == 10) {
      job.sp.port.print_status = 0x11;
      // The first Esc gives the printer up at the notice. The second is still queued behind it and
      // must not bring up STOP NOW for a job that is already over; that question would ring a
      // second bell.
      job.sp.backend.Type({kKeyEsc, kKeyEsc, 'N'});
    }
  };
  job.Run();
  EXPECT_TRUE(job.sp.printer.PrinterAborted());
  EXPECT_EQ(job.sp.backend.bells, 1);  // the notice's, no question
  EXPECT_EQ(TextAt(job.sp.Screen(), 25, 12, 34), "PRINTING OF BARCODE LABELS ABORTED");
}

TEST(TypedLabels, PrinterGivenUpAtTheNoticeStopsBeforeTheNextLabel) {
  TypedJob job({"A1\r", "B2\r", "QUIT\r"});
  job.sp.backend.gradual_typing = true;  // Esc is typed while the notice shows
  job.sp.port.on_print = [&] {
    if (job.sp.port.offered.size() == 50) {
      job.sp.port.print_status = 0x11;
      job.sp.backend.Type({kKeyEsc});
    }
  };
  job.Run();
  EXPECT_TRUE(job.sp.printer.PrinterAborted());
  // The count stays where the port began to refuse: no further byte was offered once the printer
  // was given up.
  EXPECT_EQ(job.sp.port.offered.size(), 50u);
  EXPECT_EQ(TextAt(job.sp.Screen(), 25, 12, 34), "PRINTING OF BARCODE LABELS ABORTED");
}

// A profile's QR codes: the field takes small letters as typed and at most
// what fits the label whatever it is, an empty entry after the first still
// ends the list, and stock too small for any QR code takes no text.
TEST(TypedLabels, QrCodesFromTheProfile) {
  struct Case {
    const char* what;
    std::int64_t pitch_nm;
    QrLevel level;
    std::vector<std::string> entries;
    std::string field;  // the text the field took
  };
  // "bin 7-a/b?xyz" has 13 characters and loses its z at the 12-character field; at level H "bin
  // 7-a/b" has 9 bytes and is cut after 7.
  const Case cases[] = {
      {"twelve characters", 3 * kNanometresPerInch / 2, QrLevel::kM, {"bin 7-a/b?xyz\r", "\r", "QUIT\r"},
       "bin 7-a/b?xy"},
      // 1.47 inches hold version 1 and its line, not version 2: 7 bytes at
      // level H.
      {"what version 1 holds", 147 * kNanometresPerInch / 100, QrLevel::kH, {"bin 7-a/b\r", "QUIT\r"}, "bin 7-a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypedJob job(c.entries);
    job.sp.program.label_setup.symbology = &QrSymbology();
    job.sp.program.label_setup.qr_level = c.level;
    job.sp.program.label_setup.stock.pitch_nm = c.pitch_nm;
    job.Run();
    // The line end right after the text shows that nothing more was taken, and a name found at the
    // same place from both ends was not printed twice.
    const std::string printed = job.sp.Printed();
    // One label, its readable line the text as typed.
    EXPECT_NE(printed.find(c.field + "\r\n"), std::string::npos);
    EXPECT_EQ(printed.find(kName), printed.rfind(kName));
  }

  // The single x closes the box. Were a text asked for after it, the script would be empty and Run
  // would throw.
  TypedJob small({"x"});
  small.sp.program.label_setup.symbology = &QrSymbology();
  small.sp.backend.record_frames_at_key_reads = true;
  small.Run();
  EXPECT_TRUE(small.sp.port.offered.empty());
  EXPECT_EQ(TextAt(small.sp.backend.frames_at_key_reads.back(), 32, 10, 15), "LABEL TOO SMALL");
}

}  // namespace
}  // namespace sw
