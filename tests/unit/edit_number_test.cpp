// The numeric entry field of the main menu.

#include "ui/edit_number.h"

#include <gtest/gtest.h>

#include <tuple>

#include "program_fixture.h"
#include "screen_diff.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

using test::TextAt;

// Leaving the field moves EntryStatus one up or down from the value it had before, and at either
// end of the 16-bit range it must come round to the other.
TEST(EditNumber, PlusAndMinusWrapIn16Bits) {
  for (const auto& [start, key, status] :
       {std::tuple<std::int16_t, int, std::int16_t>{32767, 13, -32768}, {-32768, 11, 32767}}) {
    test::ScriptedProgram sp;
    sp.screen.EntryStatus = start;
    sp.backend.Type({key});
    std::int16_t value = 0;
    EditNumber(sp.screen, value, 1, 49, 18);
    EXPECT_EQ(sp.screen.EntryStatus, status);
  }
}

TEST(EditNumber, ExitKeysSetEntryStatus) {
  // Starting from 10, the next and previous keys give 11 and 9, while 3, 18 and 27 set a value of
  // their own whatever the start.
  const std::pair<int, std::int16_t> cases[] = {
      {13, 11},
      {10, 11},
      {ExtendedKey(ScanCode::kDown), 11},
      {ExtendedKey(ScanCode::kF6), 11},
      {11, 9},
      {ExtendedKey(ScanCode::kUp), 9},
      {ExtendedKey(ScanCode::kF5), 9},
      {3, 999},
      {18, 1},
      {27, EntryCancelled},
  };
  for (const auto& [key, status] : cases) {
    test::ScriptedProgram sp;
    sp.screen.EntryStatus = 10;
    sp.backend.Type({'7', key});
    std::int16_t value = 0;
    EditNumber(sp.screen, value, 1, 49, 18);
    // The typed 7 is stored even when the entry is cancelled, so a caller has to look at
    // EntryStatus to tell.
    EXPECT_EQ(value, 7) << key;
    EXPECT_EQ(sp.screen.EntryStatus, status) << key;
  }
}

TEST(EditNumber, WideFieldLimitAndStartingValue) {
  struct Case {
    std::int16_t start;
    std::string keys;
    std::int16_t value;
    std::string shown;
  };
  // Typing goes on from the starting value: 42 and then 1 make 421. From -5 the first backspace
  // takes the 5 and the second the minus sign, or the 7 would come out negative.
  const Case cases[] = {
      {0, "32768\r", 3276, " 3276"},  // over the limit: the last digit goes again
      {0, "32767\r", 32767, "32767"}, {0, "-9999\r", -9999, "-9999"}, {0, "\r", 0, "    0"},
      {42, "\r", 42, "   42"},        {42, "1\r", 421, "  421"},      {-5, "\b\b7\r", 7, "    7"},
  };
  for (const Case& c : cases) {
    test::ScriptedProgram sp;
    sp.backend.Type(c.keys);
    std::int16_t value = c.start;
    EditNumber(sp.screen, value, 5, 10, 5);
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(TextAt(sp.Screen(), 10, 5, 5), c.shown) << c.keys;
    // The digit that passes the limit is dropped without a sound.
    EXPECT_EQ(sp.backend.Beeps(), 0) << c.keys;
  }
}

}  // namespace
}  // namespace sw
