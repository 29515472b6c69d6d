#pragma once
// Where the server listens: ADDRESS:PORT, an IPv4 address or an IPv6 one in
// brackets ([::1]:8639); port 0 lets the system choose.

#include <cstdint>
#include <string>
#include <string_view>

#include <netinet/in.h>

namespace sw {

inline constexpr std::string_view kDefaultListen = "127.0.0.1:8639";

struct ListenAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
  bool ipv6 = false;
  bool loopback = false;  // 127.0.0.0/8 or ::1
  std::string fault;      // empty when `text` was an address
};

ListenAddress ReadListenAddress(std::string_view text);

}  // namespace sw
