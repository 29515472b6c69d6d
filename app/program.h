#pragma once
// What ties the program together: the screen, the printer channel with its
// off-line notice, the kind of printer, and the label name of the job being
// run. Built once in main (or by a test around a scripted console and port)
// and handed down; each part below gets only its own slice.

#include <string>

#include "channel/printer_channel.h"
#include "label/label_setup.h"
#include "label/dot_matrix_tracker.h"
#include "printer_port/printer_port.h"
#include "terminal/console.h"
#include "ui/off_line_notice.h"
#include "ui/screen.h"

namespace sw {

struct Program {
  // Until the menu knows the run's setup, the printer's commands are
  // followed without a label grid.
  Program(Console& console, PrinterPort& port) : screen(console), notice(screen), printer(port, notice) {
    printer.FollowCommands(std::make_unique<DotMatrixTracker>());
  }

  Screen screen;
  OffLineNotice notice;
  PrinterChannel printer;
  // What the labels are laid out for, chosen once before the menu starts.
  LabelSetup label_setup;
  // The name printed centred on top of every label of a job (up to 24).
  std::string LabelName;
};

}  // namespace sw
