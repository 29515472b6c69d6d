/*
 * Brackets a host that contains a colon, so callers pass it bare: brackets already there would be
 * doubled.
 */
#include "printer_port/host_and_port.h"

namespace sw {

std::string BracketedHost(std::string_view host) {
  if (host.find(':') == std::string_view::npos) return std::string(host);
  return "[" + std::string(host) + "]";
}

std::string HostAndPort(std::string_view host, std::uint16_t port) {
  return BracketedHost(host) + ":" + std::to_string(port);
}

}  // namespace sw
