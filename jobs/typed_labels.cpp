#include "jobs/typed_labels.h"

#include <algorithm>
#include <vector>

#include "jobs/job_output.h"
#include "jobs/label_job.h"
#include "jobs/job_screen.h"
#include "jobs/printing_screen.h"
#include "label/code39.h"
#include "label/code39_symbology.h"
#include "label/printer_language.h"
#include "ui/error_box.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

void DrawEntryScreen(Screen& screen) {
  Console& console = screen.console;
  console.ClearScreen();
  DrawJobTitleScreen(screen, 29);
  const std::uint8_t highlight = FrameTitleAttr(screen);
  WriteAt(console, "ENTER      TO START PRINTING LABELS ENTERED", 19, 7);
  WriteDirect(console, 24, 6, highlight, "QUIT");
  WriteAt(console, "(A MAXIMUM OF 50 LABELS CAN BE ENTERED)", 21, 8);
}

// Fills slots until QUIT or the 50th; returns how many slots to print from
// (the list still ends at its first empty slot). QUIT as the first entry
// gives 0: nothing is printed.
bool EqualsQuit(std::string_view text) {
  constexpr std::string_view kQuit = "QUIT";
  if (text.size() != kQuit.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != kQuit[i]) return false;
  }
  return true;
}

// With full ASCII the field takes every printable character, small letters
// as typed; otherwise the 43 a Code 39 symbol carries. Another symbology's
// field takes the printable characters it carries, as typed.
// The field is no longer than what the bars of a label can carry (less
// than 28 characters on a thermal printer's narrow label).
int EnterTexts(Screen& screen, LabelList& slots, const LabelSetup& setup) {
  const Code39Options& code39 = setup.code39;
  const bool code39_symbol = setup.symbology == &Code39Symbology();
  const std::size_t carried = LanguageFor(setup.kind).LongestText(setup);
  const std::size_t longest = code39.check_digit == CheckDigit::kNone ? carried : carried - std::min<std::size_t>(carried, 1);
  // The field counts typed characters, which only Code 39 puts one to a
  // symbol character; another symbology's fit is asked of the whole text.
  // A QR code's field holds what fits the label whatever is typed.
  const bool counted = code39_symbol || setup.symbology->IsMatrix();
  const auto field = static_cast<int>(std::min<std::size_t>(kBarcodeTextMax, counted ? longest : kBarcodeTextMax));
  const bool small_letters = code39.full_ascii || !code39_symbol;
  CharFilter allowed = nullptr;
  if (!code39_symbol) {
    allowed = [&setup](std::uint8_t c) { return setup.symbology->TakesCharacter(c, setup); };
  } else if (!code39.full_ascii) {
    allowed = IsCode39DataChar;
  }
  for (int index = 0; index < kLabelSlots; ++index) {
    WriteAt(screen.console, "ENTER BAR CODE TO PRINT: ", 22, 13);
    // Enter and Esc both end the field; the job goes on the same way.
    EditText(screen, slots[index], field, 47, 13, allowed, small_letters);
    // With small letters kept, quit ends the list in either case, as it
    // does when the field makes it capitals.
    if (slots[index] == "QUIT" || (small_letters && EqualsQuit(slots[index]))) {
      if (index == 0) return 0;
      slots[index].clear();
      return index;
    }
    // A text the symbology cannot carry whole (a GS1 text's identifiers) is
    // refused before anything prints, and typed again.
    // An empty entry after the first ends the list and is never printed.
    const bool ends_list = index > 0 && slots[index].empty();
    if (!code39_symbol && !ends_list && !setup.symbology->Fault(slots[index], setup).empty()) {
      ShowErrorBox(screen, "CANNOT BE PRINTED IN " + std::string(setup.symbology->Title()));
      DrawEntryScreen(screen);
      slots[index].clear();
      --index;
      continue;
    }
    // A text whose symbol needs more than the label holds (full ASCII's
    // pairs) is refused before anything prints, and typed again: the fit
    // the command line and the server ask too.
    if (!slots[index].empty() && !LabelFitFault(slots[index], setup).empty()) {
      ShowErrorBox(screen, "TOO LONG FOR THE LABEL");
      DrawEntryScreen(screen);
      slots[index].clear();
      --index;
    }
  }
  return kLabelSlots;
}

}  // namespace

void RunTypedLabels(Screen& screen, PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name) {
  // A label too small for any QR code takes no text at all.
  if (setup.symbology->IsMatrix() && LanguageFor(setup.kind).LongestText(setup) == 0) {
    ShowErrorBox(screen, "LABEL TOO SMALL");
    return;
  }
  DrawEntryScreen(screen);
  LabelList slots;
  const int entered = EnterTexts(screen, slots, setup);
  if (entered == 0) return;
  printer.TitleJob(JobTitle(label_name, LabelCount(static_cast<std::uint64_t>(entered))));
  // The list ends at its first empty slot after the first.
  int count = 1;
  while (count < entered && !slots[count].empty()) ++count;
  LabelJob job;
  job.kind = LabelRunKind::kTyped;
  job.name = std::string(label_name);
  job.texts.assign(slots.begin(), slots.begin() + count);
  job.setup = setup;
  // A row of labels at a time, left to right, through the one runner of
  // label rows; the keyboard is looked at before each row.
  PrintLabelRows(printer, job,
                 {.started =
                      [&] {
                        SetCursorShape(screen.console, HiddenCursor);
                        screen.console.ClearScreen();
                      },
                  .before_row =
                      [&](std::uint64_t, std::uint64_t, std::string_view text) {
                        ShowPrintingLabel(screen, text);
                        return GoOnPrinting(screen, printer);
                      },
                  .ask_after_give_up = true});
}

}  // namespace sw
