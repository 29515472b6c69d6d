// The thermal printer's own status in front of a transport: a printer that
// answers ~HS with a fault holds the job with its reason; one that cannot
// answer counts as ready.

#include "printer_port/zpl_status_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scripted_port.h"
#include "value_printers.h"

namespace sw {
namespace {

// A scripted transport that can be asked: each question takes the next
// answer of the list (none left: it cannot be asked).
class AnsweringPort : public ScriptedPort {
 public:
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length) override {
    questions.emplace_back(question);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.erase(answers.begin());
    if (answer_length(answer) == 0) return std::nullopt;
    return answer;
  }
  std::vector<std::string> answers;
  std::vector<std::string> questions;
};

std::string Answer(bool paper_out, bool head_open) {
  return std::string("\x02" "030,") + (paper_out ? "1" : "0") + ",0,1218,000,0,0,0,000,0,0,0\x03\r\n\x02" "000,0," +
         (head_open ? "1" : "0") + ",0,1,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n";
}

TEST(ZplStatusPort, APrinterThatSaysPaperOutHoldsTheLabelWithItsReason) {
  auto transport = std::make_unique<AnsweringPort>();
  AnsweringPort& inner = *transport;
  inner.answers = {Answer(false, false), Answer(true, false), Answer(false, true), Answer(false, false)};
  ZplStatusPort port(std::move(transport));

  EXPECT_TRUE(port.PortStatus().Ready());
  const PortAnswer paper_out = port.PortDrain();
  EXPECT_NE(paper_out.status & kStatusOutOfPaper, 0);
  EXPECT_EQ(paper_out.reason, "printer paper out");
  const PortAnswer head_open = port.PortDrain();
  EXPECT_TRUE(head_open.Refused());
  EXPECT_EQ(head_open.reason, "printer head open");
  EXPECT_EQ(port.PortDrain(), (PortAnswer{kStatusTaken, ""}));
  EXPECT_EQ(inner.questions, std::vector<std::string>(4, "~HS"));
}

TEST(ZplStatusPort, ATargetThatCannotAnswerCountsAsReadyAndATransportFaultComesFirst) {
  auto transport = std::make_unique<AnsweringPort>();
  AnsweringPort& inner = *transport;
  ZplStatusPort port(std::move(transport));
  EXPECT_TRUE(port.PortStatus().Ready());
  EXPECT_EQ(port.PortDrain(), kStatusTaken);

  inner.answers = {Answer(true, false)};
  inner.drain_status = kStatusTimedOut;
  EXPECT_EQ(port.PortDrain(), kStatusTimedOut);
  EXPECT_EQ(inner.answers.size(), 1u);  // not asked while the transport refuses
}

}  // namespace
}  // namespace sw
