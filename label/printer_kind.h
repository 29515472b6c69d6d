#pragma once
// The kinds of printer the labels are laid out for. The two Epson-
// compatible dot-matrix kinds take the same commands but read them
// differently: ESC "3" n and ESC "J" n move the paper n/216 inch on a 9-pin
// printer and n/180 inch on a 24-pin one, and each has its own bit-image
// graphics. Thermal label printers take ZPL II and differ in the dots
// their heads have to the inch.

namespace sw {

enum class PrinterKind {
  // Paper motion in 1/216 inch; 8-dot graphics with ESC "L", pins 1/72 inch apart.
  kNinePin,
  // Paper motion in 1/180 inch; 24-dot graphics with ESC "*" 40, pins 1/180 inch apart.
  kTwentyFourPin,
  // ZPL II, a format per label row, at 203, 300 and 600 dots per inch.
  kZpl203,
  kZpl300,
  kZpl600,
};

// True for the thermal kinds, which speak ZPL.
constexpr bool IsZpl(PrinterKind kind) {
  return kind == PrinterKind::kZpl203 || kind == PrinterKind::kZpl300 || kind == PrinterKind::kZpl600;
}

}  // namespace sw
