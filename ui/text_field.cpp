/*
 * Runs a one-line entry field as a loop that places the cursor, reads one key, changes the
 * caller's string and redraws only the cells affected. Pos, the insertion point, is a 0-based
 * index into the text and also the cursor's offset from X. Edits go straight into the caller's
 * string, so Esc does not bring the old text back; EntryStatus is what tells the two endings
 * apart. The zero stripping that NumericMode applies at the end can also be called on its own.
 */
#include "ui/text_field.h"

#include "terminal/pc_keys.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// AllowedChars: codes 32 to 127, narrowed by the caller's filter.
bool Allowed(const CharFilter& allowed, std::uint8_t ch) {
  if (ch < 32 || ch > 127) return false;
  // An empty filter must be caught here, since calling an empty std::function throws.
  return allowed == nullptr || allowed(ch);
}

// A text longer than the field makes n negative, which would turn into a huge length without the
// check.
std::string Dots(int n) { return std::string(n > 0 ? n : 0, '.'); }

}  // namespace

std::string StripLeadingZeros(std::string_view Source) {
  // The cut comes before the stripping, so leading zeros count towards the 80. "0070" gives "70";
  // "000" gives an empty string.
  Source = Source.substr(0, 80);
  const std::size_t first = Source.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(Source.substr(first));
}

void EditText(Screen& screen, std::string& Text, int MaxLen, int X, int Y, CharFilter allowed,
              bool small_letters) {
  Console& console = screen.console;
  const auto max = static_cast<std::size_t>(MaxLen);
  WriteAt(console, Text, X, Y);
  console.WriteText(Dots(MaxLen - static_cast<int>(Text.size())));
  std::size_t Pos = 0;
  bool first_key = true;
  bool ended = false;

  while (!ended) {
    console.MoveCursor(X + static_cast<int>(Pos), Y);
    const std::uint8_t key = ReadEditKey(console, !small_letters);
    if (key >= 32 && key <= 126) {
      if (Pos >= max || !Allowed(allowed, key)) {
        Beep(console);
      } else {
        if (first_key) {
          const bool had_text = !Text.empty();
          Text.erase(0, max);
          if (had_text) {
            // Typing at once replaces the old text: show the field empty.
            console.WriteText(Dots(MaxLen));
            console.MoveCursor(X + static_cast<int>(Pos), Y);
          }
        }
        // A full field drops its last character to make room: with 5 cells, "ABCDE" and X typed at
        // Pos 2 give "ABXCD".
        if (Text.size() == max) Text.pop_back();
        ++Pos;
        Text.insert(Pos - 1, 1, static_cast<char>(key));
        console.WriteText(std::string_view(Text).substr(Pos - 1, max));
      }
    } else {
      switch (key) {
        case EditKeyCode(ScanCode::kHome):
        case kKeyCtrlA: Pos = 0; break;
        case EditKeyCode(ScanCode::kEnd):
        case kKeyCtrlF: Pos = Text.size(); break;
        case EditKeyCode(ScanCode::kLeft):
        case kKeyCtrlS:
          if (Pos > 0) --Pos;
          break;
        case EditKeyCode(ScanCode::kRight):
        case kKeyCtrlD:
          if (Pos < Text.size()) ++Pos;
          break;
        case EditKeyCode(ScanCode::kDel):
        case kKeyCtrlG:
          if (Pos < Text.size()) {
            Text.erase(Pos, 1);
            console.WriteText(std::string_view(Text).substr(Pos, max));
            console.WriteText(".");
          }
          break;
        case kKeyBackspace:
          if (Pos > 0) {
            Text.erase(Pos - 1, 1);
            console.WriteText("\x08");
            console.WriteText(std::string_view(Text).substr(Pos - 1, max));
            // The dot covers the cell the shortened text no longer reaches: deleting B from "ABCD"
            // writes "CD." from B's cell.
            console.WriteText(".");
            --Pos;
          }
          break;
        case EditKeyCode(ScanCode::kF4):
          Text.clear();
          console.MoveCursor(X, Y);
          console.WriteText(Dots(MaxLen));
          Pos = 0;
          break;
        case kKeyEnter:
          screen.EntryStatus = static_cast<std::int16_t>(screen.EntryStatus + 1);
          ended = true;
          break;
        case kKeyEsc:
          screen.EntryStatus = EntryCancelled;
          ended = true;
          break;
        default: Beep(console);
      }
    }
    // Any first key, even a cursor key or a refused one, ends the chance to replace the old text.
    first_key = false;
  }

  // The field ends the same way after Enter and Esc.
  Pos = Text.size();
  console.MoveCursor(X + static_cast<int>(Pos), Y);
  if (MaxLen > static_cast<int>(Pos)) console.WriteText(std::string(max - Pos, ' '));
  if (screen.NumericMode) {
    Text = StripLeadingZeros(Text);
    // Blanking comes first, as "70" written over "0070" would show "7070".
    console.MoveCursor(X, Y);
    console.WriteText(std::string(13, ' '));
    WriteAt(console, Text, X, Y);
  }
}

}  // namespace sw
