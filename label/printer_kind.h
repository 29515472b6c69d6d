#pragma once
// The kinds of printer the labels are laid out for. The two Epson-
// compatible dot-matrix kinds take the same commands but read them
// differently: ESC "3" n and ESC "J" n move the paper n/216 inch on a 9-pin
// printer and n/180 inch on a 24-pin one, and each has its own bit-image
// graphics. Thermal label printers take ZPL II and differ in the dots
// their heads have to the inch.

#include <optional>
#include <string>
#include <string_view>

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

struct PrinterKindName {
  std::string_view name;
  PrinterKind kind;
};

// What each kind is called in a profile and on the command line.
inline constexpr PrinterKindName kPrinterKindNames[] = {
    {"9-pin", PrinterKind::kNinePin}, {"24-pin", PrinterKind::kTwentyFourPin}, {"zpl-203", PrinterKind::kZpl203},
    {"zpl-300", PrinterKind::kZpl300}, {"zpl-600", PrinterKind::kZpl600},
};

// The kind a name names; nothing for a name that is none of them.
constexpr std::optional<PrinterKind> PrinterKindNamed(std::string_view name) {
  for (const PrinterKindName& entry : kPrinterKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

// The name of a kind ("24-pin").
constexpr std::string_view NameOf(PrinterKind kind) {
  for (const PrinterKindName& entry : kPrinterKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return {};
}

// Every name, for messages: "9-pin, 24-pin, zpl-203, zpl-300 or zpl-600".
inline std::string PrinterKindNames() {
  std::string names;
  const std::size_t count = std::size(kPrinterKindNames);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) names += i + 1 == count ? " or " : ", ";
    names += kPrinterKindNames[i].name;
  }
  return names;
}

// True for the thermal kinds, which speak ZPL.
constexpr bool IsZpl(PrinterKind kind) {
  return kind == PrinterKind::kZpl203 || kind == PrinterKind::kZpl300 || kind == PrinterKind::kZpl600;
}

}  // namespace sw
