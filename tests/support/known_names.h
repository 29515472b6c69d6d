#pragma once
// The names the program knows and lists in its messages, written once for
// every test that expects such a message: the printer target's schemes,
// the printer kinds, the symbologies, the commands and those of them that
// print; and the kinds for the tests that run on every one. A scheme, kind,
// symbology or command added to the program is added here, and every
// expected message and every such test follows.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "label/printer_kind.h"

namespace sw::test {

inline const std::vector<std::string> kSchemeNames = {"cups", "ipp", "ipps", "serial", "socket"};
inline const std::vector<std::string> kKindNames = {"9-pin",   "24-pin",  "zpl-203",  "zpl-300",
                                                   "zpl-600", "epl-203", "tspl-203", "tspl-300"};
// The thermal kinds that speak ZPL.
inline const std::vector<std::string> kThermalKindNames = {"zpl-203", "zpl-300", "zpl-600"};
inline const std::vector<std::string> kPrintingCommandNames = {"print", "series", "test-pattern"};
inline const std::vector<std::string> kSymbologyNames = {"code39", "code128", "gs1-128", "qr"};
inline const std::vector<std::string> kCommandNames = {"print", "series", "test-pattern", "profiles", "serve"};

inline constexpr PrinterKind kEveryPrinterKind[] = {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin,
                                                    PrinterKind::kZpl203, PrinterKind::kZpl300,
                                                    PrinterKind::kZpl600, PrinterKind::kEpl203};
// The thermal kinds that speak ZPL.
inline constexpr PrinterKind kThermalPrinterKinds[] = {PrinterKind::kZpl203, PrinterKind::kZpl300,
                                                       PrinterKind::kZpl600};

// The names as a message lists them: "a, b or c" with `last` "or", "a, b, c"
// with `last` ",".
inline std::string Listed(const std::vector<std::string>& names, std::string_view last) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) listed += i + 1 < names.size() || last == "," ? ", " : " " + std::string(last) + " ";
    listed += names[i];
  }
  return listed;
}

// "(known: cups, ipp, ipps, serial, socket)", as a refused scheme ends.
inline std::string KnownSchemes() { return "(known: " + Listed(kSchemeNames, ",") + ")"; }

}  // namespace sw::test
