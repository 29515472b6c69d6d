// Cutting the paper into one-inch labels.

#include "preview/label_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::preview {
namespace {

TEST(LabelSheet, EverythingGoesToTheInchItsGridPointIsOnRelativeToThatLabel) {
  Paper paper;
  paper.dots = {{10, 0}, {11, 215}, {12, 216}, {13, 500}};
  paper.text = {{24, 300, "LOWER"}, {0, 216, "B"}, {60, 216, "A"}, {0, 0, "FIRST"}};
  paper.feed = 3 * 216;

  const std::vector<LabelSheet> labels = SplitIntoLabels(paper);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1].top, 216);
  EXPECT_EQ(labels[0].dots, (std::vector<Dot>{{10, 0}, {11, 215}}));
  EXPECT_EQ(labels[1].dots, (std::vector<Dot>{{12, 0}}));
  EXPECT_EQ(labels[2].dots, (std::vector<Dot>{{13, 500 - 432}}));
  EXPECT_EQ(LineTexts(labels[0]), (std::vector<std::string>{"FIRST"}));
  // Top to bottom, then left to right, whatever the order printed.
  EXPECT_EQ(LineTexts(labels[1]), (std::vector<std::string>{"B", "A", "LOWER"}));
  EXPECT_EQ(labels[1].lines[2], (TextRun{24, 84, "LOWER"}));
  EXPECT_TRUE(labels[2].lines.empty());
}

TEST(LabelSheet, TheCountFollowsThePaperLength) {
  Paper paper;
  EXPECT_TRUE(SplitIntoLabels(paper).empty());
  paper.feed = 216;
  EXPECT_EQ(SplitIntoLabels(paper).size(), 1u);
  paper.feed = 217;
  EXPECT_EQ(SplitIntoLabels(paper).size(), 2u);
  // Text on the last line reaches into the next label even without a feed.
  paper.feed = 216;
  paper.text = {{0, 200, "X"}};
  EXPECT_EQ(SplitIntoLabels(paper).size(), 2u);
}

TEST(LabelSheet, A24PinPaperIsCutEvery180Steps) {
  Paper paper;
  paper.pins = PinKind::kTwentyFour;
  paper.dots = {{10, 179}, {11, 180}, {12, 400}};
  paper.text = {{72, 360, "THIRD"}};
  paper.feed = 2 * 180;

  const std::vector<LabelSheet> labels = SplitIntoLabels(paper);
  ASSERT_EQ(labels.size(), 3u);  // the text on the last line reaches into a third inch
  EXPECT_EQ(labels[1].top, 180);
  EXPECT_EQ(labels[0].dots, (std::vector<Dot>{{10, 179}}));
  EXPECT_EQ(labels[1].dots, (std::vector<Dot>{{11, 0}}));
  EXPECT_EQ(labels[2].dots, (std::vector<Dot>{{12, 40}}));
  EXPECT_EQ(labels[2].lines, (std::vector<TextRun>{{72, 0, "THIRD"}}));

  // A character is 24/180 inch tall on a 24-pin printer.
  paper.dots.clear();
  paper.text = {{0, 156, "X"}};
  paper.feed = 180;
  EXPECT_EQ(SplitIntoLabels(paper).size(), 1u);
  paper.text = {{0, 157, "X"}};
  EXPECT_EQ(SplitIntoLabels(paper).size(), 2u);
}

}  // namespace
}  // namespace sw::preview
