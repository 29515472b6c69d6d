#include "label/qr_code.h"

#include <qrencode.h>

#include <cctype>
#include <memory>

namespace sw {
namespace {

QRecLevel LibraryLevel(QrLevel level) {
  switch (level) {
    case QrLevel::kL: return QR_ECLEVEL_L;
    case QrLevel::kM: return QR_ECLEVEL_M;
    case QrLevel::kQ: return QR_ECLEVEL_Q;
    case QrLevel::kH: return QR_ECLEVEL_H;
  }
  return QR_ECLEVEL_M;
}

struct FreeCode {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using Code = std::unique_ptr<QRcode, FreeCode>;

// Version 0 lets the library choose the smallest; hint and case keep
// lower-case letters as bytes and take digits and upper case in their
// denser modes.
Code Encode(std::string_view text, QrLevel level) {
  const std::string terminated(text);
  return Code(QRcode_encodeString(terminated.c_str(), 0, LibraryLevel(level), QR_MODE_8, 1));
}

}  // namespace

// What version 40 holds at each level in bytes, the most a text of any
// characters may have (ISO/IEC 18004, table 7); texts of digits or
// upper-case letters only go further.
std::size_t QrLargestText(QrLevel level) {
  switch (level) {
    case QrLevel::kL: return 2953;
    case QrLevel::kM: return 2331;
    case QrLevel::kQ: return 1663;
    case QrLevel::kH: return 1273;
  }
  return 0;
}

std::size_t QrMostDigits(QrLevel level) {
  switch (level) {
    case QrLevel::kL: return 7089;
    case QrLevel::kM: return 5596;
    case QrLevel::kQ: return 3993;
    case QrLevel::kH: return 3057;
  }
  return 0;
}

char QrLevelLetter(QrLevel level) {
  switch (level) {
    case QrLevel::kL: return 'L';
    case QrLevel::kM: return 'M';
    case QrLevel::kQ: return 'Q';
    case QrLevel::kH: return 'H';
  }
  return 'M';
}

std::optional<QrLevel> ParseQrLevel(std::string_view word) {
  if (word.size() != 1) return std::nullopt;
  for (const QrLevel level : {QrLevel::kL, QrLevel::kM, QrLevel::kQ, QrLevel::kH}) {
    if (std::toupper(static_cast<unsigned char>(word[0])) == QrLevelLetter(level)) return level;
  }
  return std::nullopt;
}

std::string QrTextFault(std::string_view text, QrLevel level) {
  if (text.empty()) return "a QR code needs a text";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte > 0x7E) {
      return "character " + std::to_string(i + 1) + " is not printable ASCII, which a QR label carries";
    }
  }
  if (!Encode(text, level)) {
    return "a text of " + std::to_string(text.size()) + " characters is too long for a QR code at level " +
           QrLevelLetter(level) + ": the largest (version 40, 177 modules a side) holds " +
           std::to_string(QrLargestText(level)) + " characters (more of digits or upper-case letters only)";
  }
  return {};
}

std::size_t QrLongestText(int modules, QrLevel level) {
  // Small letters go as bytes, the densest any text may need: the longest
  // run of them that stays within the size, found by halving.
  const auto holds = [&](std::size_t length) {
    const Code code = Encode(std::string(length, 'a'), level);
    return code && code->width <= modules;
  };
  std::size_t low = 0;
  std::size_t high = QrLargestText(level);
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (holds(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

std::optional<SymbolMatrix> EncodeQr(std::string_view text, QrLevel level) {
  const Code code = text.empty() ? nullptr : Encode(text, level);
  if (!code) return std::nullopt;
  SymbolMatrix matrix;
  matrix.columns = code->width;
  matrix.rows = code->width;
  const auto cells = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
  matrix.modules.reserve(cells);
  // Bit 0 of each of the library's bytes is the module's colour.
  for (std::size_t i = 0; i < cells; ++i) matrix.modules.push_back(code->data[i] & 1U);
  return matrix;
}

}  // namespace sw
