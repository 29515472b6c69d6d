#include "platform/printer_target.h"

#include <cctype>
#include <string_view>

#include "platform/printer_port.h"

namespace sw {

namespace {

constexpr std::string_view kNetworkScheme = "socket://";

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
  if (digits.empty() || digits.size() > 5) return 0;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535 ? static_cast<std::uint16_t>(value) : 0;
}

PrinterTarget NetworkTarget(std::string_view rest) {
  PrinterTarget invalid{PrinterTargetKind::kInvalid, {}, {}, 0};
  std::string_view host;
  std::string_view port_text;
  bool has_port = false;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return invalid;
    host = rest.substr(1, close - 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return invalid;
      port_text = after.substr(1);
      has_port = true;
    }
  } else {
    const std::size_t colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) {
      port_text = rest.substr(colon + 1);
      has_port = true;
      // An IPv6 address without brackets cannot be told from HOST:PORT.
      if (port_text.find(':') != std::string_view::npos) return invalid;
    }
  }
  if (host.empty()) return invalid;
  const std::uint16_t port = has_port ? ParsePort(port_text) : kDefaultPrinterTcpPort;
  if (port == 0) return invalid;
  return PrinterTarget{PrinterTargetKind::kNetwork, {}, std::string(host), port};
}

}  // namespace

PrinterTarget PrinterTargetFromEnvironment(const char* value) {
  const std::string_view text =
      (value == nullptr || *value == '\0') ? std::string_view(kDefaultPrinterPath) : value;
  if (StartsWithIgnoringCase(text, kNetworkScheme)) {
    return NetworkTarget(text.substr(kNetworkScheme.size()));
  }
  // Printer devices live in /dev and /dev/usb; any other path, /dev/shm
  // among them, is a capture file.
  const std::size_t slash = text.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : text.substr(0, slash);
  const PrinterTargetKind kind = (folder == "/dev" || folder == "/dev/usb") ? PrinterTargetKind::kDevice
                                                                            : PrinterTargetKind::kCaptureFile;
  return PrinterTarget{kind, std::string(text), {}, 0};
}

std::uint8_t StatusFromParallelRegister(int lp_status) {
  return static_cast<std::uint8_t>((lp_status & 0xF8) ^ (kStatusAcknowledge | kStatusIoError));
}

std::uint8_t StatusFromUsbPortStatus(int usb_status) {
  constexpr int kUsbPaperEmpty = 0x20;
  constexpr int kUsbSelected = 0x10;
  constexpr int kUsbNotError = 0x08;
  int status = kStatusNotBusy;
  if (usb_status & kUsbPaperEmpty) status |= kStatusOutOfPaper;
  if (usb_status & kUsbSelected) status |= kStatusSelected;
  if (!(usb_status & kUsbNotError)) status |= kStatusIoError;
  return static_cast<std::uint8_t>(status);
}

}  // namespace sw
