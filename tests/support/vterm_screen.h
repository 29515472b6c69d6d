#pragma once
// A terminal emulator in memory (libvterm) for reading back what a program
// drew: the characters, colours and attributes of each cell, the cursor,
// and whether the alternate screen is in use.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace sw::test {

struct TerminalCell {
  std::string text;     // the cell's character as UTF-8 ("" for an empty cell)
  int foreground = -1;  // palette index; -1: the terminal's default colour
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Bytes the program wrote to the terminal.
  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  // Where the terminal's answers (to a query the program sent) go.
  void SetReplyHandler(std::function<void(std::string_view)> handler);
  // What the terminal sends for a key of its numeric keypad in the mode the
  // program has set: '0'-'9', '*', '+', ',', '-', '.', '/', '=', and '\r'
  // for the keypad's Enter.
  std::string KeypadKey(char key);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Positions are 1-based, column first, as the program's screens are
  // described: (1, 1) is the top left cell.
  TerminalCell Cell(int column, int row) const;
  // The characters of a row, empty cells as blanks, trailing blanks kept.
  std::string RowText(int row) const;
  // `length` characters from (column, row).
  std::string Text(int column, int row, int length) const;
  bool Contains(std::string_view text) const;
  // 1-based.
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreen() const { return alt_screen_; }
  bool EverUsedAltScreen() const { return ever_alt_screen_; }
  int Bells() const { return bells_; }
  // Every row, for a failure message.
  std::string Dump() const;

 private:
  static int OnTermProp(int prop, void* value, void* user);
  static int OnBell(void* user);
  static void OnOutput(const char* bytes, std::size_t length, void* user);

  VTerm* vterm_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  bool ever_alt_screen_ = false;
  int bells_ = 0;
  std::function<void(std::string_view)> reply_;
};

// UTF-8 of one code point.
std::string Utf8(char32_t code_point);
// The number of characters (code points) in a UTF-8 text.
std::size_t Utf8Length(std::string_view text);

}  // namespace sw::test
