#pragma once
// The one-line text entry field: shows the text and a "." in every free cell,
// edits the text in place, and ends on Enter (EntryStatus + 1) or Esc
// (EntryStatus = EntryCancelled).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace sw {

// Narrows the printable characters (32 to 126) a field takes; none: all of them.
using CharFilter = std::function<bool(std::uint8_t character)>;

// Letters are taken as capitals unless `small_letters` keeps them as typed.
void EditText(Screen& screen, std::string& Text, int MaxLen, int X, int Y, CharFilter allowed = nullptr,
              bool small_letters = false);

// The text without its run of leading "0" characters (at most 80 kept).
std::string StripLeadingZeros(std::string_view Source);

}  // namespace sw
