#pragma once
// What the typed-label and series jobs share while they print: the screen
// that names the label being printed, the once-a-label look at the keyboard
// for Esc with its STOP NOW question, and the advance to the next label.

#include <string_view>

namespace sw {

struct Program;

// "PRINTING ..." with the label's text on row 12 and the Esc legend on row 14.
void ShowPrintingLabel(Program& p, std::string_view text);
// Polls the keyboard once. Returns false when the job is to stop before this
// label (STOP NOW answered Y, or the printer given up at its off-line
// notice); the abort message is then on the screen.
bool GoOnPrinting(Program& p);
// 39 line ends at the label spacing of 2/216 inch: 78/216 inch.
void AdvanceToNextLabel(Program& p);

}  // namespace sw
