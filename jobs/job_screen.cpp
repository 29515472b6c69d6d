#include "jobs/job_screen.h"

#include <cstdint>

#include "app/program.h"
#include "ui/screen_primitives.h"

namespace sw {

void DrawJobTitleScreen(Program& p, int title_column) {
  p.FrameAttr = 3;
  DrawJobFrame(p);
  WriteDirect(p, title_column, 3, static_cast<std::uint8_t>(p.FrameAttr + 9), "PRINTING BARCODE LABELS ");
}

void WriteAbortedMessage(Program& p) {
  p.console.MoveCursor(25, 12);
  p.console.WriteText("PRINTING OF BARCODE LABELS ABORTED");
}

}  // namespace sw
