/*
 * Builds the expected streams in layers, so that a change in the label layout reaches the job
 * streams too. LabelWrites draws a label and has the kind's printer language turn it into writes,
 * LabelBytes joins those, and the two job builders repeat this for each text. The test pattern is
 * spelled out literally and uses none of the layout code.
 */
#include "label_streams.h"

#include "label/label_drawing.h"
#include "label/label_setup.h"
#include "label/label_stock.h"
#include "label/printer_commands.h"
#include "label/printer_language.h"

namespace sw::test {

// Every kind but the 24-pin one gets 39 line ends, the thermal kinds included.
std::string AdvanceBytes(PrinterKind kind) {
  // What is left of the inch at 2 units a line end: (216 - 138) / 2 on a
  // 9-pin printer, (180 - 116) / 2 on a 24-pin one.
  const int line_ends = kind == PrinterKind::kTwentyFourPin ? 32 : 39;
  std::string out;
  for (int i = 0; i < line_ends; ++i) out += kLineEnd;
  return out;
}

std::vector<std::string> LabelWrites(const std::string& name, const std::string& text, PrinterKind kind,
                                     const Code39Options& code39) {
  LabelSetup setup;
  setup.code39 = code39;
  return LanguageFor(kind).Row(setup, {{DrawLabel(name, text, setup)}, 0});
}

std::string LabelBytes(const std::string& name, const std::string& text, PrinterKind kind,
                       const Code39Options& code39) {
  std::string out;
  for (const std::string& write : LabelWrites(name, text, kind, code39)) out += write;
  return out;
}

// The line spacing is sent again after each label, ahead of its advance; this is the only
// difference from SeriesJobBytes.
std::string TypedJobBytes(const std::string& name, const std::vector<std::string>& texts, PrinterKind kind) {
  std::string out;
  for (const std::string& text : texts)
    out += LabelBytes(name, text, kind) + std::string(kLabelLineSpacing) + AdvanceBytes(kind);
  return out;
}

std::string TestPatternPassBytes() {
  std::string pass;
  // A row is 1 + 32 + 2 = 35 bytes, so the pass is 5 * 35 + 2 = 177.
  for (int i = 0; i < 5; ++i) pass += " " + std::string(32, '*') + "\r\n";
  return pass + "\r\n";
}

// Both ends are included and nothing is padded: 9 to 10 gives "9", "10". A `from` above `to` gives
// no texts.
std::vector<std::string> NumberTexts(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(std::to_string(n));
  return out;
}

std::string SeriesJobBytes(const std::string& name, const std::vector<std::string>& texts, PrinterKind kind) {
  std::string out;
  for (const std::string& text : texts) out += LabelBytes(name, text, kind) + AdvanceBytes(kind);
  return out;
}

}  // namespace sw::test
