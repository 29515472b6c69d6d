/*
 * Captures the bar's output in a string stream and checks the exact characters drawn, the number
 * of redraws and the final wipe, then that a disabled bar writes nothing.
 */
#include "preview/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sw::preview {
namespace {

TEST(ProgressBar, RedrawsInPlaceOnlyWhenThePercentageChangesAndWipesItself) {
  std::ostringstream out;
  {
    // The inner block matters: Finish is not called here, so the wipe checked below comes from the
    // bar's destructor, which must run before the stream is read.
    ProgressBar bar(out, true);
    bar.Update(1, 400);  // 0 %
    bar.Update(2, 400);  // still 0 %
    bar.Update(200, 400);
    bar.Update(400, 400);
  }
  const std::string text = out.str();
  EXPECT_EQ(text.find("rendering [........................................] 0%"), 1u);
  EXPECT_NE(text.find("[####################....................] 50%"), std::string::npos);
  EXPECT_NE(text.find("] 100%"), std::string::npos);
  std::size_t redraws = 0;
  for (std::size_t at = text.find("rendering"); at != std::string::npos; at = text.find("rendering", at + 1))
    ++redraws;
  // Four updates give 0, 0, 50 and 100 %, so the repeated 0 adds no redraw.
  EXPECT_EQ(redraws, 3u);
  // The wipe: back to the start, blanks over the bar, back again.
  EXPECT_EQ(text.substr(text.rfind("\r", text.size() - 2)), "\r" + std::string(57, ' ') + "\r");
}

TEST(ProgressBar, DrawsNothingWhenNotEnabled) {
  std::ostringstream out;
  {
    ProgressBar bar(out, false);
    bar.Update(1, 2);
    bar.Finish();
  }
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace sw::preview
