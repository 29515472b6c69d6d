// The key decoder on the byte sequences real terminals send.

#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/console_backend.h"

namespace sw {
namespace {

constexpr int Ext(int scan) { return ExtendedKey(scan); }

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

std::vector<int> Decode(const std::string& bytes, bool utf8 = true) {
  return DecodeKeys(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), utf8);
}

std::string CaseName(const ::testing::TestParamInfo<KeyCase>& c) { return c.param.name; }

// A case by its name and the bytes the terminal sends, escapes spelled out.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name << " \"";
  for (const char ch : c.bytes) {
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

class KeyDecoderTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTest, GivesThePcCodes) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys); }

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
    {"CtrlAtIsExtendedThree", std::string(1, '\0'), {Ext(3)}},
    {"CsiUPlainLetter", "\x1b[97u", {'a'}},
    {"CsiUCtrlLetter", "\x1b[97;5u", {1}},
    {"Burst", "ab\x1b[A\r", {'a', 'b', Ext(72), 13}},
};
INSTANTIATE_TEST_SUITE_P(Plain, KeyDecoderTest, ::testing::ValuesIn(kPlainKeys), CaseName);

const KeyCase kEscapeKeys[] = {
    {"EscAlone", "\x1b", {27}},
    {"EscTwice", "\x1b\x1b", {27, 27}},
    {"EscThrice", "\x1b\x1b\x1b", {27, 27, 27}},
    {"EscBeforeRxvtAltF1", "\x1b\x1b\x1b[11~", {27, Ext(104)}},
};
INSTANTIATE_TEST_SUITE_P(Escape, KeyDecoderTest, ::testing::ValuesIn(kEscapeKeys), CaseName);

const KeyCase kCursorKeys[] = {
    {"Up", "\x1b[A", {Ext(72)}},
    {"Down", "\x1b[B", {Ext(80)}},
    {"Right", "\x1b[C", {Ext(77)}},
    {"Left", "\x1b[D", {Ext(75)}},
    {"UpApplicationMode", "\x1bOA", {Ext(72)}},
    {"Home", "\x1b[H", {Ext(71)}},
    {"HomeApplicationMode", "\x1bOH", {Ext(71)}},
    {"HomeLinux", "\x1b[1~", {Ext(71)}},
    {"HomeRxvt", "\x1b[7~", {Ext(71)}},
    {"End", "\x1b[F", {Ext(79)}},
    {"EndLinux", "\x1b[4~", {Ext(79)}},
    {"EndRxvt", "\x1b[8~", {Ext(79)}},
    {"Ins", "\x1b[2~", {Ext(82)}},
    {"Del", "\x1b[3~", {Ext(83)}},
    {"PgUp", "\x1b[5~", {Ext(73)}},
    {"PgDn", "\x1b[6~", {Ext(81)}},
    {"CtrlLeft", "\x1b[1;5D", {Ext(115)}},
    {"CtrlRight", "\x1b[1;5C", {Ext(116)}},
    {"CtrlEnd", "\x1b[1;5F", {Ext(117)}},
    {"CtrlPgDn", "\x1b[6;5~", {Ext(118)}},
    {"CtrlHome", "\x1b[1;5H", {Ext(119)}},
    {"CtrlPgUp", "\x1b[5;5~", {Ext(132)}},
    {"CtrlLeftRxvt", "\x1bOd", {Ext(115)}},
    {"CtrlHomeRxvt", "\x1b[7^", {Ext(119)}},
    {"ShiftUpIsUp", "\x1b[1;2A", {Ext(72)}},
    {"ShiftUpRxvtIsUp", "\x1b[a", {Ext(72)}},
    {"ShiftDelIsDel", "\x1b[3;2~", {Ext(83)}},
};
INSTANTIATE_TEST_SUITE_P(Cursor, KeyDecoderTest, ::testing::ValuesIn(kCursorKeys), CaseName);

const KeyCase kFunctionKeys[] = {
    {"F1", "\x1bOP", {Ext(59)}},
    {"F4", "\x1bOS", {Ext(62)}},
    {"F1Linux", "\x1b[[A", {Ext(59)}},
    {"F5Linux", "\x1b[[E", {Ext(63)}},
    {"F1Rxvt", "\x1b[11~", {Ext(59)}},
    {"F5", "\x1b[15~", {Ext(63)}},
    {"F6", "\x1b[17~", {Ext(64)}},
    {"F10", "\x1b[21~", {Ext(68)}},
    {"F11", "\x1b[23~", {Ext(133)}},
    {"F12", "\x1b[24~", {Ext(134)}},
    {"ShiftF1", "\x1b[1;2P", {Ext(84)}},
    {"ShiftF5", "\x1b[15;2~", {Ext(88)}},
    {"ShiftF10", "\x1b[21;2~", {Ext(93)}},
    {"ShiftF3Linux", "\x1b[25~", {Ext(86)}},
    {"ShiftF10Linux", "\x1b[34~", {Ext(93)}},
    {"CtrlF1", "\x1b[1;5P", {Ext(94)}},
    {"CtrlF10", "\x1b[21;5~", {Ext(103)}},
    {"CtrlF1Rxvt", "\x1b[11^", {Ext(94)}},
    {"AltF1", "\x1b[1;3P", {Ext(104)}},
    {"AltF10", "\x1b[21;3~", {Ext(113)}},
    {"AltF1Rxvt", "\x1b\x1b[11~", {Ext(104)}},
    {"CtrlF1OldXterm", "\x1bO5P", {Ext(94)}},
};
INSTANTIATE_TEST_SUITE_P(Function, KeyDecoderTest, ::testing::ValuesIn(kFunctionKeys), CaseName);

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
    {"BrokenOffByNewSequence", "\x1b[1\x1b[A", {Ext(72)}},
    {"ShiftTab", "\x1b[Z", {}},
};
INSTANTIATE_TEST_SUITE_P(Dropped, KeyDecoderTest, ::testing::ValuesIn(kDropped), CaseName);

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
    {"PfKeysAreF1ToF4", "\x1bOP\x1bOS", {Ext(59), Ext(62)}},
    {"DigitThenLetter", "\x1bOq9", {'1', '9'}},
    {"CtrlDigitHasNoCode", "\x1bO5q", {}},
    {"CentreKeyHasNoCode", "\x1bOE", {}},
};
INSTANTIATE_TEST_SUITE_P(Keypad, KeyDecoderTest, ::testing::ValuesIn(kApplicationKeypad), CaseName);

TEST(KeyDecoder, ReadsLatin1OutsideUtf8) {
  EXPECT_EQ(Decode("\xe9\xa3", false), (std::vector<int>{130, 156}));
  EXPECT_EQ(Decode("\x80", false), std::vector<int>{});
}

TEST(KeyDecoder, WaitsForTheEscapeDelayOnlyWhileASequenceIsOpen) {
  KeyDecoder decoder;
  std::vector<int> keys;
  decoder.Feed(0x1b, keys);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_TRUE(keys.empty());
  decoder.Feed('[', keys);
  decoder.Feed('B', keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, std::vector<int>{Ext(80)});

  keys.clear();
  decoder.Feed(0x1b, keys);
  decoder.Timeout(keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, std::vector<int>{27});
}

}  // namespace
}  // namespace sw
