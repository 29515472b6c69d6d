// The server's jobs in a real state directory: what a new start reads back
// from the job files and their logs, a log line cut short by a crash, job
// files it cannot take moved aside, ids never given twice, and the
// directory's lock.

#include "server/job_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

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

  const auto jobs = store_.Load().jobs;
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

// A job is printed again after a restart in the symbology and the Code 39
// variant it was checked for.
TEST_F(JobStoreTest, AJobKeepsItsSymbologyAndVariant) {
  auto job = std::make_shared<Job>();
  job->id = 1;
  job->plan = {"default", "BIN", JobKind::kTexts, {"(01)09501101020917"}, 1, 1, {}};
  job->plan.symbology = SymbologyNamed("gs1-128");
  job->total = 1;
  ASSERT_EQ(store_.Save(*job), StateWrite::kWritten);
  auto code39 = Saved(2, {"A1"});
  code39->plan.code39.check_digit = CheckDigit::kHidden;
  ASSERT_EQ(store_.Save(*code39), StateWrite::kWritten);
  const auto jobs = store_.Load().jobs;
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0]->plan.symbology, SymbologyNamed("gs1-128"));
  EXPECT_EQ(jobs[1]->plan.symbology, &DefaultSymbology());
  EXPECT_EQ(jobs[1]->plan.code39.check_digit, CheckDigit::kHidden);
}

TEST_F(JobStoreTest, ALogLineCutShortCountsForNothing) {
  const auto job = Saved(1, {"A1", "A2", "A3"});
  store_.MarkPrinted(*job, 1);
  std::ofstream(path_ + "/state/1.log", std::ios::app) << "prin";
  // A job file written only in part is no job: the server never answered for it.
  std::ofstream(path_ + "/state/3.job.new") << "{\"id\":3,";
  const auto jobs = store_.Load().jobs;
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]->Progress().printed, 1u);
  EXPECT_EQ(jobs[0]->Progress().state, JobState::kQueued);
  EXPECT_FALSE(fs::exists(path_ + "/state/3.job.new"));
}

TEST_F(JobStoreTest, JobFilesThatCannotBeTakenAreNamedAndMovedAside) {
  const std::string state = path_ + "/state/";
  const auto good = Saved(8, {"G1"});
  const std::string whole = R"({"id":4,"printer":"default","name":"BIN","kind":"texts","texts":["A1"],)"
                            R"("copies":1,"passes":1})";
  struct Case {
    const char* name;
    std::string bytes;  // the file's bytes; "/" makes a directory of that name
    const char* reason;
  } cases[] = {
      {"1.job", whole.substr(0, 30), "not a whole job (cut short or garbled)"},
      {"2.job", "", "empty"},
      {"3.job", "\x01\xfe garbage\n", "not a whole job (cut short or garbled)"},
      {"4.job", "[4]", "not a job (array)"},
      {"5.job", R"({"id":"5","printer":"default"})", "not a job: id of the wrong type"},
      {"6.job", R"({"id":6,"name":"BIN"})", "not a job: no printer"},
      {"7.job", "/", "a directory, not a file"},
      {"9.job", whole, "holds job 4, not the job its name says"},
      {"10.job",
       R"({"id":10,"printer":"default","name":"BIN","kind":"sorts","texts":["A"],"copies":1,"passes":1})",
       "an unknown kind of job: sorts"},
  };
  for (const Case& c : cases) {
    if (c.bytes == "/") {
      fs::create_directory(state + c.name);
    } else {
      std::ofstream(state + c.name, std::ios::binary) << c.bytes;
    }
  }
  // Another user's file, for this user alone: its bytes are not this server's to trust.
  std::ofstream(state + "11.job")
      << R"({"id":11,"printer":"default","name":"BIN","kind":"texts","texts":["A1"],)"
         R"("copies":1,"passes":1})";
  fs::permissions(state + "11.job", fs::perms::owner_read | fs::perms::owner_write);
  // Without the right to give it away, a file of this user's it may not read.
  const bool other_owner = ::chown((state + "11.job").c_str(), 65534, 65534) == 0;
  if (!other_owner) fs::permissions(state + "11.job", fs::perms::none);
  // A damaged job's log goes with it.
  std::ofstream(state + "1.log") << "printed\n";

  const StoredJobs stored = store_.Load();
  ASSERT_EQ(stored.jobs.size(), 1u);
  EXPECT_EQ(stored.jobs[0]->id, good->id);
  std::map<std::string, DamagedJobFile> damaged;
  for (const DamagedJobFile& file : stored.damaged) damaged[file.name] = file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(damaged.count(c.name), 1u);
    EXPECT_EQ(damaged[c.name].reason, c.reason);
    EXPECT_EQ(damaged[c.name].moved, "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(state + c.name)));
    EXPECT_TRUE(fs::exists(state + "damaged/" + c.name));
  }
  ASSERT_EQ(damaged.count("11.job"), 1u);
  EXPECT_EQ(damaged["11.job"].reason, other_owner ? "belongs to user 65534, not to this server's" : "Permission denied");
  EXPECT_TRUE(fs::exists(state + "damaged/1.log"));
  // Their ids stay used: the next one is above them all.
  EXPECT_EQ(stored.next_id, 12u);
  EXPECT_EQ(store_.Load().next_id, 12u);
}

TEST_F(JobStoreTest, IdsAreNeverGivenTwice) {
  const std::string state = path_ + "/state/";
  EXPECT_EQ(store_.Load().next_id, 1u);
  // Jobs removed by hand leave their ids used: the counter is on the disk.
  Saved(1, {"A1"});
  Saved(2, {"A2"});
  fs::remove(state + "1.job");
  fs::remove(state + "2.job");
  EXPECT_EQ(store_.Load().next_id, 3u);
  // Without the counter, a log left behind keeps its id, as does a file in damaged/.
  fs::remove(state + "next-id");
  std::ofstream(state + "7.log") << "printed\n";
  EXPECT_EQ(store_.Load().next_id, 8u);
  fs::create_directory(state + "damaged");
  std::ofstream(state + "damaged/12.job") << "x";
  EXPECT_EQ(store_.Load().next_id, 13u);
  // A new job's log is its own, whatever a file of its name held.
  Saved(7, {"B1", "B2"});
  const StoredJobs stored = store_.Load();
  ASSERT_EQ(stored.jobs.size(), 1u);
  EXPECT_EQ(stored.jobs[0]->Progress().printed, 0u);
  EXPECT_EQ(stored.jobs[0]->Progress().state, JobState::kQueued);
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
