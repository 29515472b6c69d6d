// Many clients at once on one printer: 50 clients post 20 one-label jobs
// each while a slow client holds a request half sent; every job prints
// whole and once, in the order the server accepted them.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "label_streams.h"
#include "server_process.h"
#include "server_test_helpers.h"
#include "stream_description.h"

namespace sw {
namespace {

using nlohmann::json;
using test::ServerProcess;
using namespace std::chrono_literals;

constexpr int kClients = 50;
constexpr int kJobsEach = 20;

// What the command line prints for one label without a name.
std::string OneLabelJob(const std::string& text) { return test::TypedJobBytes("", {text}) + "\x1b\x32"; }

TEST(ServerLoadTest, FiftyClientsAtOnceGetEveryJobPrintedWholeOnceInOrder) {
  const test::TestDirectory dir;
  const std::string capture = dir / "labels.prn";
  // Every request on a connection of its own, and those closing still
  // counted until the server has seen them end: fifty clients on one
  // address hold more than its default share, so it may hold them all.
  ServerProcess server(capture, dir / "state", {"--max-per-address", "128"});
  ASSERT_TRUE(server.Started()) << server.Errors();
  // The helper below stands for the command line; checked once here.
  ASSERT_EQ(OneLabelJob("L0-0"), test::CommandLineBytes({"print"}, "L0-0\n"));

  // A client that sends half a request and then nothing.
  const int slow = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string half = "POST /api/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"texts\"";
  ASSERT_GT(send(slow, half.data(), half.size(), MSG_NOSIGNAL), 0);

  std::mutex mutex;
  std::map<long long, std::string> texts;  // by id: the order of acceptance
  std::vector<std::string> failures;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int j = 0; j < kJobsEach; ++j) {
        const std::string text = "L" + std::to_string(c) + "-" + std::to_string(j);
        const long long id = server.PostJob({{"texts", {text}}});
        std::lock_guard lock(mutex);
        if (id < 0 || !texts.emplace(id, text).second) failures.push_back(text + " got id " + std::to_string(id));
      }
    });
  }
  for (std::thread& client : clients) client.join();
  close(slow);
  ASSERT_TRUE(failures.empty()) << failures.front();
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kClients * kJobsEach));
  EXPECT_EQ(texts.begin()->first, 1);
  EXPECT_EQ(texts.rbegin()->first, kClients * kJobsEach);

  ASSERT_TRUE(server.WaitForJob(texts.rbegin()->first, "printed", 120s)) << server.Errors();
  std::string expected;
  for (const auto& [id, text] : texts) expected += OneLabelJob(text);
  EXPECT_TRUE(test::SameStream(expected, test::ReadWhole(capture)));
  for (const json& job : json::parse(server.Get("/api/jobs").body)) EXPECT_EQ(job["state"], "printed") << job;
}

}  // namespace
}  // namespace sw
