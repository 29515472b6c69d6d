/*
 * Parses the text options of a serial line into SerialSettings, and turns such settings into
 * termios flags. Both directions use one speed table, so a baud rate that the parser accepts is
 * also one that SetSerialModes finds. SetSerialModes changes only the termios in memory; its
 * caller has to apply it to the line.
 */
#include "printer_port/serial_settings.h"

#include <termios.h>

#include <array>
#include <charconv>

namespace sw {
namespace {

struct Speed {
  unsigned baud;
  speed_t code;
};

// The speeds serial printers are set to.
constexpr std::array<Speed, 10> kSpeeds = {{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
}};

// "1200 ... 460800".
std::string SpeedList() {
  return std::to_string(kSpeeds.front().baud) + " ... " + std::to_string(kSpeeds.back().baud);
}

// The whole text must be one number: "9600x" fails because parsing stops before the end, and "-1"
// fails because an unsigned from_chars takes no sign. Overflow is an error too.
bool ReadNumber(std::string_view text, unsigned& value) {
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

// One option; empty when read, else what is wrong with it.
std::string ReadOption(std::string_view name, std::string_view value, SerialSettings& settings) {
  if (name == "baud") {
    unsigned baud = 0;
    if (ReadNumber(value, baud)) {
      for (const Speed& speed : kSpeeds) {
        if (speed.baud == baud) {
          settings.baud = baud;
          return {};
        }
      }
    }
    return "baud must be a serial speed (" + SpeedList() + ")";
  }
  if (name == "bits") {
    if (value == "7" || value == "8") {
      settings.bits = value == "7" ? 7 : 8;
      return {};
    }
    return "bits must be 7 or 8";
  }
  if (name == "parity") {
    if (value == "none")
      settings.parity = Parity::kNone;
    else if (value == "even")
      settings.parity = Parity::kEven;
    else if (value == "odd")
      settings.parity = Parity::kOdd;
    else
      return "parity must be none, even or odd";
    return {};
  }
  if (name == "stop") {
    if (value == "1" || value == "2") {
      settings.stop_bits = value == "1" ? 1 : 2;
      return {};
    }
    return "stop must be 1 or 2";
  }
  if (name == "flow") {
    // The spooler's backend also takes the long names.
    if (value == "soft" || value == "xonxoff")
      settings.flow = FlowControl::kSoft;
    else if (value == "hard" || value == "rtscts")
      settings.flow = FlowControl::kHard;
    else if (value == "dtrdsr")
      settings.flow = FlowControl::kDtrDsr;
    else if (value == "none")
      settings.flow = FlowControl::kNone;
    else
      return "flow must be soft, hard, dtrdsr or none";
    return {};
  }
  return "unknown option " + std::string(name) + " (known: baud, bits, parity, stop, flow)";
}

}  // namespace

std::string ReadSerialOptions(std::string_view options, SerialSettings& settings) {
  // Each name is stored between plus signs, so only whole names match: after "baud=9600" this
  // holds "+baud+", in which "+bau+" is not found.
  std::string seen = "+";
  while (!options.empty()) {
    const std::size_t end = options.find_first_of("+&");
    const std::string_view option = options.substr(0, end);
    // A single trailing separator leaves nothing to read and ends the loop, while a leading or
    // doubled one yields an empty option, which is refused.
    options = end == std::string_view::npos ? std::string_view() : options.substr(end + 1);
    const std::size_t equals = option.find('=');
    if (option.empty() || equals == std::string_view::npos || equals == 0) {
      return "options are NAME=VALUE, joined by +";
    }
    const std::string_view name = option.substr(0, equals);
    if (seen.find("+" + std::string(name) + "+") != std::string::npos) {
      return std::string(name) + " is given twice";
    }
    // Options read before a fault stay written in settings.
    if (std::string fault = ReadOption(name, option.substr(equals + 1), settings); !fault.empty()) {
      return fault;
    }
    seen += std::string(name) + "+";
  }
  return {};
}

bool SetSerialModes(termios& modes, const SerialSettings& settings) {
  // B0 is not in the table, so it can mark a speed that was not found; modes is then left
  // untouched.
  speed_t code = B0;
  for (const Speed& speed : kSpeeds) {
    if (speed.baud == settings.baud) code = speed.code;
  }
  if (code == B0) return false;
  // Must come before the flags below: it sets 8 bits and clears parity and IXON, which would undo
  // them.
  cfmakeraw(&modes);
  if (cfsetispeed(&modes, code) != 0 || cfsetospeed(&modes, code) != 0) return false;
  // The caller's modes may carry old values, and the lines below only add bits.
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CREAD keeps the receiver on, without which no XON/XOFF could arrive.
  modes.c_cflag |= CLOCAL | CREAD | (settings.bits == 7 ? CS7 : CS8);
  if (settings.parity != Parity::kNone) modes.c_cflag |= PARENB;
  // Odd parity needs both flags, since PARODD only selects the kind that PARENB turns on.
  if (settings.parity == Parity::kOdd) modes.c_cflag |= PARODD;
  if (settings.stop_bits == 2) modes.c_cflag |= CSTOPB;
  if (settings.flow == FlowControl::kHard) modes.c_cflag |= CRTSCTS;
  // XON/XOFF from the printer stop and restart what is sent; any other
  // byte it sends does not.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // For kDtrDsr and kNone no flow flag is set at all.
  if (settings.flow == FlowControl::kSoft) modes.c_iflag |= IXON;
  return true;
}

}  // namespace sw
