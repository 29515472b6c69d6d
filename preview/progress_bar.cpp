/*
 * Redraws one line over itself while a picture is drawn and blanks it at the end; percent_ and
 * shown_ remember between calls what the terminal shows.
 */
#include "preview/progress_bar.h"

#include <string>

namespace sw::preview {
namespace {

constexpr int kBarWidth = 40;
constexpr const char* kLabel = "rendering ";

}  // namespace

void ProgressBar::Update(int done, int total) {
  if (!enabled_ || total <= 0) return;
  // The long long factor keeps 100 × done from overflowing an int.
  const int percent = static_cast<int>(100LL * done / total);
  if (percent == percent_) return;
  percent_ = percent;
  // Rounds down: 37 percent fills 40 × 37 / 100 = 14 places.
  const int filled = kBarWidth * percent / 100;
  out_ << '\r' << kLabel << '[' << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent << '%'
       << std::flush;
  shown_ = true;
}

void ProgressBar::Finish() {
  if (!shown_) return;
  // Label, bar in brackets, a space and up to "100%".
  const std::size_t width = std::string(kLabel).size() + kBarWidth + 2 + 1 + 4;
  out_ << '\r' << std::string(width, ' ') << '\r' << std::flush;
  shown_ = false;
}

}  // namespace sw::preview
