// The server's jobs in a real state directory: what a new start reads back
// from the job files and their logs, a log line cut short by a crash, and
// the directory's lock.

#include "server/job_store.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sw {
namespace {

namespace fs = std::filesystem;

class JobStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
    ASSERT_EQ(directory_.Open(path_ + "/state"), "");
  }
  void TearDown() override { fs::remove_all(path_); }

  std::shared_ptr<Job> Saved(std::uint64_t id, std::vector<std::string> texts, std::uint64_t copies = 1) {
    auto job = std::make_shared<Job>();
    job->id = id;
    job->plan = {"default", "BIN", JobKind::kTexts, std::move(texts), copies, 1, {}};
    job->total = job->plan.Total();
    job->client = "127.0.0.1";
    EXPECT_EQ(store_.Save(*job), StateWrite::kWritten);
    return job;
  }

  std::string path_;
  StateDirectory directory_;
  JobStore store_{directory_};
};

TEST_F(JobStoreTest, ANewStartReadsEveryJobWhereItStood) {
  const auto queued = Saved(3, {"A1", "A2"}, 2);
  const auto partly = Saved(1, {"B1", "B2", "B3"});
  const auto printed = Saved(2, {"C1"});
  const auto cancelled = Saved(4, {"D1", "D2"});
  const auto given_up = Saved(5, {"E1"});
  store_.MarkPrinted(*partly, 2);
  store_.MarkPrinted(*printed, 1);
  store_.MarkPrinted(*cancelled, 1);
  store_.MarkEnded(*cancelled, JobState::kCancelled, "");
  store_.MarkEnded(*given_up, JobState::kGivenUp, "cancelled while the printer was not ready:\nout of paper");
  // Two labels marked printed, of which a network printer may have lost the second.
  const auto in_doubt = Saved(6, {"F1", "F2", "F3"});
  store_.MarkPrinted(*in_doubt, 2);
  store_.MarkPrintedTo(*in_doubt, 1);
  store_.MarkEnded(*in_doubt, JobState::kGivenUp, "label 2 of the job may not have printed");

  const auto jobs = store_.Load();
  ASSERT_EQ(jobs.size(), 6u);
  struct Expected {
    std::uint64_t id;
    JobState state;
    std::uint64_t printed;
    std::uint64_t total;
  } expected[] = {
      {1, JobState::kQueued, 2, 3},    {2, JobState::kPrinted, 1, 1},   {3, JobState::kQueued, 0, 4},
      {4, JobState::kCancelled, 1, 2}, {5, JobState::kGivenUp, 0, 1},   {6, JobState::kGivenUp, 1, 3},
  };
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(jobs[i]->id, expected[i].id);
    EXPECT_EQ(jobs[i]->Progress().state, expected[i].state);
    EXPECT_EQ(jobs[i]->Progress().printed, expected[i].printed);
    EXPECT_EQ(jobs[i]->total, expected[i].total);
  }
  EXPECT_EQ(jobs[2]->plan.texts, (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(jobs[2]->plan.Text(3), "A2");
  EXPECT_EQ(jobs[4]->Progress().reason, "cancelled while the printer was not ready: out of paper");
}

TEST_F(JobStoreTest, ALogLineCutShortCountsForNothing) {
  const auto job = Saved(1, {"A1", "A2", "A3"});
  store_.MarkPrinted(*job, 1);
  std::ofstream(path_ + "/state/1.log", std::ios::app) << "prin";
  // A job file cut short is no job: the server never answered for it.
  std::ofstream(path_ + "/state/2.job") << "{\"id\":2,\"printer\":";
  std::ofstream(path_ + "/state/3.job.new") << "{\"id\":3,";
  const auto jobs = store_.Load();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]->Progress().printed, 1u);
  EXPECT_EQ(jobs[0]->Progress().state, JobState::kQueued);
  EXPECT_FALSE(fs::exists(path_ + "/state/3.job.new"));
}

TEST_F(JobStoreTest, TheDirectoryIsOneHoldersAtATime) {
  StateDirectory second;
  EXPECT_NE(second.Open(path_ + "/state").find("another server is using this state directory"), std::string::npos);
  // Made with its parents, for its owner alone.
  StateDirectory fresh;
  EXPECT_EQ(fresh.Open(path_ + "/a/b/state/"), "");
  EXPECT_EQ(fs::status(path_ + "/a/b/state").permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace sw
