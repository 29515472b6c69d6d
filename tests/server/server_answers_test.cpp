// What the server answers says what happened: a NUL byte in a query is
// refused, not cut off; a step is named as it was given; a body too large
// sent whole still gets its 413, read by the client.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "server_test_helpers.h"

namespace sw {
namespace {

using nlohmann::json;
using test::ServerProcess;

std::string FirstMessage(const test::HttpAnswer& answer) {
  const json body = json::parse(answer.body, nullptr, false);
  return body.is_object() ? body["errors"][0]["message"].get<std::string>() : answer.body;
}

TEST(ServerAnswersTest, QueriesAndNumbersAreTakenAsGivenOrRefused) {
  const test::TestDirectory dir;
  const std::string capture = dir / "labels.prn";
  ServerProcess server(capture, dir / "state");
  ASSERT_TRUE(server.Started()) << server.Errors();
  struct Case {
    const char* what;
    std::string query;
    std::string type;
    std::string body;
    const char* message;  // a part of the first fault's message
  } cases[] = {
      {"a NUL in a name", "?name=STOCK%00ROOM", "text/plain", "A1\n", "NUL byte (%00)"},
      {"a NUL in a printer", "?printer=default%00evil", "text/plain", "A1\n", "NUL byte (%00)"},
      {"a NUL in a parameter's name", "?na%00me=X", "text/plain", "A1\n", "NUL byte (%00)"},
      {"a NUL on a JSON job", "?x=%00", "application/json", R"({"texts":["A1"]})", "NUL byte (%00)"},
      {"a step of 2^64 - 1", "", "application/json",
       R"({"series":{"from":1,"to":3,"step":18446744073709551615}})", "not 18446744073709551615"},
      {"a step of 2^63", "", "application/json", R"({"series":{"from":1,"to":3,"step":9223372036854775808}})",
       "not 9223372036854775808"},
      {"a step of 19 digits", "", "application/json",
       R"({"series":{"from":1,"to":3,"step":-1000000000000000000}})", "not -1000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::HttpAnswer answer = server.Post("/api/jobs" + c.query, c.body, c.type);
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_NE(FirstMessage(answer).find(c.message), std::string::npos) << answer.body;
  }
  EXPECT_EQ(server.Get("/api/jobs").body, "[]\n");
  EXPECT_FALSE(std::filesystem::exists(capture));
}

TEST(ServerAnswersTest, ABodyTooLargeSentWholeIsAnsweredAndTheConnectionGoesOn) {
  const test::TestDirectory dir;
  ServerProcess server(dir / "labels.prn", dir / "state", {"--max-body", "2048"});
  ASSERT_TRUE(server.Started()) << server.Errors();
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // Head and a 1 MB body at once, as a client that does not wait to be told.
  const std::string body = "{\"texts\":[\"" + std::string(1 << 20, 'A') + "\"]}";
  const std::string large = "POST /api/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string small = "POST /api/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Content-Length: 16\r\nConnection: close\r\n\r\n{\"texts\":[\"A1\"]}";
  const std::string both = large + small;
  ASSERT_EQ(send(fd, both.data(), both.size(), MSG_NOSIGNAL), static_cast<ssize_t>(both.size()));
  std::string answers;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
    answers.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  ASSERT_TRUE(answers.starts_with("HTTP/1.1 413")) << answers;
  EXPECT_NE(answers.find("larger than the 2048 bytes"), std::string::npos) << answers;
  // The body was read to its end: the next request on the connection is answered.
  EXPECT_NE(answers.find("HTTP/1.1 201"), std::string::npos) << answers;
  EXPECT_TRUE(server.WaitForJob(1, "printed"));
}

}  // namespace
}  // namespace sw
