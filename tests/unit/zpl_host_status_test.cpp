/*
 * Checks that the reply to a ZPL ~HS question is recognised as complete and turned into a ready
 * state or a reason. ZplHostStatusLength says how many bytes of the input belong to the reply, or
 * 0 while it is unfinished, and ParseZplHostStatus reads the flags.
 */
#include "label/zpl_host_status.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// An answer to ~HS with the flags at their places: paper out and paused in
// the first string, head open and ribbon out in the second.
std::string Answer(char paper, char pause, char full, char head, char ribbon) {
  std::string first = "030,?,?,1218,000,?,0,0,000,0,0,0";
  first[4] = paper;
  first[6] = pause;
  first[17] = full;
  std::string second = "000,0,?,?,1,2,6,0,00000000,1,000";
  second[6] = head;
  second[8] = ribbon;
  // The last literal is split after \x02 because a hex escape takes in every hex digit that
  // follows, here 1234.
  return "\x02" + first + "\x03\r\n\x02" + second + "\x03\r\n\x02" "1234,0\x03\r\n";
}

TEST(ZplHostStatus, ReadsEveryFlagIntoAReason) {
  struct Case {
    std::string answer;
    bool ready;
    const char* reason;
  };
  // Reasons come in a fixed order, paper, ribbon, head, paused, which is not their order in the
  // reply.
  for (const Case& c : {Case{Answer('0', '0', '0', '0', '0'), true, ""},
                        Case{Answer('1', '0', '0', '0', '0'), false, "paper out"},
                        Case{Answer('0', '1', '0', '0', '0'), false, "paused"},
                        Case{Answer('0', '0', '1', '0', '0'), false, "buffer full"},
                        Case{Answer('0', '0', '0', '1', '0'), false, "head open"},
                        Case{Answer('1', '1', '0', '1', '1'), false, "paper out, ribbon out, head open, paused"}}) {
    const auto status = ParseZplHostStatus(c.answer);
    ASSERT_TRUE(status) << c.answer;
    EXPECT_EQ(status->Ready(), c.ready) << c.reason;
    EXPECT_EQ(status->Reason(), c.reason);
  }
}

TEST(ZplHostStatus, WaitsForTheWholeAnswerAndRefusesOthers) {
  const std::string whole = Answer('0', '0', '0', '0', '0');
  EXPECT_EQ(ZplHostStatusLength(whole), whole.size());
  EXPECT_EQ(ZplHostStatusLength(whole + "junk"), whole.size());
  // The longest cut lacks the final \x03 with its CR and LF.
  for (std::size_t cut = 0; cut + 2 < whole.size(); ++cut) {
    EXPECT_EQ(ZplHostStatusLength(whole.substr(0, cut)), 0u) << cut;
  }
  // Three framed strings are not enough, and a flag of 2 is refused.
  EXPECT_FALSE(ParseZplHostStatus("\x02x\x03\x02y\x03\x02z\x03"));
  EXPECT_FALSE(ParseZplHostStatus(Answer('2', '0', '0', '0', '0')));
}

}  // namespace
}  // namespace sw
