#pragma once
// Screens in tests: build an expected 80x25 screen, read text and attributes
// at 1-based positions, and compare two screens with a readable diff of the
// rows that differ (characters, then attributes in hex).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/screen_model.h"

namespace sw::test {

// The text of `length` cells from (column, row), 1-based screen positions.
std::string TextAt(const ScreenModel& screen, int column, int row, int length);
// The whole row, 80 characters.
std::string RowText(const ScreenModel& screen, int row);
std::uint8_t AttrAt(const ScreenModel& screen, int column, int row);
// True when every cell of the run has the attribute.
bool AllAttr(const ScreenModel& screen, int column, int row, int length, std::uint8_t attr);

// An expected screen: every cell a space in `attr`, then texts laid on it.
struct ExpectedScreen {
  explicit ExpectedScreen(std::uint8_t attr = 0x07);
  ExpectedScreen& Put(int column, int row, std::string_view text, std::uint8_t attr);
  ScreenModel screen;
};

// Compares characters and attributes of all 2000 cells.
::testing::AssertionResult SameCells(const ScreenModel& expected, const ScreenModel& actual);
std::string ScreenDiff(const ScreenModel& expected, const ScreenModel& actual);

}  // namespace sw::test
