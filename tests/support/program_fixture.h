#pragma once
// A whole program around a scripted console and a scripted port, started up
// as main starts it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/startup.h"
#include "label/dot_matrix_tracker.h"
#include "terminal/console.h"
#include "scripted_console.h"
#include "scripted_port.h"

namespace sw::test {

struct ScriptedProgram {
  explicit ScriptedProgram(bool has_colours = true)
      : backend(has_colours), console(backend), program(console, port) {
    StartUp(program.screen);
    // A job run without the menu follows ESC/P, without a label grid
    // until the test gives one.
    printer.FollowCommands(std::make_unique<DotMatrixTracker>());
  }
  const ScreenModel& Screen() const { return console.Model(); }
  std::string Printed() const { return std::string(port.bytes.begin(), port.bytes.end()); }

  // Members are built in this order: console takes backend, and program takes console and port, so
  // each must follow what it uses.
  ScriptedConsole backend;
  Console console;
  ScriptedPort port;
  Program program;
  sw::Screen& screen = program.screen;
  PrinterChannel& printer = program.printer;
};

class ProgramTest : public ::testing::Test {
 protected:
  // Must stay first, since the references below bind to its members.
  ScriptedProgram sp;
  ScriptedConsole& backend = sp.backend;
  Console& console = sp.console;
  ScriptedPort& port = sp.port;
  Program& p = sp.program;
  Screen& screen = sp.screen;
  PrinterChannel& printer = sp.printer;
};

}  // namespace sw::test
