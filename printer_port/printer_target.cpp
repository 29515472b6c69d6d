#include "printer_port/printer_target.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "printer_port/host_and_port.h"
#include "printer_port/port_reason.h"
#include "printer_port/printer_port.h"

namespace sw {

namespace {

constexpr std::string_view kSchemeEnd = "://";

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

PrinterTarget Refused(std::string_view value, std::string_view what) {
  return RefusedTarget{PortReasonText(value, what)};
}

// How a scheme's values are written, for the reasons that refuse one.
struct NetworkForm {
  std::string whole;  // "socket://HOST[:PORT]"
  std::string ipv6;   // "socket://[::1]:9100"
};

// HOST[:PORT] or [IPv6][:PORT], as network targets are written. Empty when
// read (`port` keeps its default when left out), else what is wrong.
std::string ReadHostAndPort(std::string_view authority, const NetworkForm& form, std::string& host,
                            std::uint16_t& port) {
  std::string_view name;
  std::string_view port_text;
  bool has_port = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return "no ] after the IPv6 address";
    name = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return "only :PORT may follow the ]";
      port_text = after.substr(1);
      has_port = true;
    }
  } else {
    const std::size_t colon = authority.find(':');
    name = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port_text = authority.substr(colon + 1);
      has_port = true;
      // An IPv6 address without brackets cannot be told from HOST:PORT.
      if (port_text.find(':') != std::string_view::npos) {
        return "an IPv6 address goes in brackets: " + form.ipv6;
      }
    }
  }
  if (name.empty()) return "no printer host: " + form.whole;
  if (has_port) {
    port = ParsePort(port_text);
    if (port == 0) return "the port must be a number from 1 to 65535";
  }
  host = name;
  return {};
}

// socket://HOST[:PORT], [IPv6][:PORT].
PrinterTarget ReadSocketTarget(std::string_view value, std::string_view rest) {
  SocketTarget target;
  const std::string fault =
      ReadHostAndPort(rest, {"socket://HOST[:PORT]", "socket://[::1]:9100"}, target.host, target.port);
  if (!fault.empty()) return Refused(value, fault);
  return target;
}

// A queue name as the spooler takes it: printable, no space, none of
// / \ ? ' " #, at most 127 characters.
bool IsQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || std::string_view("/\\?'\"#").find(c) != std::string_view::npos) return false;
  }
  return true;
}

constexpr std::string_view kQueueNameRule = "a queue name has no spaces and none of / \\ ? ' \" #";

// cups:QUEUE, or cups: for the default destination.
PrinterTarget ReadCupsTarget(std::string_view value, std::string_view rest) {
  SpoolerTarget target;
  if (rest.empty()) return target;
  if (!IsQueueName(rest)) return Refused(value, kQueueNameRule);
  target.resource = "/printers/" + std::string(rest);
  target.queue = rest;
  return target;
}

// ipp://HOST[:PORT]/RESOURCE and ipps://...: the queue is the last part of
// /printers/QUEUE or /classes/QUEUE.
PrinterTarget ReadIppTarget(std::string_view value, std::string_view rest, bool encrypted) {
  const std::string_view scheme = value.substr(0, value.size() - rest.size());
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
    // Whatever stands before the @ may be a password: it is never shown.
    return Refused(std::string(scheme) + "..." + std::string(rest.substr(at)),
                   "no user name or password in the printer's URI");
  }
  SpoolerTarget target;
  target.encrypted = encrypted;
  target.port = kDefaultIppPort;
  const NetworkForm form{std::string(scheme) + "HOST[:PORT]/printers/QUEUE",
                         std::string(scheme) + "[::1]:631/printers/QUEUE"};
  if (std::string fault = ReadHostAndPort(authority, form, target.host, target.port); !fault.empty())
    return Refused(value, fault);
  const std::string_view resource = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  if (resource.size() < 2) return Refused(value, "no queue: " + form.whole);
  if (resource.find_first_of("?#") != std::string_view::npos)
    return Refused(value, "no options (?...) in the printer's URI");
  target.resource = resource;
  for (const std::string_view folder : {std::string_view("/printers/"), std::string_view("/classes/")}) {
    if (resource.starts_with(folder)) {
      const std::string_view queue = resource.substr(folder.size());
      if (!IsQueueName(queue)) return Refused(value, kQueueNameRule);
      target.queue = queue;
    }
  }
  return target;
}

PrinterTarget ReadIppPlain(std::string_view value, std::string_view rest) {
  return ReadIppTarget(value, rest, false);
}
PrinterTarget ReadIppEncrypted(std::string_view value, std::string_view rest) {
  return ReadIppTarget(value, rest, true);
}

// serial:PATH?OPTIONS, as the spooler's serial backend names a line.
PrinterTarget ReadSerialTarget(std::string_view value, std::string_view rest) {
  const std::size_t question = rest.find('?');
  const std::string_view path = rest.substr(0, question);
  if (!path.starts_with('/') || path.size() < 2)
    return Refused(value, "no device: serial:/dev/ttyUSB0?baud=9600+flow=soft");
  SerialSettings settings;
  if (question != std::string_view::npos) {
    if (std::string fault = ReadSerialOptions(rest.substr(question + 1), settings); !fault.empty())
      return Refused(value, fault);
  }
  return DeviceTarget{std::string(path), settings};
}

