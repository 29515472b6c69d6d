// A wait of the printer port on a real pipe: it ends at its time-out, at
// the first event, or as soon as the watch says so, and asks the watch
// between slices of at most 50 ms.

#include "printer_port/port_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "port_test_helpers.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class PortWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(pipe_, O_CLOEXEC | O_NONBLOCK), 0); }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  int pipe_[2] = {-1, -1};
};

TEST_F(PortWaitTest, WithoutAWatchRunsToItsTimeOut) {
  const PortWatch none;
  PortWait wait(200ms, none);
  const auto start = Clock::now();
  EXPECT_EQ(wait.ForEvents(pipe_[0], POLLIN), 0);
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_FALSE(wait.Stopped());
  EXPECT_FALSE(wait.Pause(1ms)) << "the time is up";
}

TEST_F(PortWaitTest, AnEventThatIsThereEndsItAtOnceWithoutAskingTheWatch) {
  int asked = 0;
  const PortWatch watch = [&] {
    ++asked;
    return true;
  };
  ASSERT_EQ(write(pipe_[1], "x", 1), 1);
  PortWait wait(10s, watch);
  EXPECT_EQ(wait.ForEvents(pipe_[0], POLLIN), POLLIN);
  EXPECT_EQ(asked, 0);
}

TEST_F(PortWaitTest, TheWatchIsAskedBetweenSlicesAndCanEndTheWait) {
  test::GivingUpWatch giving_up(200ms);
  const PortWatch watch = giving_up.Watch();
  PortWait wait(10s, watch);
  EXPECT_EQ(wait.ForEvents(pipe_[0], POLLIN), 0);
  EXPECT_TRUE(wait.Stopped());
  EXPECT_LT(giving_up.SinceGivingUp(), 100ms);
  EXPECT_LT(giving_up.LongestGap(), 150ms);
  EXPECT_FALSE(wait.GoOn()) << "a wait the watch ended stays ended";
}

}  // namespace
}  // namespace sw
