#include "app/startup.h"

#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {

void StartUp(Screen& screen) {
  Console& console = screen.console;
  StartPopups(screen);
  // The printer channel was built with the program and sends nothing yet.
  const int mode = console.CurrentVideoMode();
  console.SetTextAttr(mode == 1 || mode == 3 ? 14 : 15);
  console.SetBreakCheck(false);
  DetectVideo(screen);
  console.SetBackground(0);
  console.ClearScreen();
}

}  // namespace sw
