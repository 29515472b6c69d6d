/*
 * Turns the printer setting's text into a target, and the raw status of the two kernel printer
 * drivers into the PC status byte. A value is tried against the table of known schemes first, then
 * refused if it starts with some other scheme, and only then taken as a path. A malformed network
 * value becomes a refused target that carries its reason, and never falls through to being a file
 * name. Nothing is opened or looked up here, so a well-formed value may still name a printer that
 * cannot be reached.
 */
#include "platform/printer_target.h"

#include <cctype>
#include <string_view>

#include "platform/port_reason.h"
#include "platform/printer_port.h"

namespace sw {

namespace {

constexpr std::string_view kSchemeEnd = "://";

// Only `text` is folded to lower case, so a prefix with a capital letter would never match.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::tolower(c) != prefix[i]) return false;
  }
  return true;
}

// 1..65535 in decimal digits only, or 0 for anything else.
std::uint16_t ParsePort(std::string_view digits) {
  // The limit of five digits keeps the sum at 99999 or less, so it cannot overflow. It counts
  // leading zeros too: "09100" gives 9100, "009100" is refused.
  if (digits.empty() || digits.size() > 5) return 0;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535 ? static_cast<std::uint16_t>(value) : 0;
}

PrinterTarget Refused(std::string_view value, std::string_view what) {
  return RefusedTarget{PortReasonText(value, what)};
}

// socket://HOST[:PORT], [IPv6][:PORT].
PrinterTarget ReadSocketTarget(std::string_view value, std::string_view rest) {
  std::string_view host;
  std::string_view port_text;
  bool has_port = false;
  if (!rest.empty() && rest.front() == '[') {
    // For "[::1]:9100" the bracket is found at 4, which leaves "::1" as the host and ":9100" after
    // it.
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return Refused(value, "no ] after the IPv6 address");
    host = rest.substr(1, close - 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Refused(value, "only :PORT may follow the ]");
      port_text = after.substr(1);
      has_port = true;
    }
  } else {
    const std::size_t colon = rest.find(':');
    // Without a colon the count is npos, and the whole rest is the host.
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) {
      port_text = rest.substr(colon + 1);
      has_port = true;
      // An IPv6 address without brackets cannot be told from HOST:PORT.
      if (port_text.find(':') != std::string_view::npos) {
        return Refused(value, "an IPv6 address goes in brackets: socket://[::1]:9100");
      }
    }
  }
  if (host.empty()) return Refused(value, "no printer host: socket://HOST[:PORT]");
  // `has_port` keeps "host" apart from "host:". The first gets the default port; the second has
  // empty digits, which parse as 0 and are refused.
  const std::uint16_t port = has_port ? ParsePort(port_text) : kDefaultPrinterTcpPort;
  if (port == 0) return Refused(value, "the port must be a number from 1 to 65535");
  return SocketTarget{std::string(host), port};
}

// The schemes a value may start with, each with what reads the rest. A new
// transport adds its row here.
struct Scheme {
  std::string_view prefix;  // in lower case; matched in any case
  PrinterTarget (*read)(std::string_view value, std::string_view rest);
};

constexpr Scheme kSchemes[] = {
    {"socket://", ReadSocketTarget},
};

// "socket://, ...": what the reason for an unknown scheme offers instead.
std::string KnownSchemes() {
  std::string known;
  for (const Scheme& scheme : kSchemes) {
    if (!known.empty()) known += ", ";
    known += scheme.prefix;
  }
  return known;
}

// True when `value` starts with NAME:// (a letter, then letters, digits,
// "+", "-" or "."), as a URI's scheme does; a path never does.
bool HasScheme(std::string_view value) {
  const std::size_t end = value.find(kSchemeEnd);
  if (end == std::string_view::npos || end == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(value[0]))) return false;
  for (const char c : value.substr(0, end)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

PrinterTarget PrinterTargetFromEnvironment(const char* value) {
  const std::string_view text =
      (value == nullptr || *value == '\0') ? std::string_view(kDefaultPrinterPath) : value;
  for (const Scheme& scheme : kSchemes) {
    if (StartsWithIgnoringCase(text, scheme.prefix))
      return scheme.read(text, text.substr(scheme.prefix.size()));
  }
  if (HasScheme(text)) {
    const std::string_view scheme = text.substr(0, text.find(kSchemeEnd) + kSchemeEnd.size());
    return Refused(text,
                   std::string("unknown scheme ") + std::string(scheme) + " (known: " + KnownSchemes() + ")");
  }
  // Devices live under /dev; /dev/shm holds files.
  if (text.starts_with("/dev/") && !text.starts_with("/dev/shm/")) return DeviceTarget{std::string(text)};
  return CaptureFileTarget{std::string(text)};
}

std::string SocketTargetName(const SocketTarget& target) {
  const bool ipv6 = target.host.find(':') != std::string::npos;
  return std::string("socket://") + (ipv6 ? "[" + target.host + "]" : target.host) + ":" +
         std::to_string(target.port);
}

std::uint8_t StatusFromParallelRegister(int lp_status) {
  // A raw 0xDF is masked to 0xD8, and flipping 0x48 gives 0x90, ready.
  return static_cast<std::uint8_t>((lp_status & 0xF8) ^ (kStatusAcknowledge | kStatusIoError));
}

std::uint8_t StatusFromUsbPortStatus(int usb_status) {
  constexpr int kUsbPaperEmpty = 0x20;
  constexpr int kUsbSelected = 0x10;
  constexpr int kUsbNotError = 0x08;
  // Not busy is set whatever the printer answers. A raw 0x18 gives 0x90; a raw 0x30 gives 0xB8,
  // because the missing 0x08 adds the I/O error.
  int status = kStatusNotBusy;
  if (usb_status & kUsbPaperEmpty) status |= kStatusOutOfPaper;
  if (usb_status & kUsbSelected) status |= kStatusSelected;
  if (!(usb_status & kUsbNotError)) status |= kStatusIoError;
  return static_cast<std::uint8_t>(status);
}

}  // namespace sw
