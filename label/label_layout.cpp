/*
 * Prints a single label on default stock: DrawLabel places the parts, the kind's language turns
 * them into writes, and PrintLabel sends these in order.
 */
#include "label/label_layout.h"

#include "label/printer_commands.h"
#include "label/printer_language.h"

namespace sw {

std::string LabelHeader(std::string_view label_name) {
  // The text can be empty because the name's place does not depend on it.
  const DrawnText name = DrawLabel(label_name, {}).name;
  std::string line(kLabelLineSpacing);
  // x was made from whole character widths, so the division gives back the exact number of spaces.
  line.append(static_cast<std::size_t>(name.x / kCharacterWidth), ' ');
  line += name.text;
  line += kLineEnd;
  return line;
}

std::vector<std::string> LayOutLabel(PrinterKind kind, std::string_view label_name, std::string_view text,
                                     const Code39Options& code39) {
  LabelSetup setup;
  setup.code39 = code39;
  return LanguageFor(kind).Row(LabelStock{}, {{DrawLabel(label_name, text, setup)}, 0});
}

int AdvanceLineEnds(PrinterKind kind) {
  const PrinterLanguage& language = LanguageFor(kind);
  // Each line end moves 2 steps: (216 - 138) / 2 = 39 for the 9-pin printer.
  return (language.PaperStepsPerInch() - language.LabelSteps()) / 2;
}

void PrintLabel(PrinterChannel& printer, PrinterKind kind, std::string_view label_name,
                std::string_view text, const Code39Options& code39) {
  for (const std::string& write : LayOutLabel(kind, label_name, text, code39)) printer.Write(write);
}

}  // namespace sw
