#pragma once
// Expected printer streams, built from the program's own label layout so that
// job tests compare whole streams byte for byte. Each is for a 9-pin printer
// unless a kind is given.

#include <string>
#include <vector>

#include "label/code39_options.h"
#include "label/printer_kind.h"

namespace sw::test {

// The advance to the next label: 39 line ends on a 9-pin printer, 32 on a
// 24-pin one.
std::string AdvanceBytes(PrinterKind kind = PrinterKind::kNinePin);
// One label on one-across one-inch stock as its printer language lays it
// out, without the advance: the write operations in order, and the same
// joined into one stream.
std::vector<std::string> LabelWrites(const std::string& name, const std::string& text,
                                     PrinterKind kind = PrinterKind::kNinePin, const Code39Options& code39 = {});
std::string LabelBytes(const std::string& name, const std::string& text,
                       PrinterKind kind = PrinterKind::kNinePin, const Code39Options& code39 = {});
// What a typed-label job sends for the texts: each label, ESC "3" 2, the advance.
std::string TypedJobBytes(const std::string& name, const std::vector<std::string>& texts,
                          PrinterKind kind = PrinterKind::kNinePin);
// One pass of the test pattern: five rows of a space and 32 asterisks, and a
// blank line.
std::string TestPatternPassBytes();
// "7", "8", ... "10": the texts of a series from `from` to `to`.
std::vector<std::string> NumberTexts(int from, int to);
// What a series job sends for the numbers' texts: each label and the advance.
std::string SeriesJobBytes(const std::string& name, const std::vector<std::string>& texts,
                           PrinterKind kind = PrinterKind::kNinePin);

}  // namespace sw::test
