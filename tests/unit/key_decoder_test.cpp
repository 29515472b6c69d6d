// The key decoder on the byte sequences real terminals send.

#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/console_backend.h"

namespace sw {
namespace {

// Shortens the tables below: the value expected when a key has a scan code but no character.
constexpr int Ext(ScanCode scan) { return ExtendedKey(scan); }
// F1 to F10 with Shift, Ctrl or Alt: runs of ten scan codes.
constexpr int ShiftF(int n) { return ExtendedKey(ScanValue(ScanCode::kShiftF1) + n - 1); }
// n runs from 1 to 10; CtrlF(10) is the first code plus 9. F11 and F12 lie outside these runs.
constexpr int CtrlF(int n) { return ExtendedKey(ScanValue(ScanCode::kCtrlF1) + n - 1); }
constexpr int AltF(int n) { return ExtendedKey(ScanValue(ScanCode::kAltF1) + n - 1); }

// The bytes are a std::string, not a C string, because one case holds a zero byte.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

// Hands over all the bytes in one call, so the end of the string also ends any sequence still
// open: a lone 0x1b comes back as 27 and a cut-off sequence as nothing.
std::vector<int> Decode(const std::string& bytes, bool utf8 = true) {
  return DecodeKeys(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), utf8);
}

// GoogleTest builds the test name from this, so case names must be unique within a suite and hold
// only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<KeyCase>& c) { return c.param.name; }

// A case by its name and the bytes the terminal sends, escapes spelled out.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name << " \"";
  for (const char ch : c.bytes) {
    // Plain char may be signed, which would make 0xC3 negative and send a negative index into kHex
    // below.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 0x1b) {
      *out << "\\e";
    } else if (byte < 32 || byte >= 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
    } else {
      *out << ch;
    }
  }
  *out << "\"";
}

// Every table in this file is run through the one TEST_P body below; a new table needs only its
// own INSTANTIATE line.
class KeyDecoderTest : public ::testing::TestWithParam<KeyCase> {};

// The whole list is compared, so a stray extra key fails as surely as a missing one.
TEST_P(KeyDecoderTest, GivesThePcCodes) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys); }

// The Backspace key sends 0x7f on many terminals, but must read as 8; 127 is kept for
// Ctrl-Backspace, which arrives only in the longer forms. In those the modifier is 1 plus a bit
// mask (Shift 1, Alt 2, Ctrl 4), so 5 means Ctrl. The zero byte is built by count because a
// literal "\0" would convert to an empty string.
const KeyCase kPlainKeys[] = {
    {"Letter", "a", {'a'}},
    {"Enter", "\r", {13}},
    {"CtrlJ", "\n", {10}},
    {"Tab", "\t", {9}},
    {"BackspaceAsDel", "\x7f", {8}},
    {"BackspaceAsCtrlH", "\b", {8}},
    {"CtrlBackspaceCsiU", "\x1b[127;5u", {127}},
    {"CtrlBackspaceModifyOtherKeys", "\x1b[27;5;127~", {127}},
    {"CtrlBackspaceAsCtrlHCsiU", "\x1b[8;5u", {127}},
    {"CtrlA", "\x01", {1}},
    {"CtrlC", "\x03", {3}},
    {"CtrlQSZ", "\x11\x13\x1a", {17, 19, 26}},
    {"CtrlAtIsExtendedThree", std::string(1, '\0'), {Ext(ScanCode::kCtrlAt)}},
    {"CsiUPlainLetter", "\x1b[97u", {'a'}},
    {"CsiUCtrlLetter", "\x1b[97;5u", {1}},
    {"Burst", "ab\x1b[A\r", {'a', 'b', Ext(ScanCode::kUp), 13}},
};
INSTANTIATE_TEST_SUITE_P(Plain, KeyDecoderTest, ::testing::ValuesIn(kPlainKeys), CaseName);

