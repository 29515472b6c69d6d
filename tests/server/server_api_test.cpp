// The print server's API through a real HTTP client: jobs print the command
// line's bytes, refused jobs name every fault and print nothing, the queue
// keeps its order and its cancels, and the state directory is the
// server's alone and refuses what it cannot keep.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fifo_printer.h"
#include "server_process.h"
#include "server_test_helpers.h"
#include "stream_description.h"

namespace sw {
namespace {

using nlohmann::json;
using test::ServerProcess;

// Each case is printed twice: once as a job posted to one long-lived server, once by the command
// line run in the test itself. The two streams must then match, so no expected printer bytes are
// written down here; a change to the label format needs no change in this test.
TEST(ServerApiTest, JobsPrintTheBytesTheCommandLinePrints) {
  const test::TestDirectory dir;
  const std::string capture = dir / "labels.prn";
  ServerProcess server(capture, dir / "state");
  ASSERT_TRUE(server.Started()) << server.Errors();

  struct Case {
    const char* what;
    std::string type;
    std::string body;
    // Appended to the request path as it stands, so it brings its own question mark. The text and
    // CSV bodies carry only data, and their name, copies and column choices travel here.
    std::string query;
    std::vector<std::string> command_line;
    // What the command line reads as its input. The text body's CRLF endings and blank line are
    // absent here, so that case also shows that the server drops both.
    std::string input;
  } cases[] = {
      {"texts", "application/json", R"({"name":"STOCKROOM","texts":["A1","part-0042","BIN 7/C"]})", "",
       {"print", "--name", "STOCKROOM"}, "A1\npart-0042\nBIN 7/C\n"},
      {"a text body, copies", "text/plain", "A1\r\n\r\nB2\n", "?name=DOCK&copies=2",
       {"print", "--name", "DOCK", "--copies", "2"}, "A1\nB2\n"},
      {"a series", "application/json", R"({"name":"BIN","series":{"from":"7","to":10}})", "",
       {"series", "--name", "BIN", "7", "10"}, ""},
      {"test patterns", "application/json", R"({"test_pattern":{"passes":2}})", "",
       {"test-pattern", "--passes", "2"}, ""},
      {"a CSV export with a copies column", "text/csv", "part,qty\r\nA1,2\r\n\"B 2\",1\r\n",
       "?name=BIN&header&column=part&copies-column=qty",
       {"print", "--name", "BIN", "--csv", "-", "--header", "--column", "part", "--copies-column", "qty"},
       "part,qty\r\nA1,2\r\n\"B 2\",1\r\n"},
      {"a formatted series", "application/json",
       R"({"name":"BIN","series":{"from":7,"to":"13","format":"BIN-%04d","step":3}})", "",
       {"series", "--name", "BIN", "--format", "BIN-%04d", "--step", "3", "7", "13"}, ""},
      {"full ASCII with a check character", "application/json",
       R"({"texts":["a1","Bin 7"],"full_ascii":true,"check_digit":"visible"})", "",
       {"print", "--full-ascii", "--check-digit", "visible"}, "a1\nBin 7\n"},
  };
  // The capture file collects the output of successive jobs, so this offset marks where the next
  // job's bytes begin. If the first job wrote 500 bytes, the second is read from byte 500 on.
  std::size_t printed_before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::HttpAnswer answer = server.Post("/api/jobs" + c.query, c.body, c.type);
    ASSERT_EQ(answer.status, 201) << answer.body;
    const json accepted = json::parse(answer.body);
    // The capture is read only after the job is reported as printed; read earlier, it could end
    // partway through a label and put the offset wrong for the cases that follow.
    ASSERT_TRUE(server.WaitForJob(accepted["id"].get<long long>(), "printed")) << server.Errors();
    const std::string stream = test::ReadWhole(capture).substr(printed_before);
    printed_before += stream.size();
    EXPECT_TRUE(test::SameStream(test::CommandLineBytes(c.command_line, c.input), stream));
  }
  // Job ids count up from 1 in posting order, so this is the second case. Its body has two texts
  // and a blank line, and copies=2 makes that 2 x 2 = 4 labels. Moving the cases about breaks this
  // check and the log checks on job 1.
  const json job = server.Job(2);
  EXPECT_EQ(job["total"], 4);
  EXPECT_EQ(job["printed"], 4);
  EXPECT_EQ(job["name"], "DOCK");
  EXPECT_EQ(json::parse(server.Get("/api/jobs").body).size(), std::size(cases));
  EXPECT_TRUE(server.WaitForLog("job 1 on default accepted from 127.0.0.1, 3 labels")) << server.Errors();
  EXPECT_TRUE(server.WaitForLog("job 1 on default printed, 3 of 3 labels")) << server.Errors();
}

// The limit of 5 labels lets the limit cases fail by exactly one: one text with 6 copies, and a
// series from 1 to 6. The other cases stay within it, so they are refused for the fault they are
// named after.
TEST(ServerApiTest, RefusedJobsNameEveryFaultAndPrintNothing) {
  const test::TestDirectory dir;
  const std::string capture = dir / "labels.prn";
  ServerProcess server(capture, dir / "state", {"--max-labels", "5"});
  ASSERT_TRUE(server.Started()) << server.Errors();

  struct Case {
    const char* what;
    std::string type;
    std::string body;
    long status;
    json faults;  // item, line and column of each fault (null where left out)
  } cases[] = {
      {"bad texts", "application/json", R"({"texts":["A1","A#B","", 7]})", 400,
       {{2, nullptr, 2}, {3, nullptr, nullptr}, {4, nullptr, nullptr}}},
      {"bad lines", "text/plain", "A1\nbad#\n\n" + std::string(29, 'X') + "\n", 400,
       {{nullptr, 2, 4}, {nullptr, 4, 29}}},
      {"a printer named by its path", "application/json", R"({"printer":"/dev/lp0","texts":["A"]})", 400,
       {{nullptr, nullptr, nullptr}}},
      {"a target", "application/json", R"({"target":"/tmp/x","texts":["A"]})", 400, {{nullptr, nullptr, nullptr}}},
      {"a bad series format", "application/json", R"({"series":{"from":1,"to":5,"format":"%x"}})", 400,
       {{nullptr, nullptr, nullptr}}},
      {"a bad CSV row", "text/csv", "A1\nB#\n", 400, {{nullptr, 2, 1}}},
      {"CSV options on a text body", "text/plain", "A1\n", 400, {{nullptr, nullptr, nullptr}}},
      {"more labels than the limit", "application/json", R"({"texts":["A"],"copies":6})", 400,
       {{nullptr, nullptr, nullptr}}},
      {"a series beyond the limit", "application/json", R"({"series":{"from":1,"to":6}})", 400,
       {{nullptr, nullptr, nullptr}}},
      {"two kinds of job", "application/json", R"({"texts":["A"],"test_pattern":{}})", 400,
       {{nullptr, nullptr, nullptr}}},
      {"a bad name and copies", "application/json", R"({"texts":["A"],"name":"É","copies":0})", 400,
       {{nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}}},
      {"not JSON", "application/json", "{texts", 400, {{nullptr, nullptr, nullptr}}},
      {"XML", "application/xml", "<job/>", 415, {{nullptr, nullptr, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The query is chosen by comparing the case's description, so rewording that description means
    // changing it here too; otherwise the case would be posted without its query and be accepted
    // as a plain text job.
    const std::string query = std::string(c.what) == "CSV options on a text body" ? "?column=2" : "";
    const test::HttpAnswer answer = server.Post("/api/jobs" + query, c.body, c.type);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    const json errors = json::parse(answer.body)["errors"];
    ASSERT_EQ(errors.size(), c.faults.size()) << answer.body;
    for (std::size_t i = 0; i < errors.size(); ++i) {
      // A key left out of the answer reads as null through this default, which is what the table
      // holds for it. A position that is given where none is expected therefore fails as well.
      EXPECT_EQ(errors[i].value("item", json()), c.faults[i][0]) << errors[i];
      EXPECT_EQ(errors[i].value("line", json()), c.faults[i][1]) << errors[i];
      EXPECT_EQ(errors[i].value("column", json()), c.faults[i][2]) << errors[i];
      EXPECT_FALSE(errors[i]["message"].get<std::string>().empty());
    }
  }
  // An empty list, no job 1 and no capture file together show that a refusal leaves nothing
  // behind, neither in the queue nor at the printer.
  EXPECT_EQ(server.Get("/api/jobs").body, "[]\n");
  EXPECT_EQ(server.Get("/api/jobs/1").status, 404);
  EXPECT_EQ(server.Get("/api/nothing").status, 404);
  EXPECT_FALSE(std::filesystem::exists(capture));
}

TEST(ServerApiTest, AQueuePrintsWholeJobsInOrderAndCancelsThoseWaiting) {
  const test::TestDirectory dir;
  test::FifoPrinter printer(dir / "printer");
  // The pause is set before the server starts, so the first job cannot finish while the other two
  // are posted and one of them is cancelled.
  printer.PauseAfter(0);
  ServerProcess server(printer.Path(), dir / "state");
  ASSERT_TRUE(server.Started()) << server.Errors();
  const long long first = server.PostJob({{"name", "ONE"}, {"texts", {"A1", "A2", "A3"}}});
  const long long second = server.PostJob({{"name", "TWO"}, {"texts", {"B1"}}});
  const long long third = server.PostJob({{"name", "THREE"}, {"texts", {"C1", "C2"}}});
  ASSERT_EQ(third, first + 2);

  // The printer stops taking bytes: the first job waits, with the reason.
  ASSERT_TRUE(server.WaitForJob(first, "waiting")) << server.Errors();
  EXPECT_FALSE(server.Job(first)["reason"].get<std::string>().empty());
  const json printers = json::parse(server.Get("/api/printers").body);
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0]["name"], "default");
  EXPECT_EQ(printers[0]["ready"], false);
  // The second and third jobs. The first, held at the printer, is not counted as queued.
  EXPECT_EQ(printers[0]["queued"], 2);

  const test::HttpAnswer cancelled = server.Delete("/api/jobs/" + std::to_string(second));
  EXPECT_EQ(cancelled.status, 202);
  EXPECT_EQ(server.Job(second)["state"], "cancelled");
  // A second cancel conflicts with the state the job is already in, so it answers 409 rather than
  // repeating the 202.
  EXPECT_EQ(server.Delete("/api/jobs/" + std::to_string(second)).status, 409);

  printer.GoOn();
  // Waiting for the last job is enough: jobs print in order, so the first must be done by then,
  // which the next line checks.
  ASSERT_TRUE(server.WaitForJob(third, "printed")) << server.Errors();
  EXPECT_EQ(server.Job(first)["state"], "printed");
  EXPECT_EQ(json::parse(server.Get("/api/printers").body)[0]["ready"], true);
  const json jobs = json::parse(server.Get("/api/jobs").body);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0]["id"], third);  // the newest first
  // The two streams are joined with nothing between them, so a single byte of the cancelled job,
  // or labels of two jobs mixed together, would make the comparison fail.
  const std::string expected = test::CommandLineBytes({"print", "--name", "ONE"}, "A1\nA2\nA3\n") +
                               test::CommandLineBytes({"print", "--name", "THREE"}, "C1\nC2\n");
  ASSERT_TRUE(printer.WaitForBytes(expected.size(), 10));
  EXPECT_TRUE(test::SameStream(expected, printer.Received()));
}

