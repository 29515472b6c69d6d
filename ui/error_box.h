#pragma once
// The error box: a beep, a white-on-red pop-up with one message line, and
// any key to close it, after which the screen is as it was.

#include <string_view>

#include "ui/screen.h"

namespace sw {

// Shows "      <message>" on the second line of the box and
// "  PRESS ANY KEY TO CONTINUE" on the fourth; returns after any key.
void ShowErrorBox(Screen& screen, std::string_view message);

}  // namespace sw
