/*
 * Turns a ZPL stream into drawings in one pass of a cursor over the bytes. Read calls Step until
 * the stream ends or an error is set; Step cuts off one command and gives its parameters to
 * Command, while ^FD goes with its data to FieldData. Commands ahead of the data leave their
 * settings in field_, and FieldData picks the kind of field from them and adds it to drawing_;
 * Command adds boxes and diagonals at once. ^XZ puts a drawing that is not empty into the result.
 * The first fault ends the reading and is kept beside the labels finished before it.
 */
#include "preview/zpl_reader.h"

#include "label/code128.h"
#include "label/code39.h"
#include "label/qr_code.h"
#include "label/zpl_format.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <initializer_list>

namespace sw::preview {
namespace {

// Parameters of a command, split at commas.
std::vector<std::string_view> Parameters(std::string_view text) {
  // Empty text still gives one empty parameter, so p[0] exists for every command. A trailing comma
  // counts too: "800," is two parameters, which the checks on p.size() refuse.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// Takes the text only when all of it is a number from 0 up: "", "12a", " 5", "-1" and a value past
// int all give nothing.
std::optional<int> Whole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "3.0" as tenths.
std::optional<int> Tenths(std::string_view text) {
  // "2.5" gives 2 * 10 + 5 = 25 and a plain "3" gives 30. Exactly one digit must follow a dot, so
  // "2." and "2.55" are refused, not rounded.
  const std::size_t dot = text.find('.');
  const auto whole = Whole(text.substr(0, dot));
  if (!whole) return std::nullopt;
  if (dot == std::string_view::npos) return *whole * 10;
  const std::string_view fraction = text.substr(dot + 1);
  if (fraction.size() != 1 || !std::isdigit(static_cast<unsigned char>(fraction[0]))) return std::nullopt;
  return *whole * 10 + (fraction[0] - '0');
}

// Undoes ^FH: "_5E" becomes "^", and bytes without the underscore pass as they are.
std::optional<std::string> DecodeHex(std::string_view data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '_') {
      out += data[i];
      continue;
    }
    // Two characters must follow the underscore: "_5" at the end has size 2, and 0 + 2 >= 2
    // refuses it before from_chars could read past the data.
    if (i + 2 >= data.size()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(data.data() + i + 1, data.data() + i + 3, value, 16);
    // Both characters must be used up: in "_5G" the number ends after the 5, so end falls short.
    if (error != std::errc() || end != data.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

// ^BC field data in mode N as the printer reads it: a start invocation
// (">9" A, ">:" B, ">;" C), then characters of the set in force (digit
// pairs in set C) and the invocation codes of switches (">5" C, ">6" B
// from A and C, ">7" A from B and C), a shift (">4"), FNC 1 (">8"), ">"
// itself ("><") and value 95 (">1"). Appends the check character; empty
// when the data is none the printer takes.
std::string ReadCode128Data(std::string_view data, std::vector<int>& values) {
  using sw::Code128Set;
  if (data.size() < 2 || data[0] != '>' || (data[1] != '9' && data[1] != ':' && data[1] != ';')) {
    return "^BC data in mode N starts with >9, >: or >;";
  }
  Code128Set set = data[1] == '9' ? Code128Set::kA : data[1] == ':' ? Code128Set::kB : Code128Set::kC;
  // The start goes in first, ahead of the data, because the check character is worked out over the
  // whole list. The caller passes an empty vector.
  values.push_back(data[1] == '9' ? sw::kCode128StartA : data[1] == ':' ? sw::kCode128StartB : sw::kCode128StartC);
  bool shifted = false;
  // The value of a character in the set in force, or -1 when the set lacks it. A shift swaps A and
  // B for this one character. "a" (97) is 97 - 32 = 65 in B and -1 in A; a tab (9) is 9 + 64 = 73
  // in A and -1 in B.
  auto character = [&](char c) -> int {
    const Code128Set in = shifted ? (set == Code128Set::kA ? Code128Set::kB : Code128Set::kA) : set;
    const auto code = static_cast<unsigned char>(c);
    if (in == Code128Set::kA) return code < 32 ? code + 64 : code <= 95 ? code - 32 : -1;
    return code >= 32 && code < 127 ? code - 32 : -1;
  };
  for (std::size_t i = 2; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '>') {
      if (++i == data.size()) return "^BC data ends inside an invocation code";
      const char code = data[i];
      if (code == '8') {
        values.push_back(sw::kCode128Fnc1);
      } else if (code == '5' && set != Code128Set::kC) {
        // A switch to the set already in force matches no branch here and ends in the error below,
        // as do a shift in set C and a second shift in a row.
        values.push_back(sw::kCode128CodeC), set = Code128Set::kC;
      } else if (code == '6' && set != Code128Set::kB) {
        values.push_back(sw::kCode128CodeB), set = Code128Set::kB;
      } else if (code == '7' && set != Code128Set::kA) {
        values.push_back(sw::kCode128CodeA), set = Code128Set::kA;
      } else if (code == '4' && set != Code128Set::kC && !shifted) {
        values.push_back(sw::kCode128Shift);
        shifted = true;
        // Passes over the reset at the foot of the loop, so the shift is still on for the next
        // character.
        continue;
      } else if ((code == '<' || code == '1') && set != Code128Set::kC) {
        // A bare ">" would open another invocation, so the data spells it "><": 62 - 32 = 30.
        // Value 95 needs a code in set B because character() stops at 126 there.
        values.push_back(code == '<' ? '>' - 32 : 95);
      } else {
        return std::string("^BC invocation code >") + code + " is none of set " + (set == Code128Set::kA ? "A" : set == Code128Set::kB ? "B" : "C");
      }
    } else if (set == Code128Set::kC && !shifted) {
      // One symbol character carries two digits: "42" gives 4 * 10 + 2 = 42. An odd digit at the
      // end has no partner and is refused. The ++i below steps over the second digit.
      if (i + 1 == data.size() || !std::isdigit(static_cast<unsigned char>(c)) ||
          !std::isdigit(static_cast<unsigned char>(data[i + 1]))) {
        return "^BC set C takes digits in pairs";
      }
      values.push_back((c - '0') * 10 + (data[i + 1] - '0'));
      ++i;
    } else {
      const int value = character(c);
      if (value < 0) return "a character the set in force of ^BC does not have";
      values.push_back(value);
    }
    shifted = false;
  }
  if (shifted) return "^BC data ends after a shift";
  // Has to be the last value added, since it covers all those before it. The stop is left to the
  // renderer.
  values.push_back(sw::Code128Check(values));
  return {};
}

// A ^FB block's text as the block reads it: \\ is one backslash (and \&
// would be a line break, which the program never sends).
std::optional<std::string> BlockText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end, or before anything but another backslash, refuses the text, so
    // \& is not drawn as two characters.
    if (i + 1 >= text.size() || text[i + 1] != '\\') return std::nullopt;
    out += '\\';
    ++i;
  }
  return out;
}

// The longest side of a label and the most it may cover, in inches.
constexpr std::int64_t kLongestSideInches = 22;
// For a long label this is the tighter bound: at 22 in long it may be about 4.5 in wide, as 22 x
// 22 would cover 484.
constexpr std::int64_t kLargestSquareInches = 100;

// Reads one stream once, as Read moves the result out. Its state lasts for different spans: field_
// until ^FS or the end of ^FD, drawing_ and settings_only_ until the next ^XA, and the ^LH home
// and ^BY values across formats to the end of the stream.
class Reader {
 public:
  Reader(std::string_view stream, int dpi)
      : stream_(stream),
        dpi_(dpi),
        most_dots_(static_cast<int>(kLongestSideInches * dpi)),
        most_area_(kLargestSquareInches * dpi * dpi) {}

