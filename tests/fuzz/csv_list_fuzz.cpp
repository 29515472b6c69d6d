// The delimited-file reader on arbitrary bytes: either every label it gives
// is one a label holds, with a count of copies in range, or one message
// that is a single line, names the file and holds nothing a terminal would
// take as a command. The first byte chooses the delimiter, the columns, a
// header, full ASCII and a small label limit.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lists/csv_list.h"
#include "label/code39.h"
#include "system/outside_text.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool AllVisible(std::string_view text) { return sw::ShowText(text) == text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  constexpr char kDelimiters[] = {',', ';', '\t', '|'};
  sw::CsvLayout layout;
  layout.delimiter = kDelimiters[choice & 3];
  layout.text = {static_cast<std::size_t>((choice >> 2) & 3) + 1, {}};
  if (choice & 0x10) layout.copies = sw::CsvColumn{1, {}};
  if (choice & 0x20) layout.text = {0, "sku"};
  sw::Code39Options code39;
  code39.full_ascii = (choice & 0x40) != 0;
  if (choice & 0x80) code39.check_digit = sw::CheckDigit::kVisible;
  sw::LabelSetup setup;
  setup.code39 = code39;
  const std::size_t max_labels = data[1] == 0 ? sw::kDefaultMaxLabels : data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  const sw::LabelListResult result = sw::ReadCsvList(bytes, "fuzz.csv", layout, max_labels, setup);
  if (result.error.empty()) {
    Check(!result.texts.empty() && result.texts.size() <= max_labels);
    Check(result.copies.size() == (layout.copies ? result.texts.size() : 0));
    for (const std::uint64_t copies : result.copies) Check(copies >= 1 && copies <= sw::kMostCopies);
    for (const std::string& text : result.texts) {
      Check(!text.empty() && sw::Code39Length(text, code39) <= sw::kMaxLabelText);
      for (const char c : text) Check(sw::CanEncode(static_cast<std::uint8_t>(c), code39));
      // What is encoded is the whole text.
      const sw::Code39Symbol symbol = sw::EncodeCode39(text, code39);
      Check(symbol.SymbolText.size() == sw::Code39Length(text, code39) + 2);
    }
  } else {
    Check(result.texts.empty() && result.copies.empty());
    Check(result.error.starts_with("fuzz.csv"));
    Check(result.error.find('\n') == std::string::npos);
    Check(AllVisible(result.error));
  }
  return 0;
}
