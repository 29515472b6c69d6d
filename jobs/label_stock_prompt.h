#pragma once
// The prompt every job starts with: load one-across mailing labels, then
// Space (go on, with the printer readiness check) or Esc (cancel). The
// outcome is left in EntryStatus and the channel's PrinterAborted.

#include "channel/printer_channel.h"
#include "label/label_stock.h"
#include "ui/screen.h"

namespace sw {

// A stock other than the standard one (3.5 x 1 in labels, one across) is
// named on the line under the prompt, so that the stock the job is laid
// out for is the one loaded.
void PromptLabelStock(Screen& screen, PrinterChannel& printer, const LabelStock& stock);

}  // namespace sw