// An Esc followed by a whole sequence is how rxvt sends Alt, so of three Escs before "[11~" only
// the first is a key of its own and the other two belong to Alt-F1. With nothing after them, each
// Esc counts as a key.
const KeyCase kEscapeKeys[] = {
    {"EscAlone", "\x1b", {27}},
    {"EscTwice", "\x1b\x1b", {27, 27}},
    {"EscThrice", "\x1b\x1b\x1b", {27, 27, 27}},
    {"EscBeforeRxvtAltF1", "\x1b\x1b\x1b[11~", {27, AltF(1)}},
};
INSTANTIATE_TEST_SUITE_P(Escape, KeyDecoderTest, ::testing::ValuesIn(kEscapeKeys), CaseName);

// One key has several spellings, depending on the terminal and its cursor key mode. rxvt marks
// modifiers by the last byte instead of a number: '^' or a small letter after O for Ctrl, a small
// letter after '[' for Shift. Shift is dropped on these keys, so Shift-Up reads as Up.
const KeyCase kCursorKeys[] = {
    {"Up", "\x1b[A", {Ext(ScanCode::kUp)}},
    {"Down", "\x1b[B", {Ext(ScanCode::kDown)}},
    {"Right", "\x1b[C", {Ext(ScanCode::kRight)}},
    {"Left", "\x1b[D", {Ext(ScanCode::kLeft)}},
    {"UpApplicationMode", "\x1bOA", {Ext(ScanCode::kUp)}},
    {"Home", "\x1b[H", {Ext(ScanCode::kHome)}},
    {"HomeApplicationMode", "\x1bOH", {Ext(ScanCode::kHome)}},
    {"HomeLinux", "\x1b[1~", {Ext(ScanCode::kHome)}},
    {"HomeRxvt", "\x1b[7~", {Ext(ScanCode::kHome)}},
    {"End", "\x1b[F", {Ext(ScanCode::kEnd)}},
    {"EndLinux", "\x1b[4~", {Ext(ScanCode::kEnd)}},
    {"EndRxvt", "\x1b[8~", {Ext(ScanCode::kEnd)}},
    {"Ins", "\x1b[2~", {Ext(ScanCode::kIns)}},
    {"Del", "\x1b[3~", {Ext(ScanCode::kDel)}},
    {"PgUp", "\x1b[5~", {Ext(ScanCode::kPgUp)}},
    {"PgDn", "\x1b[6~", {Ext(ScanCode::kPgDn)}},
    {"CtrlLeft", "\x1b[1;5D", {Ext(ScanCode::kCtrlLeft)}},
    {"CtrlRight", "\x1b[1;5C", {Ext(ScanCode::kCtrlRight)}},
    {"CtrlEnd", "\x1b[1;5F", {Ext(ScanCode::kCtrlEnd)}},
    {"CtrlPgDn", "\x1b[6;5~", {Ext(ScanCode::kCtrlPgDn)}},
    {"CtrlHome", "\x1b[1;5H", {Ext(ScanCode::kCtrlHome)}},
    {"CtrlPgUp", "\x1b[5;5~", {Ext(ScanCode::kCtrlPgUp)}},
    {"CtrlLeftRxvt", "\x1bOd", {Ext(ScanCode::kCtrlLeft)}},
    {"CtrlHomeRxvt", "\x1b[7^", {Ext(ScanCode::kCtrlHome)}},
    {"ShiftUpIsUp", "\x1b[1;2A", {Ext(ScanCode::kUp)}},
    {"ShiftUpRxvtIsUp", "\x1b[a", {Ext(ScanCode::kUp)}},
    {"ShiftDelIsDel", "\x1b[3;2~", {Ext(ScanCode::kDel)}},
};
INSTANTIATE_TEST_SUITE_P(Cursor, KeyDecoderTest, ::testing::ValuesIn(kCursorKeys), CaseName);

