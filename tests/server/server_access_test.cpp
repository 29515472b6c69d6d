// Who may print through the server: the token, the page's own site, this
// machine's names, and the limits on bodies, connections and slow clients.
// Every refused request prints nothing.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "server_test_helpers.h"

namespace sw {
namespace {

using nlohmann::json;
using test::HttpRequest;
using test::ServerProcess;
using namespace std::chrono_literals;

const std::string kJob = R"({"texts":["A1"]})";
const std::string kToken = "s3cret-Token_42";

// A connection of the test's own, to send what no HTTP client would.
class RawConnection {
 public:
  // From `source`, another address of the loopback network, when given.
  explicit RawConnection(std::uint16_t port, const char* source = nullptr)
      : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (source != nullptr) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, source, &from.sin_addr);
      bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    timeval wait{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~RawConnection() { close(fd_); }
  bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0; }
  // True when the server closed the connection (within 5 s).
  bool ClosedByServer() {
    char byte;
    for (;;) {
      const ssize_t n = recv(fd_, &byte, 1, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }
  // True when the server has closed the connection by now.
  bool ClosedAlready() {
    char byte;
    const ssize_t n = recv(fd_, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  bool connected() const { return connected_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool connected_ = false;
};

TEST(ServerAccessTest, ListeningOffThisMachineNeedsAToken) {
  const test::TestDirectory dir;
  ServerProcess server(dir / "labels.prn", dir / "state", {"--listen", "0.0.0.0:0"});
  EXPECT_FALSE(server.Started());
  const std::optional<int> status = server.Wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(test::ExitStatus(*status), 2);
  EXPECT_NE(server.Errors().find("needs --token-file"), std::string::npos) << server.Errors();
}

// The token's rule is the same on every address; it is tested on loopback,
// where a test may listen.
TEST(ServerAccessTest, EveryApiRequestCarriesTheToken) {
  const test::TestDirectory dir;
  test::WriteWhole(dir / "token", kToken + "\n");
  const std::string capture = dir / "labels.prn";
  // A token others may read is refused at start, the file and its mode named.
  std::filesystem::permissions(dir / "token", std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write |
                                                  std::filesystem::perms::group_read);
  {
    ServerProcess open_token(capture, dir / "state", {"--token-file", dir / "token"});
    EXPECT_FALSE(open_token.Started());
    const std::optional<int> status = open_token.Wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(test::ExitStatus(*status), 2);
    EXPECT_NE(open_token.Errors().find(dir / "token" + ": mode 0640"), std::string::npos)
        << open_token.Errors();
    EXPECT_EQ(open_token.Errors().find(kToken), std::string::npos) << "the log shows the token";
  }
  std::filesystem::permissions(dir / "token",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ServerProcess server(capture, dir / "state", {"--token-file", dir / "token"});
  ASSERT_TRUE(server.Started()) << server.Errors();

  struct Case {
    const char* what;
    std::vector<std::string> headers;
  } refused[] = {
      {"no token", {}},
      {"a wrong token", {"Authorization: Bearer wrong"}},
      {"the token and more", {"Authorization: Bearer " + kToken + "x"}},
      {"a prefix of the token", {"Authorization: Bearer " + kToken.substr(0, 5)}},
      {"another scheme", {"Authorization: Basic " + kToken}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> headers = c.headers;
    headers.push_back("Content-Type: application/json");
    const test::HttpAnswer post = HttpRequest("POST", server.Url("/api/jobs"), kJob, headers);
    EXPECT_EQ(post.status, 401);
    EXPECT_NE(post.headers.find("WWW-Authenticate: Bearer"), std::string::npos) << post.headers;
    EXPECT_EQ(HttpRequest("GET", server.Url("/api/jobs"), {}, c.headers).status, 401);
  }
  // The page asks for the token itself.
  EXPECT_EQ(HttpRequest("GET", server.Url("/")).status, 200);

  server.UseToken(kToken);
  const long long id = server.PostJob(json::parse(kJob));
  ASSERT_EQ(id, 1);
  EXPECT_TRUE(server.WaitForJob(id, "printed"));
  EXPECT_EQ(server.Job(id)["printed"], 1);
  EXPECT_EQ(server.Errors().find(kToken), std::string::npos) << "the log shows the token";
}

TEST(ServerAccessTest, OtherSitesAndOtherNamesAreRefused) {
  const test::TestDirectory dir;
  const std::string capture = dir / "labels.prn";
  ServerProcess server(capture, dir / "state");
  ASSERT_TRUE(server.Started()) << server.Errors();
  const std::string own = "127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* what;
    std::vector<std::string> headers;
    long status;
  } cases[] = {
      {"a page of another site", {"Origin: http://shop.example"}, 403},
      {"another port of this machine", {"Origin: http://127.0.0.1:1"}, 403},
      {"an opaque origin", {"Origin: null"}, 403},
      {"a cross-site fetch", {"Sec-Fetch-Site: cross-site"}, 403},
      {"a name that is not this machine's", {"Host: printers.example"}, 421},
      {"a rebound name with its own origin", {"Host: shop.example", "Origin: http://shop.example"}, 421},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> headers = c.headers;
    headers.push_back("Content-Type: application/json");
    EXPECT_EQ(HttpRequest("POST", server.Url("/api/jobs"), kJob, headers).status, c.status);
  }
  EXPECT_EQ(server.Get("/api/jobs").body, "[]\n");
  EXPECT_FALSE(std::filesystem::exists(capture));
  // The server's own page is of its own site.
  EXPECT_EQ(HttpRequest("POST", server.Url("/api/jobs"), kJob,
                        {"Content-Type: application/json", "Origin: http://" + own, "Sec-Fetch-Site: same-origin"})
                .status,
            201);
}

TEST(ServerAccessTest, LargeBodiesManyConnectionsAndSlowClientsAreCutOff) {
  const test::TestDirectory dir;
  const std::string capture = dir / "labels.prn";
  ServerProcess server(capture, dir / "state",
                       {"--max-body", "2048", "--max-connections", "8", "--max-per-address", "100",
                        "--client-timeout", "2"});
  ASSERT_TRUE(server.Started()) << server.Errors();
  const std::string large = "{\"texts\":[\"" + std::string(3000, 'A') + "\"]}";
  EXPECT_EQ(server.Post("/api/jobs", large).status, 413);
  // Without a length told first, the body is cut off where it passes the limit.
  EXPECT_EQ(HttpRequest("POST", server.Url("/api/jobs"), large,
                        {"Content-Type: application/json", "Transfer-Encoding: chunked"})
                .status,
            413);

  // A client that stops halfway holds nobody up, and is cut off.
  RawConnection slow(server.Port());
  ASSERT_TRUE(slow.connected());
  slow.Send("POST /api/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"te");
  EXPECT_EQ(server.Post("/api/jobs", kJob).status, 201);
  EXPECT_TRUE(slow.ClosedByServer());

  // More connections than the limit: a request on one of them is told to
  // come back; far more wait unanswered until the idle ones are cut off.
  {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 10; ++i) held.push_back(std::make_unique<RawConnection>(server.Port()));
    std::this_thread::sleep_for(200ms);
    const test::HttpAnswer busy = server.Get("/api/jobs");
    EXPECT_EQ(busy.status, 503);
    EXPECT_NE(busy.headers.find("Retry-After: 1"), std::string::npos) << busy.headers;
    for (int i = 0; i < 30; ++i) held.push_back(std::make_unique<RawConnection>(server.Port()));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(HttpRequest("GET", server.Url("/api/jobs"), {}, {}, 800).status, 0);
  }
  // Once the server has seen them end (at the latest when they are cut
  // off), requests are answered again.
  long status = 0;
  for (int tries = 0; tries < 50 && status != 200; ++tries) {
    std::this_thread::sleep_for(100ms);
    status = server.Get("/api/jobs").status;
  }
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(server.WaitForJob(1, "printed"));
  EXPECT_EQ(json::parse(server.Get("/api/jobs").body).size(), 1u);
}

// Clients that send a header line now and then, as fast as keeps an idle
// time-out away: from one address they get no more than its share of the
// connections, and none keeps its connection past the time a request has.
TEST(ServerAccessTest, SlowClientsGetTheirAddressesShareAndTheirRequestsTime) {
  const test::TestDirectory dir;
  ServerProcess server(dir / "labels.prn", dir / "state",
                       {"--max-connections", "20", "--max-per-address", "10", "--client-timeout", "2"});
  ASSERT_TRUE(server.Started()) << server.Errors();
  // More than the server takes at once, all from one address.
  constexpr int kSlow = 60;
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.2"));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->Send("GET /api/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  std::this_thread::sleep_for(500ms);
  int refused = 0;
  for (auto& connection : slow) refused += connection->ClosedAlready() ? 1 : 0;
  EXPECT_EQ(refused, kSlow - 10);
  // Another address is answered at once.
  EXPECT_EQ(HttpRequest("GET", server.Url("/api/jobs"), {}, {}, 1000).status, 200);

  // The ten taken go on sending a line every half second; the whole
  // request's time cuts them off all the same.
  const auto start = std::chrono::steady_clock::now();
  int open = 10;
  for (int round = 0; round < 12 && open > 0; ++round) {
    std::this_thread::sleep_for(500ms);
    open = 0;
    for (int i = 0; i < kSlow; ++i) {
      if (slow[i]->ClosedAlready()) continue;
      slow[i]->Send("X-Slow: " + std::to_string(round) + "\r\n");
      ++open;
    }
    // Never before the time a request has.
    if (std::chrono::steady_clock::now() - start < 1500ms) {
      EXPECT_EQ(open, 10);
    }
  }
  EXPECT_EQ(open, 0);
  // The address's share is free again.
  RawConnection later(server.Port(), "127.0.0.2");
  later.Send("GET /api/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  char answer[12] = {};
  EXPECT_EQ(recv(later.fd(), answer, sizeof answer, MSG_WAITALL), 12);
  EXPECT_EQ(std::string(answer, 12), "HTTP/1.1 200");
}

}  // namespace
}  // namespace sw
