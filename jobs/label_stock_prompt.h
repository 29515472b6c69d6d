#pragma once
// The prompt every job starts with: load one-across mailing labels, then
// Space (go on, with the printer readiness check) or Esc (cancel). The
// outcome is left in EntryStatus and PrinterAborted.

namespace sw {

struct Program;

void PromptLabelStock(Program& p);

}  // namespace sw
