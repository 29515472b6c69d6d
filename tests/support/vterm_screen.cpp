/*
 * Runs a libvterm terminal in memory and turns its state into values a test can compare. Bytes
 * given to Feed change the emulator's cells and cursor, which are read back from libvterm on
 * request, while cursor visibility, alternate screen use and bells arrive through callbacks and
 * are kept in members. Answers the terminal produces go out through the reply handler, which
 * KeypadKey borrows for a moment to catch the bytes of a key. Callers count rows and columns from
 * 1 and libvterm from 0, so the conversion happens here.
 */
#include "vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

namespace sw::test {
namespace {

// The default colour is tested first because libvterm marks it with a flag beside the colour's
// type, so a default can also look indexed or RGB. RGB values start at 256 to stay clear of
// palette indexes: red 1, green 2, blue 3 gives 256 + 0x010203 = 66307.
int ColourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return 256 + ((colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue);  // not expected
}

}  // namespace

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9 count as
    // one character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

VtermScreen::VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer to this table instead of copying it, so the table must outlive
  // every screen; being static, it is also shared by them all.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return OnTermProp(prop, value, user);
    };
    c.bell = OnBell;
    return c;
  }();
  // The callbacks get this object's address as their user pointer, so the object must stay where
  // it is. They are set before the reset so that properties reported by the reset reach the
  // members.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this, libvterm's screen layer keeps no alternate buffer for programs to switch to.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vterm_, OnOutput, this);
}

VtermScreen::~VtermScreen() { vterm_free(vterm_); }

int VtermScreen::OnTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const auto* v = static_cast<const VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) {
    self->alt_screen_ = v->boolean != 0;
    // Stays true after the program leaves the alternate screen, so a test can still tell after the
    // program's exit.
    if (self->alt_screen_) self->ever_alt_screen_ = true;
  }
  return 1;
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

void VtermScreen::OnOutput(const char* bytes, std::size_t length, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  if (self->reply_) self->reply_(std::string_view(bytes, length));
}

void VtermScreen::SetReplyHandler(std::function<void(std::string_view)> handler) {
  reply_ = std::move(handler);
}

std::string VtermScreen::KeypadKey(char key) {
  VTermKey code = VTERM_KEY_NONE;
  if (key >= '0' && key <= '9') {
    code = static_cast<VTermKey>(VTERM_KEY_KP_0 + (key - '0'));
  } else {
    switch (key) {
      case '*': code = VTERM_KEY_KP_MULT; break;
      case '+': code = VTERM_KEY_KP_PLUS; break;
      case ',': code = VTERM_KEY_KP_COMMA; break;
      case '-': code = VTERM_KEY_KP_MINUS; break;
      case '.': code = VTERM_KEY_KP_PERIOD; break;
      case '/': code = VTERM_KEY_KP_DIVIDE; break;
      case '=': code = VTERM_KEY_KP_EQUAL; break;
      case '\r': code = VTERM_KEY_KP_ENTER; break;
      default: throw std::invalid_argument("not a keypad key");
    }
  }
  std::string sent;
  // An unknown key has thrown by now, so the handler cannot get lost here. libvterm calls OnOutput
  // before vterm_keyboard_key returns, so the captured bytes are complete and the usual handler
  // sees none of them.
  std::function<void(std::string_view)> reply = std::move(reply_);
  reply_ = [&sent](std::string_view bytes) { sent += bytes; };
  vterm_keyboard_key(vterm_, code, VTERM_MOD_NONE);
  reply_ = std::move(reply);
  return sent;
}

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int rows, int columns) {
  // Cell, Text and Dump take their bounds from these copies, which must match the emulator's size.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
}

TerminalCell VtermScreen::Cell(int column, int row) const {
  TerminalCell out;
  // A position off the screen gives a default cell, the same as an empty one in default colours.
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return out;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // A cell can hold a base character followed by combining marks; a zero ends the list unless the
  // array is full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) out.text += Utf8(cell.chars[i]);
  out.foreground = ColourIndex(cell.fg, true);
  out.background = ColourIndex(cell.bg, false);
  out.bold = cell.attrs.bold != 0;
  out.blink = cell.attrs.blink != 0;
  out.reverse = cell.attrs.reverse != 0;
  out.underline = cell.attrs.underline != 0;
  return out;
}

std::string VtermScreen::Text(int column, int row, int length) const {
  std::string text;
  // The length counts cells, not bytes, and the text is cut at the right edge.
  for (int c = column; c < column + length && c <= columns_; ++c) {
    const std::string cell = Cell(c, row).text;
    text += cell.empty() ? " " : cell;
  }
  return text;
}

std::string VtermScreen::RowText(int row) const { return Text(1, row, columns_); }

bool VtermScreen::Contains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    // Rows are searched one at a time, so text that wraps onto the next row is not found.
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

int VtermScreen::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtermScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

std::string VtermScreen::Dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    const std::string number = std::to_string(row);
    out += std::string(3 - number.size(), ' ') + number + "|" + RowText(row) + "|\n";
  }
  return out;
}

}  // namespace sw::test
