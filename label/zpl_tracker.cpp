/*
 * Follows the ZPL stream byte by byte so that a stream cut off anywhere can be closed. Take
 * updates the naming and format state, and Completion reads that state without changing it.
 */
#include "label/zpl_tracker.h"

#include <string_view>

#include "label/zpl_format.h"

namespace sw {

void ZplTracker::Take(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  if (c == '^' || c == '~') {
    prefix_ = c;
    named_ = 0;
    return;
  }
  if (prefix_ == 0) return;
  // named_ is 0 or 1 here, so the write stays inside name_; the second letter clears the prefix,
  // and parameters are skipped until the next ^ or ~.
  name_[named_++] = c;
  if (named_ < 2) return;
  const std::string_view name(name_, 2);
  if (prefix_ == '^' && name == "XA") format_open_ = true;
  if ((prefix_ == '^' && name == "XZ") || (prefix_ == '~' && name == "JX")) format_open_ = false;
  prefix_ = 0;
  named_ = 0;
}

std::string ZplTracker::Completion() const {
  std::string bytes;
  if (prefix_ != 0 && named_ == 0) {
    // A lone prefix: ^FS ends no field and does nothing more; ~ with JX is
    // the cancel itself.
    if (prefix_ == '~') return "JX";
    bytes = "FS";
  } else if (prefix_ != 0) {
    const std::string begun{prefix_, name_[0]};
    bytes = std::string(ZplHarmlessSecondLetter(begun));
    if (begun == "~J") return bytes;
  } else if (!format_open_) {
    return {};
  }
  return bytes + std::string(kZplCancelPartialFormat);
}

}  // namespace sw
