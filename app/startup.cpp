#include "app/startup.h"

#include "app/program.h"
#include "label/printer_channel.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {

void StartUp(Program& p) {
  StartPopups(p);
  OpenPrinterChannel(p);
  const int mode = p.console.CurrentVideoMode();
  p.console.SetTextAttr(mode == 1 || mode == 3 ? 14 : 15);
  p.console.SetBreakCheck(false);
  DetectVideo(p);
  p.console.SetBackground(0);
  p.console.ClearScreen();
}

}  // namespace sw
