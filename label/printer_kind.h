#pragma once
// The kinds of printer the labels are laid out for. The two Epson-
// compatible dot-matrix kinds take the same commands but read them
// differently: ESC "3" n and ESC "J" n move the paper n/216 inch on a 9-pin
// printer and n/180 inch on a 24-pin one, and each has its own bit-image
// graphics. Thermal label printers take ZPL II or EPL2 and differ in the
// dots their heads have to the inch.
//
// Each kind is one row of the table in label/printer_languages.cpp: its
// name, its language and the preview's reader of its streams.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sw {

class PrinterLanguage;

enum class PrinterKind {
  // Paper motion in 1/216 inch; 8-dot graphics with ESC "L", pins 1/72 inch apart.
  kNinePin,
  // Paper motion in 1/180 inch; 24-dot graphics with ESC "*" 40, pins 1/180 inch apart.
  kTwentyFourPin,
  // ZPL II, a format per label row, at 203, 300 and 600 dots per inch.
  kZpl203,
  kZpl300,
  kZpl600,
  // EPL2, a form per label row, at 203 dots per inch.
  kEpl203,
  // TSPL, a job per label row, at 203 and 300 dots per inch.
  kTspl203,
  kTspl300,
};

// How stripewright-preview reads a kind's streams back: the dot-matrix
// interpreter with a 9-pin or a 24-pin head, the ZPL, EPL2 or TSPL reader
// at the head's resolution, or not at all (the preview then refuses the
// kind).
enum class PreviewReader { kNone, kNinePinHead, kTwentyFourPinHead, kZpl, kEpl, kTspl };

struct PrinterKindRow {
  PrinterKind kind;
  // What the kind is called in a profile and on the command line.
  std::string_view name;
  const PrinterLanguage* language;
  PreviewReader reader;
};

// Every kind, in the order the help and the messages name them: the
// program's own, then those a build adds.
std::span<const PrinterKindRow> PrinterKindRows();
// The kinds a build adds to the program's own, each with a kind number of
// its own from kFirstAddedKind on: none in the program
// (label/added_printer_kinds.cpp); a test build links its own in place of
// that file (tests/stub_language/), and the stub language then reaches
// every mode through its row alone.
std::span<const PrinterKindRow> AddedPrinterKinds();
inline constexpr int kFirstAddedKind = 100;
// The row of a kind.
const PrinterKindRow& RowOf(PrinterKind kind);

// The kind a name names; nothing for a name that is none of them.
std::optional<PrinterKind> PrinterKindNamed(std::string_view name);

// The name of a kind ("24-pin").
inline std::string_view NameOf(PrinterKind kind) { return RowOf(kind).name; }

// Every name, for messages: "9-pin, 24-pin, zpl-203, zpl-300, zpl-600 or epl-203".
std::string PrinterKindNames();

}  // namespace sw
