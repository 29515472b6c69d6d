/*
 * Splits the text into host and port, checks the port, then tries the host as IPv4 and, if it was
 * bracketed, as IPv6. Hosts must be numeric, since inet_pton looks up no names. The result has
 * either a filled socket address with its length or a fault.
 */
#include "server/listen_address.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace sw {

ListenAddress ReadListenAddress(std::string_view text) {
  ListenAddress listen;
  std::string host;
  std::string_view port_text;
  if (text.starts_with('[')) {
    const std::size_t end = text.find("]:");
    // In "[::1]:8639" the "]:" is at 4, so the host is the 3 characters from 1 and the port starts
    // at 6.
    if (end != std::string_view::npos) {
      host = text.substr(1, end - 1);
      port_text = text.substr(end + 2);
    }
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  unsigned port = 0;
  const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  // Digits must fill the whole port text, so "80x" fails; the range check keeps the 16-bit cast
  // below from wrapping.
  if (host.empty() || port_text.empty() || error != std::errc() || end != port_text.data() + port_text.size() ||
      port > 65535) {
    listen.fault = "--listen takes ADDRESS:PORT (127.0.0.1:8639, [::1]:8639), not '" + std::string(text) + "'";
    return listen;
  }
  if (in_addr v4{}; inet_pton(AF_INET, host.c_str(), &v4) == 1) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr = v4;
    std::memcpy(&listen.address, &address, sizeof address);
    listen.length = sizeof address;
    listen.loopback = (ntohl(v4.s_addr) >> 24) == 127;
    return listen;
  }
  if (in6_addr v6{}; text.starts_with('[') && inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(static_cast<std::uint16_t>(port));
    address.sin6_addr = v6;
    std::memcpy(&listen.address, &address, sizeof address);
    listen.length = sizeof address;
    listen.ipv6 = true;
    listen.loopback = IN6_IS_ADDR_LOOPBACK(&v6);
    return listen;
  }
  listen.fault = "--listen: '" + host + "' is not an IPv4 address or an IPv6 address in brackets";
  return listen;
}

}  // namespace sw
