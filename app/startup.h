#pragma once
// Start-up, after the console is up and working memory is reserved: the
// pop-up stack, the starting colours, Ctrl-Break off, the video check and a
// black screen, ready for the main menu.

#include "ui/screen.h"

namespace sw {

// Working memory the program reserves at start and holds until the end.
inline constexpr unsigned kWorkingMemoryBytes = 67074;

void StartUp(Screen& screen);

}  // namespace sw