  // Each Step has to move at_ forward or set the error, or this loop would not end.
  ZplReading Read() {
    while (at_ < stream_.size() && !reading_.error) Step();
    // Gives the offset of the ^XA left open, since the end of the stream would not tell which
    // format lacks its end.
    if (!reading_.error && open_) Fail(format_start_, "a format is not ended with ^XZ");
    return std::move(reading_);
  }

 private:
  // Later faults do not replace the first, so code that runs on after a failed call cannot hide
  // where the trouble began.
  void Fail(std::size_t offset, std::string message) {
    if (!reading_.error) reading_.error = ZplStreamError{offset, std::move(message)};
  }

  // What a cut left between formats (a command name or its parameters cut
  // short) and the job start that clears it, or the job start alone:
  // skipped. Nothing the program sends between formats is longer than
  // ~SD and two digits.
  bool SkipClearedCut() {
    constexpr std::size_t kLongestCut = 4;
    const std::size_t clear = stream_.find(kZplClearCut, at_);
    // The whole of ~SD and two digits is five bytes, so a cut leaves at most four before the job
    // start. One found further on belongs to a later place in the stream, and what stands here is
    // read as usual.
    if (clear == std::string_view::npos || clear > at_ + kLongestCut) return false;
    at_ = clear + kZplClearCut.size();
    return true;
  }

