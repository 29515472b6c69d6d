#pragma once
// The keys as the program reads them, in the PC keyboard's own codes. A
// plain key is its character code (a Ctrl-letter its control code, 1 to
// 26); a cursor or function key is an extended key, named by the scan code
// the PC keyboard gives it.

#include <cstdint>

namespace sw {

// Plain keys the program acts on by code.
enum PcKey : std::uint8_t {
  kKeyCtrlA = 1,
  kKeyCtrlC = 3,  // also Ctrl-Break
  kKeyCtrlD = 4,
  kKeyCtrlF = 6,
  kKeyCtrlG = 7,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyCtrlJ = 10,
  kKeyCtrlK = 11,
  kKeyEnter = 13,
  kKeyCtrlR = 18,
  kKeyCtrlS = 19,
  kKeyCtrlY = 25,
  kKeyEsc = 27,
  kKeySpace = 32,
  kKeyCtrlBackspace = 127,
};

// The PC keyboard's scan codes of the extended keys: the cursor block and
// the function keys, alone and with Shift, Ctrl or Alt.
enum class ScanCode : std::uint8_t {
  kCtrlAt = 3,  // Ctrl-@ (NUL)
  kF1 = 59,
  kF2 = 60,
  kF3 = 61,
  kF4 = 62,
  kF5 = 63,
  kF6 = 64,
  kF7 = 65,
  kF8 = 66,
  kF9 = 67,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kShiftF1 = 84,  // Shift-F1 to Shift-F10: 84 to 93
  kCtrlF1 = 94,   // Ctrl-F1 to Ctrl-F10: 94 to 103
  kAltF1 = 104,   // Alt-F1 to Alt-F10: 104 to 113
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kCtrlEnd = 117,
  kCtrlPgDn = 118,
  kCtrlHome = 119,
  kCtrlPgUp = 132,
  kF11 = 133,
  kF12 = 134,
};

constexpr int ScanValue(ScanCode scan) { return static_cast<int>(scan); }

// ReadKeyCode gives an extended key as this code, and its scan code at the
// next call.
inline constexpr int kExtendedKeyLead = 0;

// A key as a console backend delivers it: a plain key is its byte (0..255);
// an extended key is kExtendedKey | its scan code.
inline constexpr int kExtendedKey = 0x100;
constexpr int ExtendedKey(ScanCode scan) { return kExtendedKey | ScanValue(scan); }
constexpr int ExtendedKey(int scan_code) { return kExtendedKey | scan_code; }

// The entry field's reader gives an extended key as 128 + its scan code
// (Home 199, Del 211, F4 190).
inline constexpr int kEditKeyOffset = 128;
constexpr int EditKeyCode(ScanCode scan) { return kEditKeyOffset + ScanValue(scan); }

}  // namespace sw
