#include "label/zpl_qr.h"

#include <algorithm>

#include "label/label_stock.h"
#include "label/zpl_format.h"

namespace sw {
namespace {

// The smallest module a worn head still draws clear of its neighbours and
// a handheld imager reads from a hand's breadth away.
constexpr std::int64_t kSmallestModuleNm = 330'000;
// ^BQ magnifies 1 to 10 times.
constexpr int kLargestMagnification = 10;

}  // namespace

int ZplQrModuleDots(int dpi) {
  const auto dots = static_cast<int>((kSmallestModuleNm * dpi + kNanometresPerInch - 1) / kNanometresPerInch);
  return std::clamp(dots, 1, kLargestMagnification);
}

std::string ZplQrField(std::int64_t x, std::int64_t y, int module_dots, QrLevel level, std::string_view text) {
  std::string field = "^FO" + std::to_string(x) + "," + std::to_string(y);
  field += "^BQN,2," + std::to_string(module_dots);
  field += "^FH^FD";
  field += QrLevelLetter(level);
  field += "A," + ZplFieldText(text) + "^FS";
  return field;
}

}  // namespace sw
