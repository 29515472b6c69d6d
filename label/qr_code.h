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

struct QrMatrix {
  int version = 0;
  // Modules a side, without the quiet zone.
  int size = 0;
  // Row by row from the top left, 1 for a dark module.
  std::vector<std::uint8_t> modules;

  bool Dark(int column, int row) const {
    return modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(column)] != 0;
  }
};

// What is wrong with a label text for a QR code at the level, or an empty
// string: an empty text, a character other than printable ASCII (the
// readable line prints it and every printer's font has it), or more than
// the largest version holds.
std::string QrTextFault(std::string_view text, QrLevel level);

// The symbol of a text QrTextFault has nothing against, in the fewest
// modules: libqrencode splits the text into runs of digits, of upper-case
// letters and of bytes where that is shorter. Nothing for a text it cannot
// encode.
std::optional<QrMatrix> EncodeQr(std::string_view text, QrLevel level);

}  // namespace sw
