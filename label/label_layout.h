#pragma once
// The byte stream of one barcode label for an Epson-compatible 9-pin printer:
// a header line with the label name centred on it, the Code 39 symbol in
// eight passes of 120-dpi graphics, and the human-readable text under the
// bars. All of it is laid out at a line spacing of 2/216 inch and moves the
// paper 138/216 inch; the advance to the next label belongs to the job.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "label/printer_channel.h"

namespace sw {

// The spaces in front of every graphics pass and of the human-readable line,
// chosen by the length of the label text (without its asterisks).
std::string LabelMargin(std::size_t text_length);

// ESC "3" 2, the name centred in 34 positions, a line end.
std::string LabelHeader(std::string_view label_name);

// The label for a name of up to 24 characters and a text of 0 to 28, as
// the writes that print it: one element per write operation of the
// channel, in order, each ending in its line end. A job stops, and the
// channel sends what it holds, only between them.
std::vector<std::string> LayOutLabel(std::string_view label_name, std::string_view text);

// Prints one whole label: the symbol is encoded before the first byte goes
// out; when this returns every byte has been handed to the printer port.
// Leaves the line spacing at 2/216 inch.
void PrintLabel(PrinterChannel& printer, std::string_view label_name, std::string_view text);

}  // namespace sw
