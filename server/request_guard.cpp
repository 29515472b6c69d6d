/*
 * Answers three yes-or-no questions about a request's headers: whether it carries the token,
 * whether its origin agrees with its host, and whether that host is loopback. The functions share
 * no state and do not call one another, so no order of calls is needed.
 */
#include "server/request_guard.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

namespace sw {

bool BearerTokenMatches(std::string_view authorization, std::string_view token) {
  constexpr std::string_view kScheme = "Bearer ";
  if (token.empty() || !authorization.starts_with(kScheme)) return false;
  const std::string_view given = authorization.substr(kScheme.size());
  // Every byte of the longer one is looked at, whatever the others hold.
  unsigned char difference = given.size() == token.size() ? 0 : 1;
  // Missing bytes count as 0, so "abc" against "abc" plus a NUL differs only by the length
  // mismatch already held in `difference`.
  const std::size_t length = std::max(given.size(), token.size());
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    const unsigned char b = i < token.size() ? static_cast<unsigned char>(token[i]) : 0;
    difference |= static_cast<unsigned char>(a ^ b);
  }
  return difference == 0;
}

bool SameSite(std::string_view origin, std::string_view host, std::string_view fetch_site) {
  if (fetch_site == "cross-site") return false;
  if (origin.empty()) return true;
  constexpr std::string_view kScheme = "http://";
  // The rest is compared byte for byte, port included, so an https origin or another port is
  // refused.
  return origin.starts_with(kScheme) && !host.empty() && origin.substr(kScheme.size()) == host;
}

bool LoopbackHost(std::string_view host) {
  std::string name;
  if (host.starts_with('[')) {
    const std::size_t end = host.find(']');
    if (end == std::string_view::npos) return false;
    name = host.substr(1, end - 1);
    if (end + 1 != host.size() && host[end + 1] != ':') return false;
  } else {
    // An IPv6 address without brackets is cut at its first colon: ::1 leaves an empty name and is
    // refused.
    name = host.substr(0, host.find(':'));
  }
  if (name == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace sw
