#pragma once
// A TSPL printer's answer to its status question <ESC>!?: one byte whose
// bits say what holds it: 0x01 head open, 0x02 paper jam, 0x04 paper out,
// 0x08 ribbon out, 0x10 paused, 0x20 printing, 0x80 another error. A
// printer that is printing takes the next label into its buffer, so it
// counts as ready; every other bit holds the job with its reason.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "printer_port/status_question.h"

namespace sw {

inline constexpr std::string_view kTsplStatusQuery{"\x1B!?", 3};

struct TsplStatus {
  std::uint8_t bits = 0;

  bool Ready() const { return (bits & ~std::uint8_t{0x20}) == 0; }
  // "paper out", "head open, paused", ...; empty when ready.
  std::string Reason() const;
};

// The status a one-byte answer gives.
TsplStatus ParseTsplStatus(std::uint8_t answer);

class TsplStatusQuestion : public StatusQuestion {
 public:
  std::string_view Question() const override { return kTsplStatusQuery; }
  std::size_t AnswerLength(std::string_view answer) const override { return answer.empty() ? 0 : 1; }
  // Paper out as out of paper, every other fault as off line.
  PortAnswer Read(std::string_view answer) const override;
};

}  // namespace sw