// A printer path that is not UTF-8 reaches the answers in the reason.
TEST(ServerApiTest, AReasonThatIsNotUtf8IsStillAnswered) {
  const test::TestDirectory dir;
  // The byte E9 followed by a slash is not valid UTF-8. The directory of that name is never
  // created, so the printer cannot be opened and the job waits with a reason that quotes the path.
  ServerProcess server(dir / "caf\xe9/labels.prn", dir / "state");
  ASSERT_TRUE(server.Started()) << server.Errors();
  ASSERT_EQ(server.PostJob({{"texts", {"A1"}}}), 1);
  ASSERT_TRUE(server.WaitForJob(1, "waiting")) << server.Errors();
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, which stands in the answer
  // for the byte that could not be kept.
  EXPECT_NE(server.Job(1)["reason"].get<std::string>().find("caf\xef\xbf\xbd"), std::string::npos);
  EXPECT_EQ(server.Get("/api/printers").status, 200);
  EXPECT_EQ(server.Get("/api/jobs").status, 200);
}

TEST(ServerApiTest, AStateDirectoryServesOneServer) {
  const test::TestDirectory dir;
  ServerProcess first(dir / "labels.prn", dir / "state");
  ASSERT_TRUE(first.Started()) << first.Errors();
  // The first server is still in scope and so still running; the second is given the same state
  // directory and has to give up by itself, with exit status 1.
  ServerProcess second(dir / "labels.prn", dir / "state");
  EXPECT_FALSE(second.Started());
  const std::optional<int> status = second.Wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(test::ExitStatus(*status), 1);
  EXPECT_NE(second.Errors().find("another server is using this state directory"), std::string::npos)
      << second.Errors();
}

