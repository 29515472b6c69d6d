// The server's rules for who may ask: the token, the site, the host name,
// and where it may listen.

#include "server/request_guard.h"

#include <gtest/gtest.h>

#include "server/listen_address.h"

namespace sw {
namespace {

// The comparison is exact from end to end: a longer token, a shorter one, a second space and a
// small "bearer" are all refused. The case with an empty token shows that a server without one
// does not accept whatever it is sent.
TEST(RequestGuardTest, TheTokenMatchesWhole) {
  struct Case {
    const char* authorization;
    const char* token;
    bool matches;
  } cases[] = {
      {"Bearer abc", "abc", true},     {"Bearer abcd", "abc", false}, {"Bearer ab", "abc", false},
      {"Bearer abd", "abc", false},    {"Bearer ", "abc", false},     {"", "abc", false},
      {"bearer abc", "abc", false},    {"Basic abc", "abc", false},   {"Bearer abc", "", false},
      {"Bearer  abc", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BearerTokenMatches(c.authorization, c.token), c.matches) << c.authorization << " / " << c.token;
  }
}

TEST(RequestGuardTest, OnlyTheServersOwnSiteMayAsk) {
  struct Case {
    const char* origin;
    const char* host;
    const char* fetch_site;
    bool same;
  } cases[] = {
      {"", "127.0.0.1:8639", "", true},  // curl, scripts: no page at all
      {"http://127.0.0.1:8639", "127.0.0.1:8639", "same-origin", true},
      {"http://127.0.0.1:8639", "127.0.0.1:8640", "", false},
      {"https://127.0.0.1:8639", "127.0.0.1:8639", "", false},
      {"http://shop.example", "127.0.0.1:8639", "", false},
      {"null", "127.0.0.1:8639", "", false},
      {"", "127.0.0.1:8639", "cross-site", false},
      {"http://", "", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameSite(c.origin, c.host, c.fetch_site), c.same) << c.origin << " " << c.host;
}

TEST(RequestGuardTest, LoopbackHostNames) {
  for (const char* host : {"localhost", "localhost:8639", "127.0.0.1:8639", "127.1.2.3", "[::1]:8639", "[::1]"}) {
    EXPECT_TRUE(LoopbackHost(host)) << host;
  }
  // These include near misses: a name that merely begins with localhost, and brackets left open or
  // followed by more text.
  for (const char* host : {"", "shop.example", "localhost.shop.example", "128.0.0.1", "10.0.0.1:8639", "[::2]",
                           "[::1", "[::1]x", "0.0.0.0"}) {
    EXPECT_FALSE(LoopbackHost(host)) << host;
  }
}

// An address has to be numeric, with a port, and IPv6 needs brackets so that its own colons cannot
// be taken for the one before the port. Port 0 is accepted; 65536 is one past the largest port.
TEST(RequestGuardTest, ListenAddresses) {
  struct Case {
    const char* text;
    bool read;
    bool loopback;
  } cases[] = {
      {"127.0.0.1:8639", true, true}, {"127.0.0.2:0", true, true}, {"[::1]:8639", true, true},
      {"0.0.0.0:8639", true, false},  {"[::]:80", true, false},    {"192.168.1.5:8639", true, false},
      {"localhost:8639", false, false}, {"127.0.0.1", false, false}, {"127.0.0.1:65536", false, false},
      {"127.0.0.1:x", false, false},  {"::1:8639", false, false},  {":8639", false, false},
  };
  for (const Case& c : cases) {
    const ListenAddress listen = ReadListenAddress(c.text);
    // An empty fault is how the reader reports success, so the loopback flag is checked just for
    // texts that were read.
    EXPECT_EQ(listen.fault.empty(), c.read) << c.text << ": " << listen.fault;
    if (c.read) {
      EXPECT_EQ(listen.loopback, c.loopback) << c.text;
    }
  }
}

}  // namespace
}  // namespace sw
