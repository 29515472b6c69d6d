#include "label_streams.h"

#include "label/label_layout.h"
#include "program_fixture.h"

namespace sw::test {
std::string AdvanceBytes() {
  std::string out;
  for (int i = 0; i < 39; ++i) out += "\r\n";
  return out;
}

std::string LabelBytes(const std::string& name, const std::string& text) {
  ScriptedProgram sp;
  sp.program.LabelName = name;
  PrintLabel(sp.program, text);
  return sp.Printed();
}

std::string TypedJobBytes(const std::string& name, const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += LabelBytes(name, text) + "\x1b\x33\x02" + AdvanceBytes();
  return out;
}

std::string SeriesJobBytes(const std::string& name, const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += LabelBytes(name, text) + AdvanceBytes();
  return out;
}

}  // namespace sw::test
