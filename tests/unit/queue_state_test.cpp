/*
 * Checks how a print queue's reported state becomes a status byte and the words that explain it. A
 * table of states feeds one parameterized test, which hands the state to ReadinessOf and compares
 * both results. The words are empty when a job can print, and otherwise give one reason even where
 * several apply.
 */
#include "printer_port/queue_state.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sw {
namespace {

struct StateCase {
  const char* what;
  // In order: whether the queue accepts jobs, its state number as in IPP (3 idle, 4 processing, 5
  // stopped), its reasons and its message.
  QueueState state;
  std::uint8_t status;
  const char* words;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failure would show the
// struct as raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.what; }

class QueueReadinessTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(QueueReadinessTest, SaysWhetherAJobCanPrintAndWhyNot) {
  const StateCase& c = GetParam();
  const QueueReadiness readiness = ReadinessOf(c.state);
  EXPECT_EQ(readiness.status, c.status);
  EXPECT_EQ(readiness.words, c.words);
}

constexpr std::uint8_t kNotReady = 0x08;

// State 4 does not settle the matter: its reasons can still hold a job back, though a warning does
// not. A reason without words of its own is quoted less its severity ending, so
// interlock-open-error gives interlock-open. In state 5 the message follows "stopped: " unless
// paused names the cause.
INSTANTIATE_TEST_SUITE_P(
    States, QueueReadinessTest,
    ::testing::Values(
        StateCase{"idle", {true, 3, {"none"}, ""}, 0x90, ""},
        StateCase{"printing another job", {true, 4, {"none"}, "printing"}, 0x90, ""},
        StateCase{"a report that holds nothing back", {true, 4, {"connecting-to-device"}, ""}, 0x90, ""},
        StateCase{"a warning", {true, 3, {"media-low-warning"}, ""}, 0x90, ""},
        StateCase{"not accepting",
                  {false, 3, {"none"}, ""},
                  kNotReady,
                  "not accepting jobs (rejected by the administrator)"},
        StateCase{"disabled", {true, 5, {"paused"}, "Paused"}, kNotReady, "stopped by the administrator"},
        StateCase{"stopped for a reason of its own",
                  {true, 5, {"none"}, "Unable to open the device"},
                  kNotReady,
                  "stopped: Unable to open the device"},
        StateCase{"stopped, no message", {true, 5, {}, ""}, kNotReady, "stopped"},
        // A report counts: the spooler says so while it cannot reach the printer.
        StateCase{"off line", {true, 4, {"offline-report"}, ""}, kNotReady, "printer off line"},
        StateCase{"out of paper", {true, 4, {"media-empty-error"}, ""}, 0x20, "out of paper"},
        StateCase{"paper needed", {true, 4, {"media-needed"}, ""}, 0x20, "out of paper"},
        StateCase{"jammed", {true, 4, {"media-jam-error"}, ""}, kNotReady, "paper jam"},
        StateCase{"ribbon", {true, 4, {"marker-supply-empty-error"}, ""}, kNotReady, "ribbon or ink empty"},
        StateCase{"an error it has no words for",
                  {true, 4, {"interlock-open-error"}, ""},
                  kNotReady,
                  "printer reports interlock-open"},
        // The most pressing reason is said: paused before what it pauses.
        StateCase{"paused and out of paper",
                  {true, 5, {"media-empty-error", "paused"}, ""},
                  kNotReady,
                  "stopped by the administrator"},
        StateCase{"rejecting and stopped",
                  {false, 5, {"paused"}, ""},
                  kNotReady,
                  "not accepting jobs (rejected by the administrator)"}));

}  // namespace
}  // namespace sw
