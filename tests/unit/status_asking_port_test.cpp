// A printer's own status in front of a transport: a printer that answers
// its language's question with a fault holds the job with its reason; one
// that has never answered counts as ready and is not asked again on that
// connection; one that has answered and then falls silent is not ready.

#include "printer_port/status_asking_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "label/zpl_host_status.h"
#include "scripted_port.h"
#include "value_printers.h"

namespace sw {
namespace {

// A scripted transport that can be asked: each question takes the next
// answer of the list; an empty answer, or none left, is no answer in time.
class AnsweringPort : public ScriptedPort {
 public:
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length,
                                     std::chrono::milliseconds within) override {
    questions.emplace_back(question);
    waits.push_back(within);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.erase(answers.begin());
    if (answer_length(answer) == 0) return std::nullopt;
    return answer;
  }
  std::vector<std::string> answers;
  std::vector<std::string> questions;
  std::vector<std::chrono::milliseconds> waits;
};

std::string Answer(bool paper_out, bool head_open) {
  return std::string("\x02" "030,") + (paper_out ? "1" : "0") + ",0,1218,000,0,0,0,000,0,0,0\x03\r\n\x02" "000,0," +
         (head_open ? "1" : "0") + ",0,1,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n";
}

struct Asked {
  Asked() : port(MakeTransport(), question) {}
  std::unique_ptr<AnsweringPort> MakeTransport() {
    auto made = std::make_unique<AnsweringPort>();
    inner = made.get();
    return made;
  }
  const ZplStatusQuestion question;
  AnsweringPort* inner = nullptr;
  StatusAskingPort port;
};

TEST(StatusAskingPort, APrinterThatSaysPaperOutHoldsTheLabelWithItsReason) {
  Asked a;
  a.inner->answers = {Answer(false, false), Answer(true, false), Answer(false, true), Answer(false, false)};

  EXPECT_TRUE(a.port.PortStatus().Ready());
  // Every byte reached the printer: it holds what it took.
  EXPECT_EQ(a.port.PortDrain(), (PortAnswer{kStatusSelected | kStatusOutOfPaper, "printer paper out", true}));
  EXPECT_EQ(a.port.PortDrain(), (PortAnswer{kStatusTimedOut, "printer head open", true}));
  EXPECT_EQ(a.port.PortDrain(), PortAnswer{});
  EXPECT_EQ(a.inner->questions, std::vector<std::string>(4, "~HS"));
  // Each question waits a short time, not the port's time-out.
  EXPECT_EQ(a.inner->waits, std::vector<std::chrono::milliseconds>(4, kStatusAnswerWait));
}

TEST(StatusAskingPort, ATargetThatNeverAnsweredIsOneWayUntilClosedAndATransportFaultComesFirst) {
  Asked a;
  EXPECT_TRUE(a.port.PortStatus().Ready());
  a.inner->answers = {Answer(true, false)};
  EXPECT_EQ(a.port.PortDrain(), PortAnswer{});
  EXPECT_EQ(a.inner->questions.size(), 1u) << "asked once on the connection";

  a.inner->drain_status = kStatusTimedOut;
  EXPECT_EQ(a.port.PortDrain().status, kStatusTimedOut);
  a.inner->drain_status = kStatusTaken;
  // A new connection asks again.
  a.port.PortClose();
  EXPECT_EQ(a.port.PortDrain().reason, "printer paper out");
  EXPECT_EQ(a.inner->questions.size(), 2u);
}

// A printer sends no answer while its paper or ribbon is out or its head
// open: once it has answered on the connection, silence is not ready, so
// a job is held instead of sent blind.
TEST(StatusAskingPort, APrinterThatFallsSilentIsNotReadyUntilItAnswersAgain) {
  Asked a;
  a.inner->answers = {Answer(false, false), "", "", Answer(false, false)};
  EXPECT_TRUE(a.port.PortStatus().Ready());
  const PortAnswer silent{kStatusTimedOut, "the printer does not answer its status question: paper, ribbon or head?",
                          true};
  EXPECT_EQ(a.port.PortDrain(), silent);
  EXPECT_EQ(a.port.PortStatus(), silent);
  EXPECT_EQ(a.port.PortDrain(), PortAnswer{});
  EXPECT_EQ(a.inner->questions.size(), 4u);
}

}  // namespace
}  // namespace sw
