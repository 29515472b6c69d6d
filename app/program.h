#pragma once
// The program's shared state: the console, the printer port and channel, the
// pop-up stack and the handful of values the subsystems share. Built once in
// main (or by a test around a scripted console and port) and handed down.

#include <cstdint>
#include <string>

#include "label/printer_channel.h"
#include "platform/console.h"
#include "platform/printer_port.h"
#include "ui/popup.h"

namespace sw {

inline constexpr std::int16_t EntryCancelled = 32767;
inline constexpr std::uint16_t NormalCursor = 0x0607;
inline constexpr std::uint16_t HiddenCursor = 0x2000;
inline constexpr std::uint16_t MonochromeSegment = 0xB000;
inline constexpr std::uint16_t ColourSegment = 0xB800;

struct Program {
  Program(Console& c, PrinterPort& port_) : console(c), port(port_) {}

  Console& console;
  PrinterPort& port;
  PopupStack popups;
  PrinterChannel printer;

  // How the last field, prompt or printer check ended.
  std::int16_t EntryStatus = 0;
  // Set when the user gave the printer up; the channel then discards what it
  // is given until a readiness check finds the printer ready.
  bool PrinterAborted = false;
  // The name printed centred on top of every label of a job (up to 24).
  std::string LabelName;
  // The attribute of the job-screen frame; titles use FrameAttr + 9.
  std::uint8_t FrameAttr = 3;
  std::uint16_t VideoSegment = MonochromeSegment;
  // While on, the text entry field strips leading zeros when it ends.
  bool NumericMode = false;
};

}  // namespace sw
