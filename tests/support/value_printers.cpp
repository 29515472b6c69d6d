/*
 * Writes the program's values as readable text when a check fails. GoogleTest picks a PrintTo
 * overload by argument type, so they stand in the namespace of the values. The overload for a
 * command line calls those for the command and the label setup, and the setup's calls the printer
 * kind's, so a nested value reads as it does alone.
 */
#include "value_printers.h"

#include <ios>

namespace sw {

void PrintTo(const SeriesNumber& value, std::ostream* out) {
  // std::hex stays set on a stream, so the caller's flags are put back at the end; otherwise later
  // numbers in the same message would come out in hex.
  const std::ios_base::fmtflags flags = out->flags();
  *out << value.ToText() << " (" << (value.Negative() ? "negative" : "positive") << ", exponent "
       << static_cast<int>(value.Exponent()) << ", fraction 0x" << std::hex << value.Fraction() << ")";
  out->flags(flags);
}

void PrintTo(Command value, std::ostream* out) {
  // Known commands return from the switch, so only a value without a case reaches the line after
  // it and shows as its number.
  switch (value) {
    case Command::kFullScreen: *out << "full screen"; return;
    case Command::kPrint: *out << "print"; return;
    case Command::kSeries: *out << "series"; return;
    case Command::kTestPattern: *out << "test-pattern"; return;
    case Command::kProfiles: *out << "profiles"; return;
    case Command::kServe: *out << "serve"; return;
    case Command::kHelp: *out << "help"; return;
    case Command::kVersion: *out << "version"; return;
    case Command::kUsageError: *out << "usage error"; return;
  }
  *out << "command " << static_cast<int>(value);
}

void PrintTo(const PortAnswer& value, std::ostream* out) {
  // The status must lie in 0 to 255, as its upper four bits index this table: 0x11 gives 1 and 1,
  // and 4 gives 0x04 with its leading zero.
  static constexpr char kHex[] = "0123456789abcdef";
  *out << "0x" << kHex[value.status >> 4] << kHex[value.status & 15];
  if (!value.reason.empty()) *out << " (" << value.reason << ")";
  if (value.printer_holds) *out << ", the printer holds what it took";
}

void PrintTo(PrinterKind value, std::ostream* out) {
  // A dot-matrix kind by its pins, any other by its name ("zpl-203").
  switch (value) {
    case PrinterKind::kNinePin: *out << "9 pins"; return;
    case PrinterKind::kTwentyFourPin: *out << "24 pins"; return;
    default: *out << NameOf(value); return;
  }
}

// The symbology pointer is dereferenced without a check, so a setup must have one before it is
// printed.
void PrintTo(const LabelSetup& value, std::ostream* out) {
  const LabelStock& stock = value.stock;
  *out << "{";
  PrintTo(value.kind, out);
  *out << ", stock " << stock.width_nm << "x" << stock.pitch_nm << " nm, " << stock.across << " across, column pitch "
       << stock.column_pitch_nm << ", carriage " << stock.carriage_nm << ", offset " << stock.left_nm << ","
       << stock.top_nm << ", " << NameOf(*value.symbology) << ", check digit " << CheckDigitWord(value.code39.check_digit)
       << (value.code39.full_ascii ? ", full ASCII" : "") << "}";
}

namespace {

// Puts the text in quotes, so that an empty string or a blank at either end shows in the message.
// Quotes and backslashes get a backslash, and control bytes become hex escapes: a line feed is
// written as \xa. The test is on the unsigned value, so bytes from 0x80 up pass unchanged and
// UTF-8 stays readable.
void Quote(const std::string& text, std::ostream* out) {
  *out << '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      *out << '\\' << c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      *out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    } else {
      *out << c;
    }
  }
  *out << '"';
}

}  // namespace

void PrintTo(const CommandLine& value, std::ostream* out) {
  *out << "{command: ";
  PrintTo(value.command, out);
  *out << ", name: ";
  Quote(value.name, out);
  *out << ", copies: " << value.copies << ", list: ";
  Quote(value.list, out);
  // The CSV layout appears only for a CSV list. Its delimiter is written as a number, so a comma
  // shows as 44 and a tab as 9.
  if (value.csv_list) {
    const CsvLayout& csv = value.csv;
    *out << " as CSV {delimiter " << static_cast<int>(csv.delimiter) << (csv.header ? ", header" : "")
         << ", column " << csv.text.number << " ";
    Quote(csv.text.name, out);
    if (csv.copies) {
      *out << ", copies column " << csv.copies->number << " ";
      Quote(csv.copies->name, out);
    }
    *out << "}";
  }
  *out << ", from: ";
  Quote(value.from, out);
  *out << ", to: ";
  Quote(value.to, out);
  if (value.series_format) {
    *out << ", format: ";
    Quote(*value.series_format, out);
  }
  if (value.step) *out << ", step: " << *value.step;
  *out << ", passes: " << value.passes << ", max labels: " << value.max_labels << ", printer: ";
  // An absent printer is the bare word none, while a printer with that name would stand in quotes.
  if (value.printer) {
    Quote(*value.printer, out);
  } else {
    *out << "none";
  }
  *out << ", wait: " << value.wait_seconds << ", skip: " << value.skip << ", label: ";
  PrintTo(value.label, out);
  *out << ", profile: ";
  Quote(value.profile, out);
  *out << ", target from " << static_cast<int>(value.target_source);
  *out << ", text: ";
  Quote(value.text, out);
  *out << ", exit status: " << value.exit_status << "}";
}

}  // namespace sw
