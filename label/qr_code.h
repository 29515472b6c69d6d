#pragma once
// QR codes, encoded by libqrencode: the square of dark and light modules
// that carries a label text at an error-correction level, in the smallest
// version (21 to 177 modules a side) that holds it. How the modules become
// a printer's dots belongs to the printer languages; nothing here touches
// the printer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "label/symbol.h"

namespace sw {

// How much of the symbol may be lost and still read back: about 7, 15, 25
// and 30 per cent. The higher the level, the bigger the symbol for a text.
enum class QrLevel { kL, kM, kQ, kH };

// Level M unless a run asks for another: a label rubbed in a stockroom
// keeps reading, and a short URL still fits version 3.
inline constexpr QrLevel kDefaultQrLevel = QrLevel::kM;

// A reader needs four light modules round the symbol to find it.
inline constexpr int kQrQuietModules = 4;

// The letter a level is given by (--qr-level, a profile, a job, ZPL's ^FD).
char QrLevelLetter(QrLevel level);
// The level a word names: one of L, M, Q or H, in either case.
std::optional<QrLevel> ParseQrLevel(std::string_view word);

// The version of a symbol `modules` a side: 1 is 21 modules, each
// version 4 more, up to 40 at 177.
constexpr int QrVersionOf(int modules) { return (modules - 17) / 4; }

// The most characters of any kind a symbol holds at the level (version 40),
// and the most digits.
std::size_t QrLargestText(QrLevel level);
std::size_t QrMostDigits(QrLevel level);

// The most characters a text of any printable ASCII may have and still be
// held by a symbol at most `modules` a side at the level (texts of digits
// or upper-case letters may be longer); 0 below version 1.
std::size_t QrLongestText(int modules, QrLevel level);

// What is wrong with a label text for a QR code at the level, or an empty
// string: an empty text, a character other than printable ASCII (the
// readable line prints it and every printer's font has it), or more than
// the largest version holds.
std::string QrTextFault(std::string_view text, QrLevel level);

// The square of modules of a text QrTextFault has nothing against, in the
// fewest: libqrencode splits the text into runs of digits, of upper-case
// letters and of bytes where that is shorter. Nothing for a text it cannot
// encode.
std::optional<SymbolMatrix> EncodeQr(std::string_view text, QrLevel level);

}  // namespace sw