// The schemes a value may start with, each with what reads the rest. A new
// transport adds its row here.
struct Scheme {
  std::string_view prefix;  // in lower case; matched in any case
  PrinterTarget (*read)(std::string_view value, std::string_view rest);
  std::string_view form;    // how the help writes a target of the scheme
};

constexpr Scheme kSchemes[] = {
    {"socket://", ReadSocketTarget, "socket://HOST[:PORT]"}, {"cups:", ReadCupsTarget, "cups:QUEUE"},
    {"ipp://", ReadIppPlain, "ipp://HOST/..."},             {"ipps://", ReadIppEncrypted, "ipps://HOST/..."},
    {"serial:", ReadSerialTarget, "serial:DEVICE?OPTIONS"},
};

std::string_view SchemeName(const Scheme& scheme) { return scheme.prefix.substr(0, scheme.prefix.find(':')); }

}  // namespace

std::string TargetForms() {
  std::string forms;
  for (const Scheme& scheme : kSchemes) forms += (forms.empty() ? "" : ", ") + std::string(scheme.form);
  return forms;
}

namespace {

// "cups, ipp, ...": what the reason for an unknown scheme offers instead.
std::string KnownSchemes() {
  std::vector<std::string_view> names;
  for (const Scheme& scheme : kSchemes) names.push_back(SchemeName(scheme));
  std::sort(names.begin(), names.end());
  std::string known;
  for (const std::string_view name : names) {
    if (!known.empty()) known += ", ";
    known += name;
  }
  return known;
}

// The scheme `value` starts with: NAME followed by ":" (a letter, then
// letters, digits, "+", "-" or "."), as a URI's scheme is written. A path
// has a "/" before its first colon, so it has none.
std::string_view SchemeOf(std::string_view value) {
  const std::size_t end = value.find(':');
  if (end == std::string_view::npos || end == 0) return {};
  if (!std::isalpha(static_cast<unsigned char>(value[0]))) return {};
  for (const char c : value.substr(0, end)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  return value.substr(0, end);
}

bool FileExists(std::string_view path) {
  struct stat status {};
  return lstat(std::string(path).c_str(), &status) == 0;
}

// WORD:rest that no scheme read. NAME:// is always a mistyped scheme; a
// bare WORD:rest ("cusp:labels") is one too unless a file of that name is
// there, which ./cusp:labels names in any case.
std::optional<PrinterTarget> MistypedScheme(std::string_view value) {
  const std::string_view word = SchemeOf(value);
  if (word.empty()) return std::nullopt;
  if (!value.substr(word.size()).starts_with(kSchemeEnd) && FileExists(value)) return std::nullopt;
  for (const Scheme& scheme : kSchemes) {
    if (StartsWithIgnoringCase(word, SchemeName(scheme)) && word.size() == SchemeName(scheme).size())
      return Refused(value, std::string(SchemeName(scheme)) + " targets start " + std::string(scheme.prefix));
  }
  return Refused(value, "unknown scheme " + std::string(word) + " (known: " + KnownSchemes() + ")");
}

}  // namespace

PrinterTarget PrinterTargetFromEnvironment(const char* value) {
  const std::string_view text =
      (value == nullptr || *value == '\0') ? std::string_view(kDefaultPrinterPath) : value;
  for (const Scheme& scheme : kSchemes) {
    if (StartsWithIgnoringCase(text, scheme.prefix))
      return scheme.read(text, text.substr(scheme.prefix.size()));
  }
  if (std::optional<PrinterTarget> mistyped = MistypedScheme(text)) return *std::move(mistyped);
  // Devices live under /dev; /dev/shm holds files. The serial ports are set
  // as a serial printer is out of the box.
  if (text.starts_with("/dev/ttyS") || text.starts_with("/dev/ttyUSB"))
    return DeviceTarget{std::string(text), SerialSettings{}};
  if (text.starts_with("/dev/") && !text.starts_with("/dev/shm/")) return DeviceTarget{std::string(text)};
  return CaptureFileTarget{std::string(text)};
}

PrinterTarget ReadPrinterTarget(const char* option, const char* variable) {
  if (option != nullptr) {
    if (std::string_view(option) == "-") return StandardOutputTarget{};
    return PrinterTargetFromEnvironment(option);
  }
  if (variable != nullptr && std::string_view(variable) == "-") {
    return Refused("STRIPEWRIGHT_PRINTER=-", "standard output is --printer - (a file: ./-)");
  }
  return PrinterTargetFromEnvironment(variable);
}

std::string SocketTargetName(const SocketTarget& target) {
  return "socket://" + HostAndPort(target.host, target.port);
}

std::string SpoolerTargetName(const SpoolerTarget& target) {
  if (target.resource.empty()) return "the default queue";
  std::string server;
  if (!target.host.empty()) {
    server = target.port != kDefaultIppPort ? HostAndPort(target.host, target.port) : BracketedHost(target.host);
  }
  if (target.queue.empty())
    return std::string(target.encrypted ? "ipps://" : "ipp://") + server + target.resource;
  return "queue " + target.queue + (server.empty() ? "" : " on " + server);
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
