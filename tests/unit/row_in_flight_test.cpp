// What a server killed inside a row leaves for its next start: the record
// of the row in flight, and the printer's state made again from it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "jobs/label_job.h"
#include "jobs/label_job_replay.h"
#include "label/printer_language.h"
#include "label_streams.h"
#include "server/job_store.h"

namespace sw {
namespace {

TEST(RowInFlightTest, TheRecordReadsBackAndANumberLessRecordIsNone) {
  const RowInFlight row{.start = 3, .row = 7, .bytes = 812};
  EXPECT_EQ(ReadRowInFlight(RowInFlightRecord(row)), row);
  // One size whatever it holds, so each write replaces the last whole.
  EXPECT_EQ(RowInFlightRecord(row).size(), RowInFlightRecord({UINT64_MAX, UINT64_MAX, UINT64_MAX}).size());
  for (const char* damaged : {"", "garbage\n", "00000000000000000003 0000", "7 3 812\n", "3 7\n", "3 7 x\n"}) {
    EXPECT_EQ(ReadRowInFlight(damaged), std::nullopt) << damaged;
  }
}

// A typed job cut anywhere in its second label: the printer's state made
// again from the row's byte count is the one the real stream leaves, and
// what finishes it brings the paper to the next label's top.
TEST(RowInFlightTest, TheRunMadeAgainStandsWhereTheStreamWasCut) {
  LabelJob job;
  job.texts = {"A1", "B2", "C3"};
  job.name = "BIN";
  const std::string stream = test::TypedJobBytes("BIN", {"A1", "B2", "C3"});
  const std::size_t row = test::TypedJobBytes("BIN", {"A1"}).size();
  const std::size_t label = test::TypedJobBytes("BIN", {"B2"}).size();
  for (std::size_t cut = 1; cut <= label; ++cut) {
    const std::unique_ptr<CommandTracker> remade = TrackerAfterSent(job, 1, cut);
    const std::unique_ptr<CommandTracker> real = CommandTrackerFor(job.setup);
    for (std::size_t i = 0; i < row + cut; ++i) real->Take(static_cast<std::uint8_t>(stream[i]));
    const std::string finish = remade->UnsureCompletion();
    ASSERT_EQ(finish, real->UnsureCompletion()) << "cut after " << cut << " bytes";
    for (const char c : finish) real->Take(static_cast<std::uint8_t>(c));
    ASSERT_EQ(real->Completion(), "") << "off the grid after a cut after " << cut << " bytes";
  }
}

}  // namespace
}  // namespace sw
