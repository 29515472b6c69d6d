// stripewright-preview: draws a captured printer stream as the paper would
// look, so labels can be checked before any stock is used.

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "preview/paper_renderer.h"
#include "preview/preview_command.h"
#include "profiles/printer_profiles.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The same printers.conf as stripewright's (STRIPEWRIGHT_MACHINE_CONFIG
  // in the tests only).
  const sw::PrinterProfiles profiles = sw::ReadPrinterProfiles(sw::FindProfileFiles(
      std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("STRIPEWRIGHT_MACHINE_CONFIG")));
  const int status = sw::preview::RunPreview(args, STDIN_FILENO, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                             profiles, std::getenv("STRIPEWRIGHT_PROFILE"));
  sw::preview::ReleaseFontCaches();
  return status;
}
