/*
 * Draws the frame and title that open a job and prints the abort message; WriteDirect counts rows
 * from 0, so its 3 is row 4.
 */
#include "jobs/job_screen.h"

#include <cstdint>

#include "terminal/pc_colours.h"
#include "ui/screen_primitives.h"

namespace sw {

void DrawJobTitleScreen(Screen& screen, int title_column) {
  screen.FrameAttr = pc::Attr(pc::kCyan, pc::kBlack);
  DrawJobFrame(screen);
  WriteDirect(screen.console, title_column, 3, FrameTitleAttr(screen), "PRINTING BARCODE LABELS ");
}

void WriteAbortedMessage(Console& console) {
  console.MoveCursor(25, 12);
  console.WriteText("PRINTING OF BARCODE LABELS ABORTED");
}

}  // namespace sw
