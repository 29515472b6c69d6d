/*
 * Acts as a small TSPL printer that draws into memory, so tests can look at the labels a stream
 * would print. ReadTspl cuts the stream at CR LF and hands each line to one Printer, whose size,
 * gap and canvas carry over from line to line. SIZE must come before CLS, and CLS before anything
 * is drawn or printed; PRINT then copies the canvas and texts into the reading. Bars and QR
 * modules become dots, while text is only kept with its position. TsplGrey turns a finished label
 * into a grey image.
 */
#include "tspl_reader.h"

#include <qrencode.h>

#include <charconv>
#include <cmath>

#include "label/code128.h"
#include "label/code39.h"

namespace sw::test {
namespace {

// One argument of a command: a number or a word as written, or a string's
// text with its escapes read.
struct Argument {
  std::string text;
  bool quoted = false;
};

// The arguments after the command's word, or nothing for a line whose
// quotes or commas are wrong.
std::optional<std::vector<Argument>> Arguments(std::string_view rest) {
  std::vector<Argument> arguments;
  std::size_t i = 0;
  // No text at all means no arguments, but a comma at the end adds an empty one: `1,` gives "1"
  // and "".
  if (rest.empty()) return arguments;
  for (;;) {
    Argument argument;
    if (i < rest.size() && rest[i] == '"') {
      argument.quoted = true;
      ++i;
      for (;;) {
        if (i >= rest.size()) return std::nullopt;  // never closed
        // The escape \["] must be looked for before the closing quote, or the quote inside it
        // would end the string. `A\["]B` is read as A"B.
        if (rest.substr(i, 4) == "\\[\"]") {
          argument.text += '"';
          i += 4;
          continue;
        }
        if (rest[i] == '"') break;
        argument.text += rest[i++];
      }
      ++i;
    } else {
      while (i < rest.size() && rest[i] != ',') {
        if (rest[i] == '"') return std::nullopt;
        argument.text += rest[i++];
      }
    }
    arguments.push_back(std::move(argument));
    if (i == rest.size()) return arguments;
    // After a closing quote only a comma or the end may follow, so `"A"B` is refused.
    if (rest[i] != ',') return std::nullopt;
    ++i;
  }
}

// The number must fill the whole argument: "12" and "-3" pass, while "12.5", "+3", an empty
// argument, a quoted one or a value too large for 64 bits gives nothing.
std::optional<std::int64_t> Whole(const Argument& argument) {
  std::int64_t value = 0;
  const std::string& t = argument.text;
  if (argument.quoted || t.empty()) return std::nullopt;
  const auto [end, code] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (code != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// "88.9 mm" in millimetres.
std::optional<double> Millimetres(const Argument& argument) {
  std::string t = argument.text;
  // The unit is required, so a bare "0" is refused here; GAP deals with its `0,0` form before it
  // calls this.
  if (argument.quoted || !t.ends_with(" mm")) return std::nullopt;
  t.resize(t.size() - 3);
  double value = 0;
  const auto [end, code] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (code != std::errc{} || end != t.data() + t.size() || value < 0) return std::nullopt;
  return value;
}

class Printer {
 public:
  explicit Printer(int dpi) : dpi_(dpi) {}

  // Empty when the line was taken; otherwise why not.
  std::string Line(std::string_view line, TsplReading& reading) {
    const std::size_t space = line.find(' ');
    // Without a space, find gives npos and the whole line is the word, as with CLS.
    const std::string_view word = line.substr(0, space);
    const auto parsed = Arguments(space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
    if (!parsed) return "its quotes or commas cannot be read";
    const std::vector<Argument>& a = *parsed;
    // A missing argument and one that is not a whole number both give nothing, which equals no
    // number, so tests such as n(0) == 1 need no check of their own.
    const auto n = [&](std::size_t i) { return i < a.size() ? Whole(a[i]) : std::nullopt; };
    if (word == "SIZE") {
      if (a.size() != 2) return "SIZE takes a width and a length";
      const auto w = Millimetres(a[0]), h = Millimetres(a[1]);
      if (!w || !h) return "SIZE in mm";
      // Rounds to the nearest dot: 50.8 mm at 203 dpi is 406 dots.
      width_ = static_cast<int>(std::lround(*w * dpi_ / 25.4));
      height_ = static_cast<int>(std::lround(*h * dpi_ / 25.4));
      return {};
    }
    if (word == "GAP" || word == "BLINE") {
      if (a.size() != 2) return "GAP takes two distances";
      // Only the bare zeros mean continuous stock. `0 mm,0 mm` goes on below and counts as gap
      // stock with a gap of 0.
      if (word == "GAP" && a[0].text == "0" && a[1].text == "0") {
        continuous_ = true;
        gap_mm_ = 0;
        return {};
      }
      const auto g = Millimetres(a[0]);
      if (!g || !Millimetres(a[1])) return "GAP in mm";
      continuous_ = false;
      mark_ = word == "BLINE";
      gap_mm_ = *g;
      return {};
    }
    if (word == "DIRECTION") return a.size() == 1 && (n(0) == 0 || n(0) == 1) ? "" : "DIRECTION takes 0 or 1";
    if (word == "DENSITY" || word == "SPEED") {
      if (!n(0)) return word == "DENSITY" ? "DENSITY takes a number" : "SPEED takes a number";
      (word == "DENSITY" ? reading.density : reading.speed) = static_cast<int>(*n(0));
      return {};
    }
    if (word == "CLS") {
      if (width_ <= 0 || height_ <= 0) return "CLS before SIZE";
      // The canvas gets its size here, from the last SIZE, with every dot white.
      dark_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
      texts_.clear();
      clear_ = true;
      return {};
    }
    // What follows needs a canvas, so before the first CLS even an unknown word gets this answer.
    if (!clear_) return "a drawing command before CLS";
    if (word == "BAR") {
      if (a.size() != 4 || !n(0) || !n(1) || !n(2) || !n(3)) return "BAR takes x, y, width and height";
      return Fill(*n(0), *n(1), *n(2), *n(3));
    }
    if (word == "BOX") {
      if (a.size() != 5 || !n(0) || !n(1) || !n(2) || !n(3) || !n(4)) return "BOX takes x, y, x, y and a line";
      // The corners are inclusive and the line lies inside them. From 10,10 to 19,14 with a line
      // of 2, the width is 10, the bottom line starts at row 13 and the right one at column 18.
      const std::int64_t x = *n(0), y = *n(1), x2 = *n(2), y2 = *n(3), t = *n(4);
      std::string fault = Fill(x, y, x2 - x + 1, t);
      if (fault.empty()) fault = Fill(x, y2 - t + 1, x2 - x + 1, t);
      if (fault.empty()) fault = Fill(x, y, t, y2 - y + 1);
      if (fault.empty()) fault = Fill(x2 - t + 1, y, t, y2 - y + 1);
      return fault;
    }
    if (word == "TEXT") {
      if (a.size() != 7 || !n(0) || !n(1) || !a[2].quoted || !a[6].quoted) return "TEXT x,y,\"font\",r,xm,ym,\"text\"";
      // Text leaves no dots on the canvas, so a position off the label is not refused here as a
      // bar's would be.
      texts_.push_back({*n(0), *n(1), a[6].text});
      return {};
    }
    if (word == "BLOCK") {
      if (a.size() != 11 || !n(0) || !n(1) || !n(2) || !n(3) || !a[4].quoted || !a[10].quoted || n(9) != 2) {
        return "BLOCK x,y,w,h,\"font\",r,xm,ym,space,align,\"text\"";
      }
      texts_.push_back({*n(0), *n(1), a[10].text});
      return {};
    }
    if (word == "BARCODE") return Barcode(a);
    if (word == "QRCODE") return Qr(a);
    if (word == "PRINT") {
      if (a.size() != 2 || n(0) != 1 || n(1) != 1) return "PRINT takes 1,1 here";
      if (!clear_) return "PRINT before CLS";
      // The canvas and texts are copied, not cleared: a second PRINT without a CLS gives the same
      // label again, with whatever was drawn in between.
      reading.labels.push_back({width_, height_, dark_, texts_, continuous_, gap_mm_, mark_});
      return {};
    }
    return "unknown command";
  }

 private:
  std::string Fill(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // The bounds are checked before any dot is set, so a refused rectangle leaves no part of
    // itself behind. It may touch the right and bottom edges, but an empty one is refused.
    // Overlapping rectangles simply stay dark.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return "drawn off the label";
    for (std::int64_t r = y; r < y + h; ++r) {
      for (std::int64_t c = x; c < x + w; ++c) dark_[static_cast<std::size_t>(r * width_ + c)] = 1;
    }
    return {};
  }

  // Bars and spaces left to right, bar first, each `module` dots per unit.
  std::string Run(std::int64_t& x, std::int64_t y, const std::vector<int>& widths, std::int64_t height) {
    for (std::size_t e = 0; e < widths.size(); ++e) {
      if (e % 2 == 0) {
        const std::string fault = Fill(x, y, widths[e], height);
        if (!fault.empty()) return fault;
      }
      // Spaces move `x` too, and the caller's `x` is the one that moves, so the next character
      // starts where this one ended.
      x += widths[e];
    }
    return {};
  }

  std::string Barcode(const std::vector<Argument>& a) {
    if (a.size() != 9 || !a[2].quoted || !a[8].quoted) return "BARCODE x,y,\"type\",h,human,r,narrow,wide,\"data\"";
    const auto x0 = Whole(a[0]), y = Whole(a[1]), h = Whole(a[3]), human = Whole(a[4]), r = Whole(a[5]),
               narrow = Whole(a[6]), wide = Whole(a[7]);
    // Only unrotated symbols without the printer's own readable line are taken.
    if (!x0 || !y || !h || !narrow || !wide || human != 0 || r != 0) return "BARCODE's numbers";
    std::int64_t x = *x0;
    const std::string& data = a[8].text;
    if (a[2].text == "39S") {
      // The start and stop characters are added here, as the data comes without them; a '*' in the
      // data is refused below.
      const std::string symbol = "*" + data + "*";
      for (std::size_t k = 0; k < symbol.size(); ++k) {
        const char c = symbol[k];
        if (c == '*' && k != 0 && k + 1 != symbol.size()) return "'*' inside Code 39 data";
        const std::string_view elements = Code39Elements(c);
        if (elements.empty()) return "a character Code 39 has not";
        std::vector<int> widths;
        for (const char e : elements) widths.push_back(static_cast<int>(e == 'W' ? *wide : *narrow));
        // A Code 39 character has nine elements and both begins and ends with a bar, so this tenth
        // width falls on an odd index and is skipped as a space. After the last '*' it only moves
        // `x`.
        widths.push_back(static_cast<int>(*narrow));  // the gap between characters
        const std::string fault = Run(x, *y, widths, *h);
        if (!fault.empty()) return fault;
      }
      return {};
    }
    if (a[2].text == "128M") {
      // !nnn: a start, a code set change or a function; in set C digit
      // pairs; in A and B characters.
      std::vector<int> values;
      // Keeps track of the set in force, which decides how plain data is read. `!1051234!100A`
      // gives the values 105, 12, 34, 100 and 33.
      Code128Set set = Code128Set::kB;
      for (std::size_t i = 0; i < data.size();) {
        if (data[i] == '!') {
          if (i + 4 > data.size()) return "a cut !nnn";
          int v = 0;
          const auto [end, code] = std::from_chars(data.data() + i + 1, data.data() + i + 4, v);
          if (code != std::errc{} || end != data.data() + i + 4 || v < 98 || v > 105) return "a bad !nnn";
          // Refuses both a first code that is no start and a start that comes later, since 103 to
          // 105 are the starts.
          if (values.empty() != (v >= 103)) return "a start only first";
          values.push_back(v);
          if (v == 103 || v == 101) set = Code128Set::kA;
          if (v == 104 || v == 100) set = Code128Set::kB;
          if (v == 105 || v == 99) set = Code128Set::kC;
          i += 4;
          continue;
        }
        if (values.empty()) return "128M data before its start";
        if (set == Code128Set::kC) {
          if (i + 2 > data.size() || data[i] < '0' || data[i] > '9' || data[i + 1] < '0' || data[i + 1] > '9')
            return "set C takes digit pairs";
          values.push_back((data[i] - '0') * 10 + data[i + 1] - '0');
          i += 2;
          continue;
        }
        const int c = static_cast<unsigned char>(data[i]);
        if (set == Code128Set::kA && c >= 96) return "a small letter in set A";
        values.push_back(c - 32);
        ++i;
      }
      if (values.empty()) return "128M without data";
      // The check value is worked out before the stop, 106, is added, because the stop has no part
      // in it.
      values.push_back(Code128Check(values));
      values.push_back(106);
      for (const int v : values) {
        std::vector<int> widths;
        // Each pattern digit is a width in modules, so '3' with a narrow of 2 is 6 dots. `wide`
        // must be a number but plays no part in this type.
        for (const char w : Code128Pattern(v)) widths.push_back((w - '0') * static_cast<int>(*narrow));
        const std::string fault = Run(x, *y, widths, *h);
        if (!fault.empty()) return fault;
      }
      return {};
    }
    return "a barcode type this printer is not sent";
  }

  std::string Qr(const std::vector<Argument>& a) {
    if (a.size() != 7 || !a[6].quoted || a[4].text != "A" || a[5].text != "0") return "QRCODE x,y,level,cell,A,0,\"data\"";
    const auto x = Whole(a[0]), y = Whole(a[1]), cell = Whole(a[3]);
    static constexpr std::pair<std::string_view, QRecLevel> kLevels[] = {
        {"L", QR_ECLEVEL_L}, {"M", QR_ECLEVEL_M}, {"Q", QR_ECLEVEL_Q}, {"H", QR_ECLEVEL_H}};
    std::optional<QRecLevel> level;
    for (const auto& [letter, l] : kLevels) {
      if (a[2].text == letter) level = l;
    }
    if (!x || !y || !cell || !level) return "QRCODE's numbers";
    // Version 0 lets libqrencode pick the smallest symbol that holds the data, and the last
    // argument keeps small letters as they are.
    QRcode* code = QRcode_encodeString(a[6].text.c_str(), 0, *level, QR_MODE_8, 1);
    if (code == nullptr) return "QRCODE cannot encode it";
    std::string fault;
    // A fault ends both loops rather than returning, so that the symbol is still freed below.
    for (int r = 0; r < code->width && fault.empty(); ++r) {
      for (int c = 0; c < code->width && fault.empty(); ++c) {
        // The low bit of a module's byte says whether it is dark. With x at 20 and a cell of 4,
        // column 3 starts at dot 32. No quiet zone is added around the symbol.
        if ((code->data[r * code->width + c] & 1) != 0) fault = Fill(*x + c * *cell, *y + r * *cell, *cell, *cell);
      }
    }
    QRcode_free(code);
    return fault;
  }

  int dpi_;
  int width_ = 0;
  int height_ = 0;
  bool clear_ = false;
  bool continuous_ = false;
  bool mark_ = false;
  // Stays -1 until a GAP or BLINE is taken, which tells a label without either from one with a gap
  // of 0.
  double gap_mm_ = -1;
  // One byte per dot, row after row: 1 is dark, 0 white.
  std::vector<std::uint8_t> dark_;
  std::vector<TsplText> texts_;
};

}  // namespace

// Stops at the first bad line and keeps the labels printed before it. With `skip_bad_lines` such a
// line is passed over without a report, though what it did before its fault remains, such as the
// first edges of a BOX. An unfinished last line is an error either way.
TsplReading ReadTspl(std::string_view stream, int dpi, bool skip_bad_lines) {
  TsplReading reading;
  Printer printer(dpi);
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t end = stream.find("\r\n", at);
    const auto fail = [&](std::string why) {
      // The offset is that of the line's start, not of the character at fault.
      reading.error_offset = at;
      reading.error = std::move(why);
    };
    if (end == std::string_view::npos) {
      fail("a line without its CR LF");
      return reading;
    }
    const std::string_view line = stream.substr(at, end - at);
    // A control byte, another status question aside, is no part of a line.
    if (line.find_first_of(std::string_view("\x1B\n\r\0", 4)) != std::string_view::npos) {
      if (!skip_bad_lines) {
        fail("a control byte in a line");
        return reading;
      }
    } else if (const std::string fault = printer.Line(line, reading); !fault.empty() && !skip_bad_lines) {
      fail(std::string(line) + ": " + fault);
      return reading;
    }
    at = end + 2;
  }
  return reading;
}

// The margin goes on all four sides and stays white. A label of 100 by 50 with a margin of 10
// gives 120 by 70, and its first dot lands at index 10 * 120 + 10 = 1210.
std::vector<std::uint8_t> TsplGrey(const TsplLabel& label, int margin, int& width, int& height) {
  width = label.width + 2 * margin;
  height = label.height + 2 * margin;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
  for (int r = 0; r < label.height; ++r) {
    for (int c = 0; c < label.width; ++c) {
      if (label.dark[static_cast<std::size_t>(r * label.width + c)] != 0) {
        grey[static_cast<std::size_t>((r + margin) * width + c + margin)] = 0;
      }
    }
  }
  return grey;
}

}  // namespace sw::test
