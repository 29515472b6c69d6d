#include "app/startup.h"

#include "terminal/pc_colours.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {

void StartUp(Screen& screen) {
  Console& console = screen.console;
  StartPopups(screen);
  // The printer channel was built with the program and sends nothing yet.
  const int mode = console.CurrentVideoMode();
  console.SetTextAttr(mode == 1 || mode == 3 ? pc::kYellow : pc::kWhite);
  DetectVideo(screen);
  console.SetBackground(pc::kBlack);
  console.ClearScreen();
}

}  // namespace sw
