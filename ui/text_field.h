#pragma once
// The one-line text entry field: shows the text and a "." in every free cell,
// edits the text in place, and ends on Enter (EntryStatus + 1) or Esc
// (EntryStatus = EntryCancelled).

#include <cstdint>
#include <string>
#include <string_view>

namespace sw {

struct Program;

// Which printable characters a field takes.
enum class FieldChars {
  Any,            // every printable character, 32 to 126
  Code39Data,     // the 43 Code 39 data characters: 0-9, A-Z, space, - . $ / + %
};

void EditText(Program& p, std::string& Text, int MaxLen, int X, int Y,
              FieldChars allowed = FieldChars::Any);

// The text without its run of leading "0" characters (at most 80 kept).
std::string StripLeadingZeros(std::string_view Source);

}  // namespace sw
