#include "label_streams.h"

#include "label/label_layout.h"
#include "label/printer_commands.h"

namespace sw::test {

std::string AdvanceBytes() {
  std::string out;
  for (int i = 0; i < 39; ++i) out += kLineEnd;
  return out;
}

std::string LabelBytes(const std::string& name, const std::string& text) {
  std::string out;
  for (const std::string& write : LayOutLabel(name, text)) out += write;
  return out;
}

std::string TypedJobBytes(const std::string& name, const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts)
    out += LabelBytes(name, text) + std::string(kLabelLineSpacing) + AdvanceBytes();
  return out;
}

std::string SeriesJobBytes(const std::string& name, const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += LabelBytes(name, text) + AdvanceBytes();
  return out;
}

}  // namespace sw::test