// The numbers before '~' have gaps (15 is F5 but 17 is F6), so they cannot be turned into keys by
// one subtraction. In the Linux console form "[[A" the second '[' is part of the sequence and must
// not end it, or the 'A' would come out as a letter.
const KeyCase kFunctionKeys[] = {
    {"F1", "\x1bOP", {Ext(ScanCode::kF1)}},
    {"F4", "\x1bOS", {Ext(ScanCode::kF4)}},
    {"F1Linux", "\x1b[[A", {Ext(ScanCode::kF1)}},
    {"F5Linux", "\x1b[[E", {Ext(ScanCode::kF5)}},
    {"F1Rxvt", "\x1b[11~", {Ext(ScanCode::kF1)}},
    {"F5", "\x1b[15~", {Ext(ScanCode::kF5)}},
    {"F6", "\x1b[17~", {Ext(ScanCode::kF6)}},
    {"F10", "\x1b[21~", {Ext(ScanCode::kF10)}},
    {"F11", "\x1b[23~", {Ext(ScanCode::kF11)}},
    {"F12", "\x1b[24~", {Ext(ScanCode::kF12)}},
    {"ShiftF1", "\x1b[1;2P", {ShiftF(1)}},
    {"ShiftF5", "\x1b[15;2~", {ShiftF(5)}},
    {"ShiftF10", "\x1b[21;2~", {ShiftF(10)}},
    {"ShiftF3Linux", "\x1b[25~", {ShiftF(3)}},
    {"ShiftF10Linux", "\x1b[34~", {ShiftF(10)}},
    {"CtrlF1", "\x1b[1;5P", {CtrlF(1)}},
    {"CtrlF10", "\x1b[21;5~", {CtrlF(10)}},
    {"CtrlF1Rxvt", "\x1b[11^", {CtrlF(1)}},
    {"AltF1", "\x1b[1;3P", {AltF(1)}},
    {"AltF10", "\x1b[21;3~", {AltF(10)}},
    {"AltF1Rxvt", "\x1b\x1b[11~", {AltF(1)}},
    {"CtrlF1OldXterm", "\x1bO5P", {CtrlF(1)}},
};
INSTANTIATE_TEST_SUITE_P(Function, KeyDecoderTest, ::testing::ValuesIn(kFunctionKeys), CaseName);

// A sequence without a key must be swallowed whole, with none of its bytes leaking out as typed
// characters. The 'x' after some of them shows that decoding resumes at the very next byte, even
// after an overlong sequence. A new Esc in the middle drops the old sequence and starts afresh.
// Alt with a letter gives nothing, not an Esc and then the letter.
const KeyCase kDropped[] = {
    {"CtrlUpHasNoCode", "\x1b[1;5A", {}},
    {"AltLeftHasNoCode", "\x1b[1;3D", {}},
    {"CtrlShiftF1", "\x1b[1;6P", {}},
    {"ShiftF11", "\x1b[23;2~", {}},
    {"ShiftF11Rxvt", "\x1b[23$", {}},
    {"AltLetter", "\x1bx", {}},
    {"UnknownTilde", "\x1b[99~", {}},
    {"UnknownFollowedByKey", "\x1b[99~x", {'x'}},
    {"PrivateReport", "\x1b[?1;2cx", {'x'}},
    {"MouseReport", "\x1b[<0;1;1Mx", {'x'}},
    {"PasteMarker", "\x1b[200~", {}},
    {"TooLongSequence", "\x1b[11111111111111111111111111111111~x", {'x'}},
    {"CutOff", "\x1b[1;5", {}},
    {"BrokenOffByNewSequence", "\x1b[1\x1b[A", {Ext(ScanCode::kUp)}},
    {"ShiftTab", "\x1b[Z", {}},
};
INSTANTIATE_TEST_SUITE_P(Dropped, KeyDecoderTest, ::testing::ValuesIn(kDropped), CaseName);

