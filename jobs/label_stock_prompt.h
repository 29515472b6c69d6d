#pragma once
// The prompt every job starts with: load one-across mailing labels, then
// Space (go on, with the printer readiness check) or Esc (cancel). The
// outcome is left in EntryStatus and the channel's PrinterAborted.

#include "channel/printer_channel.h"
#include "ui/screen.h"

namespace sw {

void PromptLabelStock(Screen& screen, PrinterChannel& printer);

}  // namespace sw
