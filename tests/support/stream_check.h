#pragma once
// Checks a whole printer stream the program sent during a session: it must
// be made only of test-pattern passes, line-spacing resets and whole labels,
// each label exactly what the label layout prints for its name and text,
// followed by the advance to the next label.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "label/printer_kind.h"

namespace sw::test {

struct StreamLabel {
  std::string name;
  std::string text;
  bool whole = true;  // false only for the last label before a give-up
};

struct StreamCheck {
  std::vector<StreamLabel> labels;
  int test_patterns = 0;
  std::vector<std::string> problems;  // empty when the stream is well formed
};

// `cuts` are the offsets in the stream where the user gave the printer up;
// what was being printed then may end there unfinished. The labels are those
// the layout makes for a printer of `kind`.
StreamCheck CheckSessionStream(const std::vector<std::uint8_t>& stream, const std::vector<std::size_t>& cuts,
                               PrinterKind kind = PrinterKind::kNinePin);

}  // namespace sw::test
