#pragma once
// Reads the ZPL II the program sends to a thermal label printer, as the
// printer would: every format (^XA ... ^XZ) becomes a drawing of its fields
// in the head's dots. Only the commands the program sends are known; any
// other is refused with its byte offset, so a stream the program could not
// have sent is never drawn as if it were right.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::preview {

struct ZplText {
  int x = 0;
  int y = 0;
  int height = 0;       // of the font, in dots
  int width = 0;        // of font 0's characters (^A0's width), in dots
  int block_width = 0;  // 0: no field block, the text starts at x
  bool centred = false;
  std::string text;  // ^FH escapes decoded
};

struct ZplBars {
  int x = 0;
  int y = 0;
  int narrow = 0;  // dots
  int wide = 0;    // dots: the narrow module times the ratio, rounded down
  int height = 0;  // dots
  std::string data;  // without the stars the printer adds
};

// A ^BC symbol: its symbol characters as the printer makes them from the
// field data, the start, the data and the check it adds (not the stop).
struct ZplCode128 {
  int x = 0;
  int y = 0;
  int module = 0;  // dots
  int height = 0;  // dots
  std::vector<int> values;
};

// A QR code from ^BQ: the printer encodes the text at the level itself,
// each module `module` dots square, the top left module at x, y.
struct ZplQr {
  int x = 0;
  int y = 0;
  int module = 0;
  char level = 'M';
  std::string text;  // ^FH escapes decoded, without the level and mode
};

struct ZplBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int thickness = 0;
};

struct ZplDiagonal {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int thickness = 0;
  bool rising = false;  // from the bottom left to the top right
};

struct ZplDrawing {
  int width = 0;   // ^PW, dots
  int length = 0;  // ^LL, dots
  std::vector<ZplText> texts;
  std::vector<ZplBars> bars;
  std::vector<ZplQr> qr_codes;
  std::vector<ZplCode128> code128;
  std::vector<ZplBox> boxes;
  std::vector<ZplDiagonal> diagonals;
  // A format that draws nothing (media settings only) prints no label.
  bool Empty() const {
    return texts.empty() && bars.empty() && code128.empty() && qr_codes.empty() && boxes.empty() &&
           diagonals.empty();
  }
};

struct ZplStreamError {
  std::size_t offset = 0;
  std::string message;
};

struct ZplReading {
  // Every format that draws something, in order: one label row each.
  std::vector<ZplDrawing> labels;
  // Formats of settings only (^MN, ^MT, ^PR) and ~SD commands seen.
  int setting_formats = 0;
  std::optional<int> darkness;
  std::optional<ZplStreamError> error;
};

// The finest head the program prints for, in dots per inch.
inline constexpr int kFinestHeadDpi = 600;

// Reads the stream for a head of `dpi` dots per inch. A label row is drawn
// whole, a byte a dot, so its size is bounded: a side (^PW, ^LL) and any
// position or size on it at most 22 in, the longest pitch the program
// feeds (at 600 dpi 13200 dots, inside the 32767 the drawing library
// draws), and the row at most 100 square inches (36 MB a copy at 600 dpi;
// ^PW32000^LL32000 would take a gigabyte). Past either the stream is
// refused with the offset of the command that passes it.
ZplReading ReadZpl(std::string_view stream, int dpi = kFinestHeadDpi);

}  // namespace sw::preview