  // A format that ~JX cancels before its ^XZ prints nothing, however it
  // was cut: skipped unread, up to the end of the ~JX.
  bool SkipCancelledFormat() {
    const std::size_t cancel = stream_.find(kZplCancelPartialFormat, at_);
    if (cancel == std::string_view::npos) return false;
    // An ^XZ ahead of the ~JX means this format was finished and prints, so it has to be read.
    const std::size_t end = stream_.find("^XZ", at_);
    if (end != std::string_view::npos && end < cancel) return false;
    // The search starts past this format's own ^XA. Another one before the ~JX means the cancel is
    // for that later format.
    const std::size_t next = stream_.find("^XA", at_ + 3);
    if (next != std::string_view::npos && next < cancel) return false;
    at_ = cancel + kZplCancelPartialFormat.size();
    return true;
  }

  void Step() {
    // Both skips come before any parsing, as a cut may leave half a command name, which the checks
    // below would refuse. Inside a format they are off, and ~JX is handled by Command.
    if (!open_ && SkipClearedCut()) return;
    if (!open_ && stream_.substr(at_, 3) == "^XA" && SkipCancelledFormat()) return;
    const char c = stream_[at_];
    if (c == '\r' || c == '\n') {
      ++at_;
      return;
    }
    // A command name takes three bytes, so with fewer left the two reads below would pass the end
    // of the stream.
    if ((c != '^' && c != '~') || at_ + 3 > stream_.size()) {
      Fail(at_, "not a ZPL command");
      return;
    }
    const std::size_t start = at_;
    std::string name{c};
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(stream_[at_ + 1])));
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(stream_[at_ + 2])));
    at_ += 3;
    if (name == "^FD") {
      // Field data runs to ^FS, not to the next ^ or ~, so such a character in the data does not
      // cut it short. The ^FS is stepped over here, and FieldData resets the field in its place.
      const std::size_t end = stream_.find("^FS", at_);
      if (end == std::string_view::npos) {
        Fail(start, "field data without ^FS");
        return;
      }
      FieldData(start, stream_.substr(at_, end - at_));
      at_ = end + 3;
      return;
    }
    std::size_t end = at_;
    while (end < stream_.size() && stream_[end] != '^' && stream_[end] != '~') ++end;
    std::string_view parameters = stream_.substr(at_, end - at_);
    // The FS a job start sends after a whole command between formats is
    // no part of it.
    if (!open_ && parameters.ends_with(kZplClearCut.substr(0, 2)) &&
        stream_.substr(end).starts_with(kZplCancelPartialFormat)) {
      parameters.remove_suffix(2);
    }
    // Moved on before Command runs, so its many early returns need not think of the cursor.
    at_ = end;
    Command(start, name, parameters);
  }

  bool NeedOpen(std::size_t offset, const std::string& name) {
    if (open_) return true;
    Fail(offset, name + " outside a format");
    return false;
  }

  // Every number of dots a command gives within the longest side; true
  // when they are.
  bool WithinSide(std::size_t offset, const std::string& name, std::initializer_list<int> dots) {
    // The limit itself passes: at 600 dpi 13200 dots are taken and 13201 refused. Each number is
    // held to it alone, so home and ^FO together may lie beyond the edge, where the renderer
    // clips.
    for (const int value : dots) {
      if (value <= most_dots_) continue;
      Fail(offset, name + ": " + std::to_string(value) + " dots is more than the " + std::to_string(most_dots_) +
                       " (" + std::to_string(kLongestSideInches) + " in) a label may measure at " +
                       std::to_string(dpi_) + " dpi");
      return false;
    }
    return true;
  }

  void Command(std::size_t offset, const std::string& name, std::string_view text) {
    const std::vector<std::string_view> p = Parameters(text);
    // A missing parameter and a malformed one look the same to the caller: nothing.
    const auto number = [&](std::size_t i) -> std::optional<int> {
      return i < p.size() ? Whole(p[i]) : std::nullopt;
    };
    if (name == "~SD") {
      const auto value = number(0);
      // Two digits are required, so "05" is taken and "5" refused. A later ~SD replaces the
      // darkness of an earlier one.
      if (!value || *value > 30 || p[0].size() != 2) return Fail(offset, "~SD takes a darkness of 00 to 30");
      reading_.darkness = *value;
    } else if (name == "~HS") {
      // The host status query a two-way printer is asked: it prints nothing.
    } else if (name == "^XB") {
      // Suppress backfeed: what finishes a command name cut in two.
    } else if (name == "~JX") {
      open_ = false;  // the format being received is dropped
    } else if (name == "^XA") {
      if (open_) return Fail(offset, "^XA inside a format");
      open_ = true;
      format_start_ = offset;
      // The size starts again at 0 x 0 as well, so ^PW and ^LL do not carry over from the format
      // before.
      drawing_ = ZplDrawing{};
      settings_only_ = false;
      field_ = Field{};
    } else if (name == "^XZ") {
      if (!NeedOpen(offset, name)) return;
      open_ = false;
      // A format that both draws and sets media counts as a label only. One that does neither,
      // such as a lone ^PW, leaves no trace in the result.
      if (!drawing_.Empty()) {
        reading_.labels.push_back(drawing_);
      } else if (settings_only_) {
        ++reading_.setting_formats;
      }
    } else if (name == "^PW" || name == "^LL") {
      if (!NeedOpen(offset, name)) return;
      const auto value = number(0);
      if (!value || p.size() != 1) return Fail(offset, name + " takes one number of dots");
      if (!WithinSide(offset, name, {*value})) return;
      (name == "^PW" ? drawing_.width : drawing_.length) = *value;
      // Checked after either side is set, so their order does not matter: while the other is still
      // 0 the area is 0. At 203 dpi 812 x 1218 covers 989,016 dots, within 100 * 203 * 203 =
      // 4,120,900.
      const std::int64_t area = std::int64_t{drawing_.width} * drawing_.length;
      if (area > most_area_) {
        return Fail(offset, name + ": a label of " + std::to_string(drawing_.width) + " x " +
                                std::to_string(drawing_.length) + " dots covers more than the " +
                                std::to_string(kLargestSquareInches) + " square inches a label may at " +
                                std::to_string(dpi_) + " dpi");
      }
    } else if (name == "^LH") {
      if (!NeedOpen(offset, name)) return;
      const auto x = number(0), y = number(1);
      if (!x || !y || p.size() != 2) return Fail(offset, "^LH takes x,y");
      if (!WithinSide(offset, name, {*x, *y})) return;
      home_x_ = *x;
      home_y_ = *y;
    } else if (name == "^FO") {
      if (!NeedOpen(offset, name)) return;
      const auto x = number(0), y = number(1);
      if (!x || !y || p.size() != 2) return Fail(offset, "^FO takes x,y");
      if (!WithinSide(offset, name, {*x, *y})) return;
      // The home is added when ^FO is read, so a later ^LH moves only the fields whose ^FO follows
      // it.
      field_.x = home_x_ + *x;
      field_.y = home_y_ + *y;
    } else if (name == "^A0") {
      if (!NeedOpen(offset, name)) return;
      if (p.size() != 3 || p[0] != "N" || !number(1) || !number(2)) return Fail(offset, "^A0 takes N,height,width");
      if (!WithinSide(offset, name, {*number(1), *number(2)})) return;
      // A width of 0 is kept and makes the renderer use the height; a height of 0 is refused once
      // text arrives.
      field_.font_height = *number(1);
      field_.font_width = *number(2);
    } else if (name == "^FB") {
      if (!NeedOpen(offset, name)) return;
      // Only blocks of one line are taken, which is why the renderer can draw the text without
      // breaking it.
      if (p.size() != 5 || !number(0) || p[1] != "1" || p[3].size() != 1) return Fail(offset, "^FB takes width,1,0,C|L,0");
      if (!WithinSide(offset, name, {*number(0)})) return;
      field_.block_width = *number(0);
      field_.centred = p[3] == "C";
    } else if (name == "^FH") {
      if (!NeedOpen(offset, name)) return;
      if (!text.empty()) return Fail(offset, "^FH takes the default _ only");
      field_.hex = true;
    } else if (name == "^BY") {
      if (!NeedOpen(offset, name)) return;
      // The count is checked before p[1] is touched, as there may be only one parameter. The ratio
      // must lie from 2.0 to 3.0, held as 20 to 30.
      const auto ratio = p.size() == 3 ? Tenths(p[1]) : std::nullopt;
      if (!number(0) || !ratio || !number(2) || *ratio < 20 || *ratio > 30) return Fail(offset, "^BY takes module,ratio,height");
      if (!WithinSide(offset, name, {*number(0), *number(2)})) return;
      module_ = *number(0);
      ratio_tenths_ = *ratio;
    } else if (name == "^B3") {
      if (!NeedOpen(offset, name)) return;
      if (p.size() != 5 || p[0] != "N" || p[1] != "N" || !number(2) || p[3] != "N" || p[4] != "N")
        return Fail(offset, "^B3 takes N,N,height,N,N");
      if (!WithinSide(offset, name, {*number(2)})) return;
      field_.bars = true;
      field_.bar_height = *number(2);
    } else if (name == "^BQ") {
      if (!NeedOpen(offset, name)) return;
      const auto magnification = number(2);
      if (p.size() != 3 || p[0] != "N" || p[1] != "2" || !magnification || *magnification < 1 || *magnification > 10)
        return Fail(offset, "^BQ takes N,2,magnification of 1 to 10");
      field_.qr_module = *magnification;
    } else if (name == "^BC") {
      if (!NeedOpen(offset, name)) return;
      if (p.size() != 6 || p[0] != "N" || !number(1) || p[2] != "N" || p[3] != "N" || p[4] != "N" || p[5] != "N")
        return Fail(offset, "^BC takes N,height,N,N,N,N");
      field_.code128 = true;
      field_.bar_height = *number(1);
    } else if (name == "^GB") {
      if (!NeedOpen(offset, name)) return;
      if (p.size() != 3 || !number(0) || !number(1) || !number(2)) return Fail(offset, "^GB takes width,height,thickness");
      if (!WithinSide(offset, name, {*number(0), *number(1), *number(2)})) return;
      // A box needs no ^FD: it takes the position of the last ^FO at once, and the field stays
      // open until ^FS.
      drawing_.boxes.push_back({field_.x, field_.y, *number(0), *number(1), *number(2)});
    } else if (name == "^GD") {
      if (!NeedOpen(offset, name)) return;
      if (p.size() != 5 || !number(0) || !number(1) || !number(2) || p[3] != "B" || (p[4] != "L" && p[4] != "R"))
        return Fail(offset, "^GD takes width,height,thickness,B,L|R");
      if (!WithinSide(offset, name, {*number(0), *number(1), *number(2)})) return;
      drawing_.diagonals.push_back({field_.x, field_.y, *number(0), *number(1), *number(2), p[4] == "L"});
    } else if (name == "^FS") {
      // Outside a format it ends nothing: what finishes a lone ^ cut off.
      field_ = Field{};
    } else if (name == "^MN" || name == "^MT") {
      if (!NeedOpen(offset, name)) return;
      const std::string_view allowed = name == "^MN" ? "NYM" : "DT";
      if (text.size() != 1 || allowed.find(text[0]) == std::string_view::npos) return Fail(offset, name + " takes one of " + std::string(allowed));
      settings_only_ = true;
    } else if (name == "^PR") {
      if (!NeedOpen(offset, name)) return;
      if (!number(0) || p.size() != 1) return Fail(offset, "^PR takes a speed");
      settings_only_ = true;
    } else {
      Fail(offset, "unknown command " + name);
    }
  }

  // Picks the kind of field in a fixed order, QR code, Code 128, Code 39, then text, so the first
  // one set wins. Hex escapes are undone before that, and a block's backslashes after them:
  // "_5C_5C" becomes two backslashes and then one.
  void FieldData(std::size_t offset, std::string_view data) {
    if (!NeedOpen(offset, "^FD")) return;
    std::optional<std::string> text = field_.hex ? DecodeHex(data) : std::optional<std::string>(data);
    if (!text) return Fail(offset, "^FH field data with a bad _ escape");
    if (field_.qr_module > 0) {
      QrField(offset, *text);
    } else if (field_.code128) {
      // 0 means no usable ^BY has come yet; bars of that module would have no width.
      if (module_ == 0) return Fail(offset, "bars without ^BY");
      ZplCode128 symbol{field_.x, field_.y, module_, field_.bar_height, {}};
      if (std::string fault = ReadCode128Data(*text, symbol.values); !fault.empty()) return Fail(offset, fault);
      drawing_.code128.push_back(std::move(symbol));
    } else if (field_.bars) {
      if (module_ == 0) return Fail(offset, "bars without ^BY");
      for (const char c : *text) {
        // The star is the start and stop character the renderer puts round the data, so one inside
        // would end the symbol early.
        if (c == '*' || sw::Code39Elements(c).empty()) return Fail(offset, "a character Code 39 cannot carry in ^B3 data");
      }
      // Multiplied before dividing to keep the fraction of the ratio: module 3 at 2.5 gives 3 * 25
      // / 10 = 7 dots.
      drawing_.bars.push_back({field_.x, field_.y, module_, module_ * ratio_tenths_ / 10, field_.bar_height, *text});
    } else {
      if (field_.font_height == 0) return Fail(offset, "text without ^A0");
      if (field_.block_width > 0) {
        text = BlockText(*text);
        if (!text) return Fail(offset, "a ^FB text with a \\ that is not \\\\");
      }
      drawing_.texts.push_back(
          {field_.x, field_.y, field_.font_height, field_.font_width, field_.block_width, field_.centred, *text});
    }
    field_ = Field{};
  }

  // ^BQ's data: the level, "A" for automatic mode, a comma, the text.
  void QrField(std::size_t offset, const std::string& data) {
    // "MA,HELLO" gives level M and the text HELLO. The length is tested before data[0] and
    // substr(1, 2), which need those bytes to be there.
    const std::optional<sw::QrLevel> level = sw::ParseQrLevel(data.substr(0, 1));
    if (data.size() < 3 || !level || data[0] != sw::QrLevelLetter(*level) || data.substr(1, 2) != "A,") {
      return Fail(offset, "^BQ field data takes L, M, Q or H, then A, and the text");
    }
    const std::string text = data.substr(3);
    // Encoded here to learn the size and to refuse what does not fit; only the text and level are
    // kept, and the renderer encodes them again.
    const std::optional<sw::SymbolMatrix> matrix = sw::EncodeQr(text, *level);
    if (!matrix) return Fail(offset, "^BQ field data no QR code holds");
    // Bounds the far edges, not just the corner: 25 columns at 4 dots are 100, so a code at x 50
    // ends at 150.
    const int side = matrix->columns * field_.qr_module;
    if (!WithinSide(offset, "^BQ", {field_.x + side, field_.y + side})) return;
    drawing_.qr_codes.push_back({field_.x, field_.y, field_.qr_module, data[0], text});
  }

  // Zero or false means the command has not come, which is how FieldData tells the kinds apart.
  // Assigning Field{} therefore forgets everything about the last field.
  struct Field {
    int x = 0;
    int y = 0;
    int font_height = 0;
    int font_width = 0;
    int block_width = 0;
    bool centred = false;
    bool hex = false;
    bool bars = false;
    bool code128 = false;
    int bar_height = 0;
    int qr_module = 0;  // dots, for ^BQ
  };

  // A view only: the bytes must stay in place while the Reader works.
  std::string_view stream_;
  const int dpi_;
  const int most_dots_;
  const std::int64_t most_area_;
  std::size_t at_ = 0;
  ZplReading reading_;
  bool open_ = false;
  std::size_t format_start_ = 0;
  bool settings_only_ = false;
  ZplDrawing drawing_;
  Field field_;
  int home_x_ = 0;
  int home_y_ = 0;
  int module_ = 0;
  int ratio_tenths_ = 30;
};

}  // namespace

// The result owns its strings, so the stream may go once this returns.
ZplReading ReadZpl(std::string_view stream, int dpi) { return Reader(stream, dpi).Read(); }

}  // namespace sw::preview
