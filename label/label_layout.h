#pragma once
// One barcode label on one-across one-inch stock, as the writes a printer
// of the kind is sent: the label drawn (label/label_drawing.h) and put in
// the kind's language (label/printer_language.h). Both kinds put every
// part at the same place on the label and leave the line spacing at 2 of
// the printer's units; the advance to the next label belongs to the job.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "channel/printer_channel.h"
#include "label/code39_options.h"
#include "label/label_drawing.h"
#include "label/printer_kind.h"

namespace sw {

// ESC "3" 2, the name centred in 34 positions, a line end.
std::string LabelHeader(std::string_view label_name);

// The label for a name of up to 24 characters and a text that needs at most
// 28 Code 39 characters in the variant `code39` asks for, as
// the writes that print it on a printer of the kind: one element per write
// operation of the channel, in order, each ending in its line end and
// holding only whole commands. A job stops, and the channel sends what it
// holds, only between them.
// 9-pin: eight passes of ESC "L", 138/216 inch of paper in all.
// 24-pin: four passes of ESC "*" 40 drawing the same bars, 116/180 inch.
std::vector<std::string> LayOutLabel(PrinterKind kind, std::string_view label_name, std::string_view text,
                                     const Code39Options& code39 = {});

// The line ends, at the 2-unit spacing a label leaves, that take the paper
// from the end of a label to the top of the next, so that the label and
// its advance move exactly one inch: 39 on a 9-pin printer (78/216 inch),
// 32 on a 24-pin one (64/180 inch).
int AdvanceLineEnds(PrinterKind kind);

// Prints one whole label: the symbol is encoded before the first byte goes
// out; when this returns every byte has been handed to the printer port.
// Leaves the line spacing at 2/216 inch (2/180 on a 24-pin printer).
void PrintLabel(PrinterChannel& printer, PrinterKind kind, std::string_view label_name,
                std::string_view text, const Code39Options& code39 = {});

}  // namespace sw
