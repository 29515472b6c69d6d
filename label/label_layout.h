#pragma once
// The byte stream of one barcode label for an Epson-compatible 9-pin printer:
// a header line with LabelName centred on it, the Code 39 symbol in eight
// passes of 120-dpi graphics, and the human-readable text under the bars.
// All of it is laid out at a line spacing of 2/216 inch and moves the paper
// 138/216 inch; the advance to the next label belongs to the job.

#include <cstddef>
#include <string>
#include <string_view>

namespace sw {

struct Program;

// The spaces in front of every graphics pass and of the human-readable line,
// chosen by the length of the label text (without its asterisks).
std::string LabelMargin(std::size_t text_length);

// ESC "3" 2, LabelName centred in 34 positions, a line end.
void PrintLabelHeader(Program& p);

// Prints one whole label for a text of 0 to 28 characters. The symbol is
// encoded before the first byte goes out; when this returns every byte has
// been handed to the printer port. Leaves the line spacing at 2/216 inch.
void PrintLabel(Program& p, std::string_view text);

}  // namespace sw
