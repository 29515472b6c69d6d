#include "jobs/label_stock_prompt.h"

#include <algorithm>
#include <string>

#include "jobs/job_screen.h"
#include "label/stock_lengths.h"
#include "terminal/pc_keys.h"
#include "terminal/screen_model.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

constexpr int kStockRow = 13;
// Under the prompt's text, or further left for a stock described at length.
constexpr int kStockColumn = 15;

// The line that names a stock other than the standard one, and where it
// starts; empty for the standard stock.
struct StockLine {
  std::string text;
  int column = kStockColumn;
};

StockLine StockLineFor(const LabelStock& stock) {
  if (stock == LabelStock{}) return {};
  constexpr std::size_t kWidest = kScreenColumns - 2;
  StockLine line{"LABEL STOCK: " + StockText(stock)};
  if (line.text.size() > kWidest) line.text = line.text.substr(0, kWidest - 3) + "...";
  line.column = std::min(kStockColumn, kScreenColumns - static_cast<int>(line.text.size()));
  return line;
}

// The job is not going to run: say so on the status bar and wait for any key.
void ShowAbortScreen(Screen& screen) {
  Console& console = screen.console;
  console.ClearScreen();
  SetCursorShape(console, HiddenCursor);
  ShowStatusBar(screen);
  WriteAbortedMessage(console);
  WriteAt(console, "PRESS SPACE BAR TO CONTIUE", 26, 24);
  NormalColours(console);
  WaitAnyKey(console);
  SetCursorShape(console, NormalCursor);
}

}  // namespace

void PromptLabelStock(Screen& screen, PrinterChannel& printer, const LabelStock& stock) {
  Console& console = screen.console;
  console.ClearScreen();
  ShowStatusBar(screen);
  SetCursorShape(console, HiddenCursor);
  console.MoveCursor(15, 12);
  console.WriteText("PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER");
  const StockLine stock_line = StockLineFor(stock);
  if (!stock_line.text.empty()) {
    console.MoveCursor(stock_line.column, kStockRow);
    console.WriteText(stock_line.text);
  }
  console.MoveCursor(20, 24);
  console.WriteText("PRESS SPACE BAR TO CONTINUE OR ESC TO CANCEL");
  NormalColours(console);
  std::uint8_t key = 0;
  do {
    key = ReadCommandKey(console);
  } while (key != kKeyEsc && key != kKeySpace);
  SetCursorShape(console, NormalCursor);
  if (key == kKeyEsc) {
    ShowAbortScreen(screen);
    screen.EntryStatus = EntryCancelled;
    return;
  }
  ClearLineFrom(console, 15, 12);
  if (!stock_line.text.empty()) ClearLineFrom(console, stock_line.column, kStockRow);
  ClearLineFrom(console, 10, 24);
  printer.CheckPrinterReady();
  if (printer.PrinterAborted()) ShowAbortScreen(screen);
}

}  // namespace sw
