#include "ui/edit_number.h"

#include <string>

#include "terminal/pc_keys.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

// The largest value the field takes, compared as text once it has 5 characters.
constexpr std::string_view kLimitText = "32767";

std::string RightAligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Backspace on the screen: step back, show the free cell's dot, step back.
void EraseLast(Console& console, std::string& text) {
  console.WriteText("\x08.\x08");
  text.pop_back();
}

// The EntryStatus an exit key leaves, or false for a key that does not end the field.
bool ExitStatus(std::uint8_t key, std::int16_t& status) {
  switch (key) {
    case kKeyEnter:
    case kKeyCtrlJ: status = static_cast<std::int16_t>(status + 1); return true;
    case kKeyCtrlK: status = static_cast<std::int16_t>(status - 1); return true;
    case kKeyCtrlC: status = 999; return true;
    case kKeyCtrlR: status = 1; return true;
    case kKeyEsc: status = EntryCancelled; return true;
    default: return false;
  }
}

}  // namespace

void EditNumber(Screen& screen, std::int16_t& value, int width, int column, int row) {
  Console& console = screen.console;
  // The value without leading zeros: 0 gives an empty field.
  std::string text = StripLeadingZeros(std::to_string(value));
  WriteAt(console, text, column, row);
  if (width > static_cast<int>(text.size())) console.WriteText(std::string(width - text.size(), '.'));
  console.MoveCursor(column + static_cast<int>(text.size()), row);

  for (;;) {
    const std::uint8_t key = ReadCommandKey(console);
    if (ExitStatus(key, screen.EntryStatus)) break;
    if ((key >= '0' && key <= '9') || (key == '-' && text.empty())) {
      if (static_cast<int>(text.size()) >= width) {
        Beep(console);
        continue;
      }
      text += static_cast<char>(key);
      console.WriteText(std::string_view(&text.back(), 1));
      if (text.size() == kLimitText.size() && text > kLimitText) EraseLast(console, text);
    } else if (key == '-') {
      // A minus sign after the first character is ignored without a sound.
    } else if (key == kKeyBackspace || key == kKeyCtrlBackspace) {
      if (text.empty()) {
        Beep(console);
      } else {
        EraseLast(console, text);
      }
    } else if (key == kKeyCtrlY) {
      text.clear();
      console.MoveCursor(column, row);
      console.WriteText(std::string(width, '.'));
      console.MoveCursor(column, row);
    } else {
      Beep(console);
    }
  }

  // A lone minus sign is the one text that does not convert.
  const bool conversion_error = text == "-";
  value = (text.empty() || conversion_error) ? 0 : static_cast<std::int16_t>(std::stoi(text));
  console.MoveCursor(column, row);
  if (conversion_error) {
    console.WriteText("** CONVERSION ERROR 2");
  } else {
    console.WriteText(RightAligned(value, width));
  }
}

}  // namespace sw
