#include "ui/error_box.h"

#include <string>

#include "app/program.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {

void ShowErrorBox(Program& p, std::string_view message) {
  Beep(p);
  OpenPopup(p, 25, 8, 55, 14, 15, 4, 2, " ERROR ");
  ShowCursor(p, false);
  p.console.WriteText("\r\n");
  p.console.WriteText("      " + std::string(message));
  p.console.WriteText("\r\n");
  p.console.WriteText("\r\n");
  p.console.WriteText("  PRESS ANY KEY TO CONTINUE");
  WaitAnyKey(p);
  ClosePopup(p);
}

}  // namespace sw
