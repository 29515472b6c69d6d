/*
 * Reads a TSPL label stream into the same drawing structures that the ZPL types describe. ReadTspl
 * cuts the stream at each CR LF and gives the lines in order to one Reader, whose Line method
 * splits off the command word, parses the arguments and acts on them. The label size, the open
 * drawing and whether drawing is allowed are kept from line to line, so the commands must come as
 * SIZE, CLS, drawing, PRINT. An empty string means a line was taken; other text is the reason it
 * was refused, and the first refusal ends the reading.
 */
#include "preview/tspl_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "label/code128.h"
#include "label/code39.h"

namespace sw::preview {
namespace {

constexpr std::int64_t kLongestSideInches = 22;
constexpr std::int64_t kLargestSquareInches = 100;

struct Argument {
  std::string text;
  // Kept because quoting matters: Whole and Millimetres refuse quoted text, while fonts and data
  // must be quoted.
  bool quoted = false;
};

// The arguments after a command's word; nothing where its quotes or
// commas are wrong.
std::optional<std::vector<Argument>> Arguments(std::string_view rest) {
  // A comma inside quotes is text, so 10,"a,b" gives two arguments, 10 and a,b.
  std::vector<Argument> arguments;
  if (rest.empty()) return arguments;
  std::size_t i = 0;
  for (;;) {
    Argument argument;
    if (i < rest.size() && rest[i] == '"') {
      argument.quoted = true;
      for (++i;; ) {
        if (i >= rest.size()) return std::nullopt;
        // Four characters, \["], stand for one quote inside quoted text. They are tested first, at
        // the backslash, or the quote within them would end the argument.
        if (rest.substr(i, 4) == "\\[\"]") {
          argument.text += '"';
          i += 4;
        } else if (rest[i] == '"') {
          ++i;
          break;
        } else {
          argument.text += rest[i++];
        }
      }
    } else {
      while (i < rest.size() && rest[i] != ',') {
        if (rest[i] == '"') return std::nullopt;
        argument.text += rest[i++];
      }
    }
    arguments.push_back(std::move(argument));
    // Checked before the comma, so a trailing comma leads to one more, empty argument: "0," gives
    // two. After a closing quote only a comma or the end may follow.
    if (i == rest.size()) return arguments;
    if (rest[i++] != ',') return std::nullopt;
  }
}

// A whole number from 0 up to the largest int. A missing argument gives nothing rather than an
// error, so callers can ask for any index.
std::optional<int> Whole(const std::vector<Argument>& a, std::size_t i) {
  if (i >= a.size() || a[i].quoted) return std::nullopt;
  int value = 0;
  const std::string& t = a[i].text;
  const auto [end, code] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must fill the argument: 12x stops early and is refused, and one too large for an
  // int fails with an error code.
  if (t.empty() || code != std::errc{} || end != t.data() + t.size() || value < 0) return std::nullopt;
  return value;
}

// Accepts a number, one space and mm, such as "50.8 mm".
std::optional<double> Millimetres(const Argument& argument) {
  std::string t = argument.text;
  if (argument.quoted || !t.ends_with(" mm")) return std::nullopt;
  t.resize(t.size() - 3);
  double value = 0;
  const auto [end, code] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || code != std::errc{} || end != t.data() + t.size() || value < 0) return std::nullopt;
  return value;
}

// Holds what one line leaves for the next, so each stream needs its own Reader. The size outlives
// PRINT and serves later labels until another SIZE.
class Reader {
 public:
  explicit Reader(int dpi) : dpi_(dpi) {}

