/*
 * Reads, builds and compares screens cell by cell for test assertions. The position-taking
 * functions subtract 1 from column and row just before touching a cell, while the loops behind
 * ScreenDiff count from 0. SameCells treats an empty ScreenDiff as equality, so a differing row
 * must always add text to the diff.
 */
#include "screen_diff.h"

#include <cstdio>

namespace sw::test {
namespace {

// Different unprintable bytes all become '?', so two rows can look alike in the diff and still be
// listed: RowsEqual compares the raw values.
char Printable(std::uint8_t ch) { return ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?'; }

std::string AttrRow(const ScreenModel& screen, int row) {
  std::string out;
  for (int c = 0; c < kScreenColumns; ++c) {
    // Two hex digits and the terminating null.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", screen.Attr(c, row));
    out += hex;
  }
  return out;
}

bool RowsEqual(const ScreenModel& a, const ScreenModel& b, int row) {
  for (int c = 0; c < kScreenColumns; ++c) {
    if (a.Char(c, row) != b.Char(c, row) || a.Attr(c, row) != b.Attr(c, row)) return false;
  }
  return true;
}

}  // namespace

std::string TextAt(const ScreenModel& screen, int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(screen.Char(column - 1 + i, row - 1));
  return out;
}

std::string RowText(const ScreenModel& screen, int row) { return TextAt(screen, 1, row, kScreenColumns); }

std::uint8_t AttrAt(const ScreenModel& screen, int column, int row) {
  return screen.Attr(column - 1, row - 1);
}

bool AllAttr(const ScreenModel& screen, int column, int row, int length, std::uint8_t attr) {
  for (int i = 0; i < length; ++i) {
    if (AttrAt(screen, column + i, row) != attr) return false;
  }
  return true;
}

ExpectedScreen::ExpectedScreen(std::uint8_t attr) {
  for (int i = 0; i < kScreenBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = attr;
  }
}

ExpectedScreen& ExpectedScreen::Put(int column, int row, std::string_view text, std::uint8_t attr) {
  // Cells run row by row, each a character byte followed by its attribute: column 1 of row 2 is
  // cell 80, bytes 160 and 161. Text reaching past column 80 goes on in the next row, and it must
  // end within the screen.
  int cell = (row - 1) * kScreenColumns + (column - 1);
  for (const char c : text) {
    screen.cells[2 * cell] = static_cast<std::uint8_t>(c);
    screen.cells[2 * cell + 1] = attr;
    ++cell;
  }
  return *this;
}

std::string ScreenDiff(const ScreenModel& expected, const ScreenModel& actual) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    if (RowsEqual(expected, actual, r)) continue;
    std::string want, got;
    for (int c = 0; c < kScreenColumns; ++c) {
      want += Printable(expected.Char(c, r));
      got += Printable(actual.Char(c, r));
    }
    char label[16];
    // r + 1 gives the row number that Put and TextAt take.
    std::snprintf(label, sizeof label, "row %2d", r + 1);
    out += std::string(label) + " expected |" + want + "|\n";
    out += std::string(label) + " actual   |" + got + "|\n";
    out += "   attrs expected " + AttrRow(expected, r) + "\n";
    out += "   attrs actual   " + AttrRow(actual, r) + "\n";
  }
  return out;
}

::testing::AssertionResult SameCells(const ScreenModel& expected, const ScreenModel& actual) {
  const std::string diff = ScreenDiff(expected, actual);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screens differ:\n" << diff;
}

}  // namespace sw::test