// Characters come out as code page 437 codes, from the upper half only: ☺ has glyph 1, but
// returning 1 would look like Ctrl-A, and ← would look like Esc at 27. Malformed UTF-8 gives no
// key, yet the ASCII byte that breaks off a character is still read, as in 0xC3 followed by 'x'.
const KeyCase kTypedCharacters[] = {
    {"EAcute", "\xc3\xa9", {130}},
    {"CCedilla", "\xc3\x87", {128}},
    {"SharpS", "\xc3\x9f", {225}},
    {"Half", "\xc2\xbd", {171}},
    {"PoundThenLetter", "\xc2\xa3z", {156, 'z'}},
    {"EuroHasNoCode", "\xe2\x82\xac", {}},
    {"SmileyGlyphIsNotCtrlA", "\xe2\x98\xba", {}},
    {"LeftArrowGlyphIsNotEsc", "\xe2\x86\x90", {}},
    {"Emoji", "\xf0\x9f\x98\x80", {}},
    {"LeadByteCutOff", "\xc3", {}},
    {"LeadByteThenAscii", "\xc3x", {'x'}},
    {"StrayContinuation", "\xa9", {}},
    {"Overlong", "\xc0\x80\xe0\x80\xaf", {}},
    {"Surrogate", "\xed\xa0\x80", {}},
    {"KeypadEnter", "\x1bOM", {13}},
    {"KeypadDigit", "\x1bOq", {'1'}},
};
INSTANTIATE_TEST_SUITE_P(Typed, KeyDecoderTest, ::testing::ValuesIn(kTypedCharacters), CaseName);

// The numeric keypad in application mode (xterm, VT100, the Linux console,
// rxvt): each key reads as the character on it, as the PC's keypad gives.
const KeyCase kApplicationKeypad[] = {
    {"Digits",
     "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
     {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
    {"Signs", "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX", {'*', '+', ',', '-', '.', '/', '='}},
    {"Enter", "\x1bOM", {13}},
    {"ShiftEnter", "\x1bO2M", {13}},
    {"PfKeysAreF1ToF4", "\x1bOP\x1bOS", {Ext(ScanCode::kF1), Ext(ScanCode::kF4)}},
    {"DigitThenLetter", "\x1bOq9", {'1', '9'}},
    {"CtrlDigitHasNoCode", "\x1bO5q", {}},
    {"CentreKeyHasNoCode", "\x1bOE", {}},
};
// From j to y the last byte is the key's character plus 0x40: 'p' is 0x70 and '0' is 0x30. 'X' for
// '=' does not follow this, and P to S are the function keys.
INSTANTIATE_TEST_SUITE_P(Keypad, KeyDecoderTest, ::testing::ValuesIn(kApplicationKeypad), CaseName);

// Each byte is a whole character here: 0xE9 is é at once, where in UTF-8 it would open a
// three-byte character. 0x80 is a control code in Latin-1 and gives no key.
TEST(KeyDecoder, ReadsLatin1OutsideUtf8) {
  EXPECT_EQ(Decode("\xe9\xa3", false), (std::vector<int>{130, 156}));
  EXPECT_EQ(Decode("\x80", false), std::vector<int>{});
}

// Feeds bytes one at a time, as they come from a terminal. After Esc the decoder cannot yet tell a
// key from the start of a sequence, so it reports Pending and gives nothing; the final 'B' settles
// it without any timeout.
TEST(KeyDecoder, WaitsForTheEscapeDelayOnlyWhileASequenceIsOpen) {
  KeyDecoder decoder;
  std::vector<int> keys;
  decoder.Feed(0x1b, keys);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_TRUE(keys.empty());
  decoder.Feed('[', keys);
  decoder.Feed('B', keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, std::vector<int>{Ext(ScanCode::kDown)});

  // Emptied so that the last comparison sees only the keys of this second half.
  keys.clear();
  decoder.Feed(0x1b, keys);
  // The timeout is what turns the waiting Esc into key 27 and closes the sequence; without it the
  // decoder would go on waiting.
  decoder.Timeout(keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, std::vector<int>{27});
}

}  // namespace
}  // namespace sw
