#include "jobs/job_screen.h"

#include <cstdint>

#include "ui/screen_primitives.h"

namespace sw {

void DrawJobTitleScreen(Screen& screen, int title_column) {
  screen.FrameAttr = 3;
  DrawJobFrame(screen);
  WriteDirect(screen.console, title_column, 3, static_cast<std::uint8_t>(screen.FrameAttr + 9),
              "PRINTING BARCODE LABELS ");
}

void WriteAbortedMessage(Console& console) {
  console.MoveCursor(25, 12);
  console.WriteText("PRINTING OF BARCODE LABELS ABORTED");
}

}  // namespace sw
