#pragma once
// What the typed-label and series jobs share while they print: the screen
// that names the label being printed, and the once-a-label look at the
// keyboard for Esc with its STOP NOW question.

#include <string_view>

#include "channel/printer_channel.h"
#include "ui/screen.h"

namespace sw {

// "PRINTING ..." with the label's text on row 12 and the Esc legend on row 14.
void ShowPrintingLabel(const Screen& screen, std::string_view text);
// Polls the keyboard once. Returns false when the job is to stop before this
// label (STOP NOW answered Y, or the printer given up at its off-line
// notice); the abort message is then on the screen.
bool GoOnPrinting(Screen& screen, const PrinterChannel& printer);

}  // namespace sw
