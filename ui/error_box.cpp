/*
 * Shows one message in a pop-up and blocks until a key is pressed, relying on OpenPopup and
 * ClosePopup to save and restore what lies beneath.
 */
#include "ui/error_box.h"

#include <string>

#include "terminal/pc_colours.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {

void ShowErrorBox(Screen& screen, std::string_view message) {
  Console& console = screen.console;
  Beep(console);
  OpenPopup(screen, {.X1 = 25,
                     .Y1 = 8,
                     .X2 = 55,
                     .Y2 = 14,
                     .Foreground = pc::kWhite,
                     .Background = pc::kRed,
                     .FrameStyle = 2,
                     .Title = " ERROR "});
  ShowCursor(console, false);
  console.WriteText("\r\n");
  // Inside the frame are 55 - 25 - 1 = 29 cells, which leaves 23 for the message after the six
  // spaces.
  console.WriteText("      " + std::string(message));
  console.WriteText("\r\n");
  console.WriteText("\r\n");
  console.WriteText("  PRESS ANY KEY TO CONTINUE");
  WaitAnyKey(console);
  ClosePopup(screen);
}

}  // namespace sw
