#pragma once
// How a serial printer's line is set: speed, character size, parity, stop
// bits and flow control, written as the spooler's own serial backend writes
// them (serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=soft).

#include <string>
#include <string_view>

struct termios;

namespace sw {

enum class Parity { kNone, kEven, kOdd };
// kSoft: XON/XOFF from the printer; kHard: RTS/CTS; kDtrDsr: the printer's
// DSR line, looked at before every write; kNone: the line is never held.
enum class FlowControl { kSoft, kHard, kDtrDsr, kNone };

// The defaults are what a serial label printer is set to out of the box:
// 9600 baud, 8 bits, no parity, 1 stop bit, XON/XOFF.
struct SerialSettings {
  unsigned baud = 9600;
  unsigned bits = 8;
  Parity parity = Parity::kNone;
  unsigned stop_bits = 1;
  FlowControl flow = FlowControl::kSoft;
  bool operator==(const SerialSettings&) const = default;
};

// Reads "baud=9600+bits=8+parity=none+flow=soft" (options joined by "+" or
// "&", any order, each at most once) over the defaults. Empty when every
// option was read, else what is wrong with the first that was not, in words
// for a reason line.
std::string ReadSerialOptions(std::string_view options, SerialSettings& settings);

// Raw mode (no output processing, no echo, modem control lines other than
// the flow control ignored) with `settings`. False when the speed is not
// one the line can be set to.
bool SetSerialModes(termios& modes, const SerialSettings& settings);

}  // namespace sw
