#pragma once
// Reads the EPL2 the program sends to a desktop thermal label printer, as
// the printer would: every form (N ... P1) becomes a drawing of its text,
// bars and boxes in the head's dots, the same drawing the ZPL reader makes
// so that one renderer draws both. Only the commands the program sends
// are known; any other is refused with its byte offset. A line the printer
// could not read (a command a give-up cut and its line end finished) only
// spoils the form it stands in: a form that N replaces before its P never
// prints, so it is skipped; one that is printed is refused.

#include <string_view>

#include "preview/zpl_reader.h"

namespace sw::preview {

// Reads the stream for a head of `dpi` dots per inch, each form's size
// bounded as the ZPL reader's are.
ZplReading ReadEpl(std::string_view stream, int dpi);

}  // namespace sw::preview
