// The server's state directory across starts: job files it cannot take
// are named in the log and moved aside while the others print, ids are
// never given twice (not after a queue cleared by hand, not over a log
// left behind), and a job whose printer is no longer served can still be
// cancelled.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "server_test_helpers.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ServerProcess;

// A job file as the server writes it.
std::string JobFile(int id, const std::string& printer, const std::string& text) {
  return json{{"id", id},         {"printer", printer}, {"name", "BIN"}, {"kind", "texts"},
              {"texts", {text}},  {"copies", 1},        {"passes", 1}}
             .dump();
}

// How many lines of `log` match `pattern`.
std::size_t Lines(const std::string& log, const std::string& pattern) {
  const std::regex line(pattern);
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(log.begin(), log.end(), line), {}));
}

void StopGently(ServerProcess& server) {
  server.Signal(SIGTERM);
  ASSERT_TRUE(server.Wait());
}

TEST(ServerStateTest, DamagedFilesAreNamedAndMovedAsideAndNoIdIsGivenTwice) {
  const test::TestDirectory dir;
  const std::string state = dir / "state";
  fs::create_directories(state);
  fs::permissions(state, fs::perms::owner_all);
  test::WriteWhole(state + "/2.job", JobFile(2, "default", "A2"));
  fs::create_directory(state + "/3.job");
  test::WriteWhole(state + "/5.job", JobFile(5, "default", "A5").substr(0, 20));
  // Left from a job whose file was deleted with its queue.
  test::WriteWhole(state + "/1.log", "printed\ncancelled\n");
  const std::string capture = dir / "labels.prn";

  long long first = 0;
  {
    ServerProcess server(capture, state);
    ASSERT_TRUE(server.Started()) << server.Errors();
    ASSERT_TRUE(server.WaitForJob(2, "printed")) << server.Errors();
    // One line for each file, naming it and why; the server goes on.
    EXPECT_EQ(Lines(server.Errors(), "state file 3\\.job cannot be taken as a job: a directory, not a file; "
                                     "moved to damaged/\n"), 1u) << server.Errors();
    EXPECT_EQ(Lines(server.Errors(),
                    "state file 5\\.job cannot be taken as a job: not a whole job \\(cut short "
                    "or garbled\\); moved to damaged/\n"),
              1u)
        << server.Errors();
    EXPECT_TRUE(fs::is_directory(state + "/damaged/3.job"));
    EXPECT_TRUE(fs::exists(state + "/damaged/5.job"));
    // Above every id a file is named for.
    first = server.PostJob({{"name", "BIN"}, {"texts", {"B1", "B2"}}});
    EXPECT_EQ(first, 6);
    ASSERT_TRUE(server.WaitForJob(first, "printed")) << server.Errors();
    StopGently(server);
  }
  // The queue cleared by hand: its ids stay given, and a new job's log is its own.
  for (const auto& entry : fs::directory_iterator(state)) {
    if (entry.path().extension() == ".job") fs::remove(entry.path());
  }
  ServerProcess again(capture, state);
  ASSERT_TRUE(again.Started()) << again.Errors();
  EXPECT_EQ(again.Errors().find("cannot be taken"), std::string::npos) << again.Errors();
  const long long next = again.PostJob({{"name", "BIN"}, {"texts", {"C1", "C2", "C3"}}});
  EXPECT_EQ(next, first + 1);
  ASSERT_TRUE(again.WaitForJob(next, "printed")) << again.Errors();
  StopGently(again);
  ServerProcess third(capture, state);
  ASSERT_TRUE(third.Started()) << third.Errors();
  EXPECT_EQ(third.Job(next)["state"], "printed");
  EXPECT_EQ(third.Job(next)["printed"], 3);
  EXPECT_EQ(test::ReadWhole(capture),
            test::CommandLineBytes({"print", "--name", "BIN"}, "A2\n") +
                test::CommandLineBytes({"print", "--name", "BIN"}, "B1\nB2\n") +
                test::CommandLineBytes({"print", "--name", "BIN"}, "C1\nC2\nC3\n"));
}

TEST(ServerStateTest, AJobWhosePrinterIsNoLongerServedIsCancelledWhenAsked) {
  const test::TestDirectory dir;
  const std::string state = dir / "state";
  fs::create_directories(state);
  fs::permissions(state, fs::perms::owner_all);
  test::WriteWhole(state + "/1.job", JobFile(1, "gone", "A1"));
  {
    ServerProcess server(dir / "labels.prn", state);
    ASSERT_TRUE(server.Started()) << server.Errors();
    EXPECT_NE(server.Errors().find("job 1 waits for printer gone"), std::string::npos) << server.Errors();
    const test::HttpAnswer cancelled = server.Delete("/api/jobs/1");
    EXPECT_EQ(cancelled.status, 202) << cancelled.body;
    EXPECT_EQ(json::parse(cancelled.body)["state"], "cancelled");
    EXPECT_EQ(server.Job(1)["state"], "cancelled");
    EXPECT_EQ(server.Delete("/api/jobs/1").status, 409);
    StopGently(server);
  }
  // Cancelled for good: the next start does not wait for it.
  ServerProcess again(dir / "labels.prn", state);
  ASSERT_TRUE(again.Started()) << again.Errors();
  EXPECT_EQ(again.Job(1)["state"], "cancelled");
  EXPECT_EQ(again.Errors().find("waits for printer"), std::string::npos) << again.Errors();
  EXPECT_FALSE(fs::exists(dir / "labels.prn"));
}

}  // namespace
}  // namespace sw
