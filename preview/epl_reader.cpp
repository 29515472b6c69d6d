/*
 * Turns a stream of EPL2 commands into label drawings, or into the offset and message of an error.
 * ReadEpl runs one Reader, which cuts the stream into lines; each line's parameters go through
 * Split and Whole before the command changes any state. N starts a fresh drawing, the drawing
 * commands add to it, and P copies it into the result and closes the form. An unreadable line is
 * only remembered at first and becomes an error when a P would print the form, or at the end of
 * the stream if no form is open. Other faults stop the reading at once.
 */
#include "preview/epl_reader.h"

#include <charconv>
#include <optional>
#include <vector>

#include "label/code128.h"
#include "label/code39.h"
#include "label/epl_format.h"

namespace sw::preview {
namespace {

// Both limits are in inches and scaled by the dpi: at 203 dpi a side may measure 22 * 203 = 4466
// dots and a label 100 * 203 * 203 = 4120900 square dots. The area needs its own limit, since two
// sides of 22 inches would make 484 square inches.
constexpr std::int64_t kLongestSideInches = 22;
constexpr std::int64_t kLargestSquareInches = 100;

std::optional<int> Whole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared to refuse "12x".
  // It also accepts a minus sign, hence the test for negative values; a number too large for int
  // comes back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// A command's parameters, split at the commas outside its quoted data; a
// quoted parameter comes back unescaped in `data`. Nothing when a quote is
// not closed or a backslash escapes neither a quote nor a backslash.
struct Parameters {
  // These views point into the text given to Split, so they are good only as long as that text;
  // the quoted data is a copy because unescaping changes it.
  std::vector<std::string_view> plain;
  std::optional<std::string> data;  // the last parameter, when quoted
};

std::optional<Parameters> Split(std::string_view text) {
  Parameters out;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so "1," gives "1" and an empty parameter, and
  // empty text gives one empty parameter.
  while (start <= text.size()) {
    // A quote opens data only at the start of a parameter. For 10,20,0,4,1,1,N,"A,\"B" this gives
    // seven plain parameters and the data A,"B with its comma kept.
    if (start < text.size() && text[start] == '"') {
      std::string data;
      std::size_t i = start + 1;
      for (; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') {
          if (i + 1 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) return std::nullopt;
          ++i;
        }
        data += text[i];
      }
      if (i >= text.size() || i + 1 != text.size()) return std::nullopt;  // data is the last parameter
      out.data = std::move(data);
      return out;
    }
    const std::size_t comma = text.find(',', start);
    out.plain.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

class Reader {
 public:
  Reader(std::string_view stream, int dpi)
      : stream_(stream), dpi_(dpi), most_dots_(static_cast<int>(kLongestSideInches * dpi)),
        most_area_(kLargestSquareInches * dpi * dpi) {}

  // Meant to be called once, since it moves the result out. Labels printed before an error stay in
  // the result beside it, so a caller has to look at the error too.
  ZplReading Read() {
    std::size_t at = 0;
    while (at < stream_.size() && !reading_.error) {
      std::size_t end = stream_.find('\n', at);
      if (end == std::string_view::npos) end = stream_.size();
      std::string_view line = stream_.substr(at, end - at);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!line.empty()) Line(at, line);
      at = end + 1;
    }
    // A form left unprinted prints nothing; a spoiled line outside a form
    // is refused.
    if (!reading_.error && spoiled_ && !open_) reading_.error = spoiled_;
    return std::move(reading_);
  }

 private:
  // A line the printer cannot read: it spoils the open form, or is
  // refused outright when no form is open and none follows.
  void Spoil(std::size_t offset, std::string message) {
    // The first spoiling line wins. Callers rely on this: when WithinSide has already recorded its
    // exact message, the general one they add afterwards changes nothing.
    if (!spoiled_) spoiled_ = ZplStreamError{offset, std::move(message)};
  }
  void Fail(std::size_t offset, std::string message) {
    // Setting the error also ends the loop in Read, so no later line is looked at.
    if (!reading_.error) reading_.error = ZplStreamError{offset, std::move(message)};
  }

  bool WithinSide(std::size_t offset, std::string_view name, std::initializer_list<int> dots) {
    for (const int value : dots) {
      if (value <= most_dots_) continue;
      Spoil(offset, std::string(name) + ": " + std::to_string(value) + " dots is more than the " +
                        std::to_string(most_dots_) + " (" + std::to_string(kLongestSideInches) +
                        " in) a label may measure at " + std::to_string(dpi_) + " dpi");
      return false;
    }
    return true;
  }

  void Line(std::size_t offset, std::string_view line) {
    if (line == "^ee") return;  // the status question prints nothing
    // The command is its leading letters: N, q, Q, A, B, LO, LS, X, P, D, S.
    std::string_view name = line.substr(0, line.starts_with("LO") || line.starts_with("LS") ? 2 : 1);
    const std::optional<Parameters> p = Split(line.substr(name.size()));
    if (!p) return Spoil(offset, std::string(name) + ": data not quoted as EPL2 quotes it");
    // Gives nothing for a missing parameter as well as for a bad number, so a command must test
    // n(i), or numbers(), before it dereferences the value.
    const auto n = [&](std::size_t i) -> std::optional<int> {
      return i < p->plain.size() ? Whole(p->plain[i]) : std::nullopt;
    };
    const auto numbers = [&](std::size_t count) {
      if (p->plain.size() < count) return false;
      for (std::size_t i = 0; i < count; ++i) {
        if (!n(i)) return false;
      }
      return true;
    };
    if (name == "N") {
      if (!p->plain.front().empty() || p->data) return Spoil(offset, "N takes nothing");
      open_ = true;
      // A new form forgets an earlier spoiled line, even one that stood before this N.
      spoiled_.reset();
      drawing_ = ZplDrawing{};
      // Width and length outlive a form: a later form that sends no q or Q takes the last ones.
      // Both commands also set the current drawing, so they work before or after N.
      drawing_.width = width_;
      drawing_.length = length_;
      return;
    }
    if (name == "q") {
      if (!numbers(1) || p->plain.size() != 1 || !WithinSide(offset, "q", {*n(0)})) return Spoil(offset, "q takes a width in dots");
      width_ = *n(0);
      drawing_.width = width_;
      return;
    }
    if (name == "Q") {
      if (p->plain.size() != 2 || !n(0) || *n(0) == 0 || !WithinSide(offset, "Q", {*n(0)})) {
        return Spoil(offset, "Q takes a length in dots and a gap or a mark");
      }
      const std::string_view gap = p->plain[1];
      // The gap is checked but not kept: "24" and "B24" pass, while "B" alone leaves an empty
      // number and spoils the form.
      if (!Whole(gap.starts_with('B') ? gap.substr(1) : gap)) return Spoil(offset, "Q takes a gap of dots or B and a mark's");
      length_ = *n(0);
      drawing_.length = length_;
      return;
    }
    if (name == "D") {
      if (p->plain.size() != 1 || !n(0) || *n(0) > 15) return Spoil(offset, "D takes a darkness of 0 to 15");
      // Belongs to the whole reading rather than to one label, so the last D in the stream counts.
      reading_.darkness = *n(0);
      return;
    }
    if (name == "S") {
      if (p->plain.size() != 1 || !n(0) || *n(0) < 1 || *n(0) > 4) return Spoil(offset, "S takes a speed of 1 to 4");
      ++reading_.setting_formats;
      return;
    }
    // The commands above may stand outside a form; whatever gets past this point needs an open
    // one, so even an unknown command fails here when none is open.
    if (!open_) return Fail(offset, std::string(name) + " outside a form");
    if (name == "P") {
      if (p->plain.size() != 1 || !n(0)) return Spoil(offset, "P takes a count");
      // The form stays open and keeps its spoiled state, so a later P1 can still print it or fail
      // on it.
      if (*n(0) == 0) return;  // prints nothing
      // Reports the place of the line that spoiled the form, not that of the P.
      if (spoiled_) return Fail(spoiled_->offset, spoiled_->message);
      if (*n(0) != 1) return Fail(offset, "P takes one label set");
      if (static_cast<std::int64_t>(drawing_.width) * drawing_.length > most_area_) {
        return Fail(offset, "a label of " + std::to_string(drawing_.width) + " x " + std::to_string(drawing_.length) +
                                " dots is more than " + std::to_string(kLargestSquareInches) + " square inches");
      }
      if (drawing_.width == 0 || drawing_.length == 0) return Fail(offset, "P before q and Q");
      reading_.labels.push_back(drawing_);
      open_ = false;
      return;
    }
    if (name == "A") {
      // x, y, rotation 0, font 4, 1 x 1, normal, data.
      if (p->plain.size() != 7 || !numbers(2) || p->plain[2] != "0" || p->plain[3] != "4" || p->plain[4] != "1" ||
          p->plain[5] != "1" || p->plain[6] != "N" || !p->data || !WithinSide(offset, "A", {*n(0), *n(1)})) {
        return Spoil(offset, "A takes x,y,0,4,1,1,N,\"data\"");
      }
      ZplText text;
      text.x = *n(0);
      text.y = *n(1);
      text.height = kEplFontHeight;
      text.width = kEplFontWidth;
      text.text = *p->data;
      drawing_.texts.push_back(std::move(text));
      return;
    }
    if (name == "B") {
      // x, y, rotation 0, type, narrow, wide, height, N, data.
      if (p->plain.size() != 8 || !numbers(2) || p->plain[2] != "0" || !n(4) || !n(5) || !n(6) || p->plain[7] != "N" ||
          !p->data || *n(4) == 0 || !WithinSide(offset, "B", {*n(0), *n(1), *n(6)})) {
        return Spoil(offset, "B takes x,y,0,type,narrow,wide,height,N,\"data\"");
      }
      const std::string_view type = p->plain[3];
      if (type == "3") {
        for (const char c : *p->data) {
          // The asterisk is Code 39's start and stop character, so it cannot stand in the data.
          if (c == '*' || Code39Elements(c).empty()) return Spoil(offset, "a character Code 39 cannot carry");
        }
        drawing_.bars.push_back(
            ZplBars{.x = *n(0), .y = *n(1), .narrow = *n(4), .wide = *n(5), .height = *n(6), .data = *p->data});
        return;
      }
      if (type == "1A" || type == "1B" || type == "1C") {
        ZplCode128 symbol{.x = *n(0), .y = *n(1), .module = *n(4), .height = *n(6), .values = {}};
        const char set = type[1];
        symbol.values.push_back(set == 'A' ? kCode128StartA : set == 'B' ? kCode128StartB : kCode128StartC);
        const std::string& data = *p->data;
        // The even length checked here keeps data[i + 1] within the string below, where each round
        // takes two digits: "1234" becomes the values 12 and 34.
        if (set == 'C' && data.size() % 2 != 0) return Spoil(offset, "1C data is pairs of digits");
        for (std::size_t i = 0; i < data.size(); ++i) {
          const auto c = static_cast<unsigned char>(data[i]);
          if (set == 'C') {
            if (!std::isdigit(c) || !std::isdigit(static_cast<unsigned char>(data[i + 1]))) {
              return Spoil(offset, "1C data is pairs of digits");
            }
            symbol.values.push_back((c - '0') * 10 + (data[i + 1] - '0'));
            ++i;
          } else if (c >= 32 && c < (set == 'A' ? 96 : 127)) {
            symbol.values.push_back(c - 32);
          } else {
            return Spoil(offset, std::string("a character Code 128 set ") + set + " cannot carry in quoted data");
          }
        }
        // Code 128's check value: the start value plus each data value times its position, modulo
        // 103. For "AB" in set B that is 104 + 1 * 33 + 2 * 34 = 205, which leaves 102.
        int sum = symbol.values.front();
        for (std::size_t i = 1; i < symbol.values.size(); ++i) sum += static_cast<int>(i) * symbol.values[i];
        symbol.values.push_back(sum % 103);
        drawing_.code128.push_back(std::move(symbol));
        return;
      }
      return Spoil(offset, "B: a barcode type the program does not send");
    }
    if (name == "LO") {
      if (p->plain.size() != 4 || !numbers(4) || !WithinSide(offset, "LO", {*n(0), *n(1), *n(2), *n(3)})) {
        return Spoil(offset, "LO takes x,y,width,height");
      }
      // A border as thick as the shorter side leaves no hollow, so the box is a solid bar: 300 x 4
      // gets thickness 4.
      drawing_.boxes.push_back(ZplBox{.x = *n(0), .y = *n(1), .width = *n(2), .height = *n(3),
                                      .thickness = std::min(*n(2), *n(3))});
      return;
    }
    if (name == "X" || name == "LS") {
      if (p->plain.size() != 5 || !numbers(5) || !WithinSide(offset, name, {*n(0), *n(1), *n(2), *n(3), *n(4)})) {
        return Spoil(offset, std::string(name) + " takes x1,y1,thickness,x2,y2");
      }
      // Both end points belong to the shape, hence the + 1 in the sizes below: from 10 to 19 is 10
      // dots.
      const int x1 = *n(0), y1 = *n(1), thickness = *n(2), x2 = *n(3), y2 = *n(4);
      if (x2 < x1) return Spoil(offset, std::string(name) + " runs left to right");
      if (name == "X") {
        if (y2 < y1) return Spoil(offset, "X runs top to bottom");
        drawing_.boxes.push_back(
            ZplBox{.x = x1, .y = y1, .width = x2 - x1 + 1, .height = y2 - y1 + 1, .thickness = thickness});
      } else {
        // The drawing wants the top left corner and a direction. LS10,50,2,40,20 becomes x 10, y
        // 20, 31 x 31 dots, thickness 2, rising because y2 is above y1.
        drawing_.diagonals.push_back(ZplDiagonal{.x = x1, .y = std::min(y1, y2), .width = x2 - x1 + 1,
                                                 .height = (y2 > y1 ? y2 - y1 : y1 - y2) + 1,
                                                 .thickness = thickness, .rising = y2 < y1});
      }
      return;
    }
    Spoil(offset, "unknown command " + std::string(name));
  }

  std::string_view stream_;
  int dpi_;
  int most_dots_;
  std::int64_t most_area_;
  ZplReading reading_;
  ZplDrawing drawing_;
  int width_ = 0;
  int length_ = 0;
  // Set by N and cleared only by a P that prints; drawing_ keeps its old content after that, until
  // the next N replaces it.
  bool open_ = false;
  std::optional<ZplStreamError> spoiled_;
};

}  // namespace

// A new Reader for each call, so no width, length or open form carries over from one stream to the
// next.
ZplReading ReadEpl(std::string_view stream, int dpi) { return Reader(stream, dpi).Read(); }

}  // namespace sw::preview
