#pragma once
// The two kinds of Epson-compatible dot-matrix printer the labels are laid
// out for. They take the same commands but read them differently: ESC "3" n
// and ESC "J" n move the paper n/216 inch on a 9-pin printer and n/180 inch
// on a 24-pin one, and each has its own bit-image graphics.

namespace sw {

enum class PrinterKind {
  // Paper motion in 1/216 inch; 8-dot graphics with ESC "L", pins 1/72 inch apart.
  kNinePin,
  // Paper motion in 1/180 inch; 24-dot graphics with ESC "*" 40, pins 1/180 inch apart.
  kTwentyFourPin,
};

}  // namespace sw
