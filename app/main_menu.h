#pragma once
// The main menu: a framed box with four numbered choices and a one-digit
// option field; it runs the chosen job and comes back when the job ends.

#include "app/program.h"

namespace sw {

// Draws the menu box on rows 2 to 20; leaves the cursor hidden and the
// background black.
void DrawMainMenu(Console& console);
// Returns only when the user picks choice 4.
void RunMainMenu(Program& p);

}  // namespace sw
