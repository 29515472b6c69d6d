#pragma once
// A small TSPL printer for the tests, read from the language as its
// manual describes it and not from the program's writer: command lines
// ending in CR LF, strings in double quotes with \["] for a quote, and
// the commands a label job of the program may hold (SIZE, GAP, BLINE,
// DIRECTION, CLS, TEXT, BLOCK, BAR, BOX, BARCODE "39S" and "128M", QRCODE,
// DENSITY, SPEED, PRINT). Each PRINT gives a label: its image in dots and
// the texts on it. A line it cannot read is refused with its byte offset,
// as a printer shows an error and prints nothing of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::test {

struct TsplText {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::string text;
};

struct TsplLabel {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dark;  // row by row, 1 for a burnt dot
  std::vector<TsplText> texts;
  bool continuous = false;
  double gap_mm = -1;  // -1: no GAP or BLINE given
  bool mark = false;
};

struct TsplReading {
  std::vector<TsplLabel> labels;
  // The first line that cannot be read: its offset and why.
  std::optional<std::size_t> error_offset;
  std::string error;
  int density = -1;
  int speed = -1;
};

// The labels the stream prints at `dpi`. With `skip_bad_lines`, a line it
// cannot read is passed over as a printer does (it prints nothing of it)
// and the reading goes on.
TsplReading ReadTspl(std::string_view stream, int dpi, bool skip_bad_lines = false);

// The label as 8-bit grey (0 ink, 255 paper) with `margin` white dots all
// round, for a barcode reader.
std::vector<std::uint8_t> TsplGrey(const TsplLabel& label, int margin, int& width, int& height);

}  // namespace sw::test
