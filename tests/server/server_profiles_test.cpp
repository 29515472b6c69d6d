// The server on the profiles of printers.conf: a printer for each, named as
// the profile, laid out and checked as that profile says, each with its own
// queue, so one that is off line holds only its own jobs.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "fifo_printer.h"
#include "server_process.h"
#include "server_test_helpers.h"
#include "stream_description.h"

namespace sw {
namespace {

using nlohmann::json;
using test::ServerProcess;

// The user's printers.conf in a directory of the test's, and no machine's
// file, for the server and for the command line it is compared with.
class ServerProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir.Path() / "config/stripewright"); }
  void Configure(const std::string& text) { test::WriteWhole(dir / "config/stripewright/printers.conf", text); }
  std::unique_ptr<ServerProcess> Serve(const std::string& printer = "") {
    return std::make_unique<ServerProcess>(printer, dir / "state", std::vector<std::string>{},
                                           std::vector<std::string>{}, environment);
  }

  const test::TestDirectory dir;
  const test::EnvironmentChanges environment{{"XDG_CONFIG_HOME", dir / "config"},
                                             {"STRIPEWRIGHT_MACHINE_CONFIG", dir / "no-machine-file"}};
};

TEST_F(ServerProfilesTest, EveryProfileIsAPrinterWithAQueueOfItsOwn) {
  test::FifoPrinter desk(dir / "desk");
  desk.PauseAfter(0);
  Configure("default = dock\n"
            "[dock]\ntarget = " + (dir / "dock.prn") + "\nkind = 24-pin\ncheck-digit = visible\n"
            "[desk]\ntarget = " + desk.Path() + "\n"
            "[thermal]\ntarget = " + (dir / "thermal.prn") + "\nkind = zpl-203\n");
  const std::unique_ptr<ServerProcess> started = Serve();
  ServerProcess& server = *started;
  ASSERT_TRUE(server.Started()) << server.Errors();
  EXPECT_NE(server.Errors().find("serving 3 printers"), std::string::npos);

  const json printers = json::parse(server.Get("/api/printers").body);
  ASSERT_EQ(printers.size(), 3u);
  EXPECT_EQ(printers[0]["name"], "dock");
  EXPECT_EQ(printers[0]["kind"], "24-pin");
  EXPECT_EQ(printers[1]["name"], "desk");
  EXPECT_EQ(printers[1]["kind"], "9-pin");
  EXPECT_EQ(printers[2]["kind"], "zpl-203");

  // The desk's printer does not read: its job waits, the dock's prints.
  EXPECT_EQ(server.Post("/api/jobs", R"({"texts":["A1"]})").status, 400) << "two printers: one must be named";
  const long long waiting = server.PostJob({{"printer", "desk"}, {"texts", {"D1"}}});
  const long long printed = server.PostJob({{"printer", "dock"}, {"name", "DOCK"}, {"texts", {"B7", "B8"}}});
  ASSERT_TRUE(server.WaitForJob(printed, "printed")) << server.Errors();
  EXPECT_TRUE(server.WaitForJob(waiting, "waiting")) << server.Errors();
  // Laid out and checked as the profile says, as `print -P dock` prints.
  EXPECT_TRUE(test::SameStream(test::CommandLineBytes({"print", "-P", "dock", "--name", "DOCK"}, "B7\nB8\n", environment),
                               test::ReadWhole(dir / "dock.prn")));

  const long long thermal = server.PostJob({{"printer", "thermal"}, {"name", "BIN"}, {"texts", {"T1", "T2"}}});
  ASSERT_TRUE(server.WaitForJob(thermal, "printed")) << server.Errors();
  EXPECT_EQ(test::ReadWhole(dir / "thermal.prn"),
            test::CommandLineBytes({"print", "-P", "thermal", "--name", "BIN"}, "T1\nT2\n", environment));

  desk.GoOn();
  ASSERT_TRUE(server.WaitForJob(waiting, "printed")) << server.Errors();
  const std::string desk_job = test::CommandLineBytes({"print", "-P", "desk"}, "D1\n", environment);
  ASSERT_TRUE(desk.WaitForBytes(desk_job.size(), 10));
  EXPECT_TRUE(test::SameStream(desk_job, desk.Received()));
}

// A text whose bars pass a narrow label's edge: the server answers 400
// with the command line's words, and prints nothing.
TEST_F(ServerProfilesTest, ATextThatDoesNotFitTheProfilesStockIsRefused) {
  Configure("[narrow]\ntarget = " + (dir / "narrow.prn") + "\nkind = zpl-203\nstock = 2in x 1in\n");
  const std::unique_ptr<ServerProcess> started = Serve();
  ServerProcess& server = *started;
  ASSERT_TRUE(server.Started()) << server.Errors();
  const auto answer = server.Post("/api/jobs", R"({"texts":["A1","AAAAAAAAAAAA"]})");
  EXPECT_EQ(answer.status, 400);
  const json errors = json::parse(answer.body)["errors"];
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["item"], 2);
  EXPECT_EQ(errors[0]["message"],
            "AAAAAAAAAAAA does not fit the label at 203 dpi: its bars carry 12 characters, and the longest text "
            "that fits carries 9");
  EXPECT_FALSE(std::filesystem::exists(dir / "narrow.prn"));
}

TEST_F(ServerProfilesTest, ABadConfigurationIsRefusedAtTheStart) {
  Configure("[dock]\nkind = 12-pin\n");
  const std::unique_ptr<ServerProcess> started = Serve(dir / "labels.prn");
  ServerProcess& server = *started;
  EXPECT_FALSE(server.Started());
  const std::optional<int> status = server.Wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(test::ExitStatus(*status), 2);
  EXPECT_NE(server.Errors().find("printers.conf:2"), std::string::npos) << server.Errors();
}

}  // namespace
}  // namespace sw
