// stripewright-preview: draws a captured printer stream as the paper would
// look, so labels can be checked before any stock is used.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "preview/paper_renderer.h"
#include "preview/preview_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status =
      sw::preview::RunPreview(args, STDIN_FILENO, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  sw::preview::ReleaseFontCaches();
  return status;
}