TEST(ServerApiTest, AServerThatCannotListenPrintsNothing) {
  const test::TestDirectory dir;
  {
    // A job left unfinished: its printer, a FIFO nobody reads, never took a byte.
    ASSERT_EQ(mkfifo((dir / "nobody-reads").c_str(), 0600), 0);
    // The inner scope ends this server before the next one starts on the same state directory.
    // Were it still running, the later server would stop because the directory is in use, and the
    // test would never reach the failure to listen.
    ServerProcess server(dir / "nobody-reads", dir / "state");
    ASSERT_TRUE(server.Started()) << server.Errors();
    ASSERT_EQ(server.PostJob({{"texts", {"A1"}}}), 1);
  }
  // Keeps its port occupied until the end of the test. It has a state directory of its own, so the
  // port is the only thing the two servers compete for.
  ServerProcess holder(dir / "other.prn", dir / "other-state");
  ASSERT_TRUE(holder.Started());
  const std::string capture = dir / "labels.prn";
  // This server inherits unfinished job 1, now with a printer path that can be written. If it took
  // up the job before it had the port, the capture file checked for at the end would exist.
  ServerProcess server(capture, dir / "state", {"--listen", "127.0.0.1:" + std::to_string(holder.Port())});
  const std::optional<int> status = server.Wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(test::ExitStatus(*status), 1) << server.Errors();
  EXPECT_NE(server.Errors().find("cannot listen there"), std::string::npos) << server.Errors();
  EXPECT_FALSE(std::filesystem::exists(capture));
}

