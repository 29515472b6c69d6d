// The label-list reader on arbitrary bytes: either every non-empty line as
// a printable text, or one message that is a single line, names the list and
// holds nothing a terminal would take as a command. The first byte chooses a
// small label limit, so that the limit is reached too.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lists/label_list.h"
#include "system/outside_text.h"
#include "label/code39.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// True when every character of `text` shows as itself: no control byte,
// nothing that is not UTF-8.
bool AllVisible(std::string_view text) { return sw::ShowText(text) == text; }

// The lines the list should give, made the plain way: split on LF, one CR
// dropped at the end, blank ones left out, small letters made capitals.
std::vector<std::string> ExpectedTexts(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string> texts;
  std::string line;
  const auto end_line = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) texts.push_back(line);
    line.clear();
  };
  for (const char byte : bytes) {
    if (byte == '\n') {
      end_line();
    } else {
      line += byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
    }
  }
  end_line();
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t max_labels = data[0] == 0 ? sw::kDefaultMaxLabels : data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const sw::LabelListResult result = sw::ReadLabelList(bytes, "fuzz.txt", max_labels);
  if (result.error.empty()) {
    Check(!result.texts.empty() && result.texts.size() <= max_labels);
    for (const std::string& text : result.texts) {
      Check(!text.empty() && text.size() <= sw::kMaxLabelText);
      for (const char c : text) Check(sw::IsCode39DataChar(static_cast<std::uint8_t>(c)));
    }
    Check(result.texts == ExpectedTexts(bytes));
  } else {
    Check(result.texts.empty());
    Check(result.error.starts_with("fuzz.txt:"));
    Check(result.error.find('\n') == std::string::npos);
    Check(AllVisible(result.error));
  }

  // The name check and the message text hold to the same rules.
  const std::string name_fault = sw::CheckLabelName(bytes);
  if (name_fault.empty()) {
    Check(bytes.size() <= sw::kMaxLabelName);
    for (const char c : bytes) Check(c >= ' ' && c <= '~');
  } else {
    Check(AllVisible(name_fault));
  }
  const std::string shown = sw::ShowText(bytes);
  Check(AllVisible(shown));
  return 0;
}
