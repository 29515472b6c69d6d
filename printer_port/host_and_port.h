#pragma once
// How a network printer's host and port are written wherever the program
// names one (reasons, job summaries, the commands it suggests): an IPv6
// address goes in brackets so that its colons are not read as the port's.

#include <cstdint>
#include <string>
#include <string_view>

namespace sw {

// "printer", "192.0.2.7", "[::1]", "[fe80::1%eth0]".
std::string BracketedHost(std::string_view host);
// "printer:9100", "[::1]:631".
std::string HostAndPort(std::string_view host, std::uint16_t port);

}  // namespace sw