// The file size limit stands for a full disk: the job file cannot be
// written, so the job is refused and not kept.
TEST(ServerApiTest, AJobTheStateDirectoryCannotHoldIsRefused) {
  const test::TestDirectory dir;
  test::FifoPrinter printer(dir / "printer");
  // prlimit caps the size of files the server writes at 2048 bytes. The limit does not apply to a
  // FIFO, so labels can still be printed while the job file is held to it.
  ServerProcess server(printer.Path(), dir / "state", {}, {"/usr/bin/prlimit", "--fsize=2048", "--"});
  ASSERT_TRUE(server.Started()) << server.Errors();
  // 200 texts of 20 characters are 4000 bytes before any JSON around them, well beyond the 2048
  // allowed.
  const json large = {{"texts", std::vector<std::string>(200, "LARGE-JOB-0123456789")}};
  const test::HttpAnswer answer = server.Post("/api/jobs", large.dump());
  EXPECT_EQ(answer.status, 507) << answer.body;
  EXPECT_EQ(server.Get("/api/jobs").body, "[]\n");
  EXPECT_TRUE(server.WaitForLog("refused: the state directory is full")) << server.Errors();

  const long long small = server.PostJob({{"texts", {"SMALL"}}});
  // The refused job used up no id, and the server goes on taking jobs that fit.
  ASSERT_EQ(small, 1);
  EXPECT_TRUE(server.WaitForJob(small, "printed")) << server.Errors();
  EXPECT_TRUE(test::SameStream(test::CommandLineBytes({"print"}, "SMALL\n"), printer.Received()));
}

}  // namespace
}  // namespace sw