  // Empty when the line was taken, else why not.
  std::string Line(std::string_view line, ZplReading& reading) {
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    // Only the first space separates the word from its arguments; later ones stay in the text,
    // which "50 mm" relies on.
    const auto parsed = Arguments(space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
    if (!parsed) return "its quotes or commas cannot be read";
    const std::vector<Argument>& a = *parsed;
    const auto n = [&](std::size_t i) { return Whole(a, i); };
    if (word == "SIZE") {
      if (a.size() != 2) return "SIZE takes a width and a length";
      const auto w = Millimetres(a[0]), h = Millimetres(a[1]);
      if (!w || !h) return "SIZE takes millimetres";
      const double most = kLongestSideInches * 25.4;
      // Both limits count: 22 by 5 inches has sides that pass, but its 110 square inches are
      // refused.
      if (*w > most || *h > most || *w * *h > kLargestSquareInches * 25.4 * 25.4) {
        return "SIZE past 22 in a side or 100 square inches";
      }
      // Rounded to the nearest dot: 50.8 mm at 203 dpi is 406 dots.
      width_ = static_cast<int>(std::lround(*w * dpi_ / 25.4));
      length_ = static_cast<int>(std::lround(*h * dpi_ / 25.4));
      return {};
    }
    if (word == "GAP" || word == "BLINE") {
      if (a.size() != 2) return word == "GAP" ? "GAP takes two distances" : "BLINE takes two distances";
      // A gap of 0,0 comes without units, which Millimetres would refuse.
      if (word == "GAP" && a[0].text == "0" && a[1].text == "0") return {};
      return Millimetres(a[0]) && Millimetres(a[1]) ? "" : "a distance in millimetres";
    }
    if (word == "DIRECTION") return a.size() == 1 && n(0) && *n(0) <= 1 ? "" : "DIRECTION takes 0 or 1";
    if (word == "DENSITY") {
      if (a.size() != 1 || !n(0) || *n(0) > 15) return "DENSITY takes 0 to 15";
      // Belongs to the whole reading, not to a label, so a later DENSITY replaces an earlier one.
      reading.darkness = *n(0);
      return {};
    }
    if (word == "SPEED") return a.size() == 1 && n(0) ? "" : "SPEED takes a number";
    if (word == "CLS") {
      // Also refuses a side that rounded to no dots, such as 0.05 mm at 203 dpi.
      if (width_ <= 0 || length_ <= 0) return "CLS before SIZE";
      // Starts from an empty drawing, so nothing of the label before carries over.
      drawing_ = ZplDrawing{};
      drawing_.width = width_;
      drawing_.length = length_;
      open_ = true;
      return {};
    }
    // The commands above may come at any time. Any other word needs an open label, so before CLS
    // even an unknown one gets this message.
    if (!open_) return "a drawing command before CLS";
    if (word == "TEXT" || word == "BLOCK") {
      const bool block = word == "BLOCK";
      const std::size_t count = block ? 11 : 7;
      const std::size_t font = block ? 4 : 2;
      // Comparing an empty optional with 2 counts as different, so a missing or malformed
      // alignment is refused along with a wrong one.
      if (a.size() != count || !n(0) || !n(1) || !a[font].quoted || !a.back().quoted ||
          (a[font].text != "3" && a[font].text != "4") || (block && (!n(2) || n(9) != 2))) {
        return block ? "BLOCK x,y,width,height,\"3\" or \"4\",0,1,1,0,2,\"text\"" : "TEXT x,y,\"3\" or \"4\",0,1,1,\"text\"";
      }
      const bool large = a[font].text == "4";
      drawing_.texts.push_back({.x = *n(0), .y = *n(1), .height = large ? 32 : 24, .width = large ? 24 : 16,
                                .block_width = block ? *n(2) : 0, .centred = block, .text = a.back().text});
      // Only the starting corner is tested, as the extent of the text is not worked out here.
      return Inside(*n(0), *n(1));
    }
    if (word == "BAR") {
      if (a.size() != 4 || !n(0) || !n(1) || !n(2) || !n(3)) return "BAR takes x, y, width and height";
      // A bar is carried as a box whose border is as thick as its shorter side: BAR 10,20,100,4
      // gets a thickness of 4.
      drawing_.boxes.push_back({.x = *n(0), .y = *n(1), .width = *n(2), .height = *n(3),
                                .thickness = std::min(*n(2), *n(3))});
      return Inside(*n(0) + *n(2), *n(1) + *n(3));
    }
    if (word == "BOX") {
      if (a.size() != 5 || !n(0) || !n(1) || !n(2) || !n(3) || !n(4) || *n(2) < *n(0) || *n(3) < *n(1)) {
        return "BOX takes x, y, x, y and a thickness";
      }
      // Both corners belong to the box, hence the added 1: from 10,10 to 109,59 it is 100 wide and
      // 50 high.
      drawing_.boxes.push_back({.x = *n(0), .y = *n(1), .width = *n(2) - *n(0) + 1, .height = *n(3) - *n(1) + 1,
                                .thickness = *n(4)});
      return Inside(*n(2) + 1, *n(3) + 1);
    }
    if (word == "BARCODE") return Barcode(a);
    if (word == "QRCODE") {
      // The length test on the level comes before its first character is read, so an empty
      // argument is refused there.
      if (a.size() != 7 || !n(0) || !n(1) || !n(3) || a[4].text != "A" || a[5].text != "0" || !a[6].quoted ||
          a[2].text.size() != 1 || std::string_view("LMQH").find(a[2].text[0]) == std::string_view::npos) {
        return "QRCODE x,y,L|M|Q|H,cell,A,0,\"data\"";
      }
      drawing_.qr_codes.push_back({.x = *n(0), .y = *n(1), .module = *n(3), .level = a[2].text[0], .text = a[6].text});
      return Inside(*n(0), *n(1));
    }
    if (word == "PRINT") {
      if (a.size() != 2 || n(0) != 1 || n(1) != 1) return "PRINT takes 1,1";
      // The drawing is copied and then closed, so another PRINT or drawing command is refused
      // until the next CLS.
      reading.labels.push_back(drawing_);
      open_ = false;
      return {};
    }
    return "unknown command " + std::string(word);
  }

 private:
  // Takes the edge just past a shape, so equality passes: on a label 406 dots wide a bar may end
  // at 406 but not at 407. The left and top need no test because Whole refuses negative numbers.
  std::string Inside(std::int64_t x, std::int64_t y) const {
    return x <= width_ && y <= length_ ? "" : "drawn past the label's SIZE";
  }

  // Reads the two barcode types differently: 39S keeps its data as text, while 128M is turned into
  // Code 128 symbol values with the check value added.
  std::string Barcode(const std::vector<Argument>& a) {
    const auto n = [&](std::size_t i) { return Whole(a, i); };
    if (a.size() != 9 || !n(0) || !n(1) || !n(3) || n(4) != 0 || n(5) != 0 || !n(6) || !n(7) || !a[2].quoted ||
        !a[8].quoted) {
      return "BARCODE x,y,\"type\",height,0,0,narrow,wide,\"data\"";
    }
    const std::string& data = a[8].text;
    if (a[2].text == "39S") {
      for (const char c : data) {
        if (!IsCode39DataChar(static_cast<std::uint8_t>(c))) return "a character Code 39 does not carry";
      }
      drawing_.bars.push_back({.x = *n(0), .y = *n(1), .narrow = *n(6), .wide = *n(7), .height = *n(3), .data = data});
      return Inside(*n(0), *n(1) + *n(3));
    }
    if (a[2].text != "128M") return "a barcode type the program does not send";
    std::vector<int> values;
    // The current set decides how data characters become values. A start code must come first, so
    // this initial value is replaced before any data is read.
    Code128Set set = Code128Set::kB;
    for (std::size_t i = 0; i < data.size();) {
      if (data[i] == '!') {
        int v = 0;
        const char* from = data.data() + i + 1;
        // The length is tested first, so three characters exist to parse. Start codes 103 to 105
        // are taken only as the first value, and 98 to 102 only after it.
        if (i + 4 > data.size() || std::from_chars(from, from + 3, v).ptr != from + 3 || v < 98 || v > 105 ||
            values.empty() != (v >= 103)) {
          return "a 128M code that is not a start first or a change !098 to !102";
        }
        values.push_back(v);
        // Codes 98 and 102 are kept as values but leave the set as it is.
        if (v == 103 || v == 101) set = Code128Set::kA;
        if (v == 104 || v == 100) set = Code128Set::kB;
        if (v == 105 || v == 99) set = Code128Set::kC;
        i += 4;
      } else if (values.empty()) {
        return "128M data before its start";
      } else if (set == Code128Set::kC) {
        // Each pair makes one value, 42 for "42", so an odd digit left before a change code or the
        // end is refused.
        if (i + 2 > data.size() || data[i] < '0' || data[i] > '9' || data[i + 1] < '0' || data[i + 1] > '9') {
          return "code set C takes pairs of digits";
        }
        values.push_back((data[i] - '0') * 10 + data[i + 1] - '0');
        i += 2;
      } else {
        const int c = static_cast<unsigned char>(data[i++]);
        if (c < 32 || c > 126 || (set == Code128Set::kA && c >= 96)) return "a character the code set lacks";
        // Sets A and B share these values for characters 32 to 95, so A is 33 in both. With the
        // pairs of set C, !1051234!100A becomes 105, 12, 34, 100, 33.
        values.push_back(c - 32);
      }
    }
    if (values.empty()) return "128M without data";
    // Added last because it is worked out from all the values before it, the start code included.
    values.push_back(Code128Check(values));
    drawing_.code128.push_back({.x = *n(0), .y = *n(1), .module = *n(6), .height = *n(3), .values = values});
    return Inside(*n(0), *n(1) + *n(3));
  }

  int dpi_;
  int width_ = 0;
  int length_ = 0;
  bool open_ = false;
  ZplDrawing drawing_;
};

}  // namespace

ZplReading ReadTspl(std::string_view stream, int dpi) {
  ZplReading reading;
  Reader reader(dpi);
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t end = stream.find("\r\n", at);
    // A last line without its CR LF may be cut short, so it is refused rather than acted on. An
    // empty stream never gets here and gives no labels and no error.
    if (end == std::string_view::npos) {
      reading.error = ZplStreamError{at, "a command line without its CR LF"};
      break;
    }
    const std::string_view line = stream.substr(at, end - at);
    std::string fault;
    // The length of 4 keeps the zero byte in the set; without it the text would end there. A CR or
    // LF found here is a stray one, as the pair has been cut off.
    if (line.find_first_of(std::string_view("\r\n\x1B\0", 4)) != std::string_view::npos) {
      fault = "a control byte inside a command line";
    } else {
      fault = reader.Line(line, reading);
    }
    if (!fault.empty()) {
      reading.error = ZplStreamError{at, fault};
      break;
    }
    at = end + 2;
  }
  // Labels already printed before the fault are dropped as well, so a refused stream yields none.
  if (reading.error) reading.labels.clear();
  return reading;
}

}  // namespace sw::preview
