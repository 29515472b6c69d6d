#pragma once
// Pieces the job screens share: the framed screen with the job's title, and
// the message that a job was stopped.

#include "ui/screen.h"

namespace sw {

// Sets FrameAttr to cyan on black, clears the screen and draws the job frame
// with "PRINTING BARCODE LABELS " on row 4 in light red from the 0-based
// column given (the series job puts it one column further right).
void DrawJobTitleScreen(Screen& screen, int title_column);
// "PRINTING OF BARCODE LABELS ABORTED" at column 25 of row 12, in TextAttr.
void WriteAbortedMessage(Console& console);

}  // namespace sw
