#include "stream_check.h"

#include <algorithm>
#include <string_view>

#include "label/label_grid.h"
#include "label/printer_language.h"
#include "label_streams.h"

namespace sw::test {
namespace {

const std::string kSpacingReset = "\x1b\x32";
const std::string kLabelSpacing = "\x1b\x33\x02";
const std::string kPatternPass = TestPatternPassBytes();

// Reads the stream piece by piece. A give-up (a cut) may end a piece early:
// what stands before the cut must then be the piece's beginning.
class Reader {
 public:
  Reader(std::string_view stream, const std::vector<std::size_t>& cuts) : s_(stream), cuts_(cuts) {}

  enum class Match { kNo, kWhole, kCut };

  // The end of the stretch from `at` up to the next cut, and whether a cut ends it.
  std::size_t StretchEnd(std::size_t at) const {
    for (std::size_t cut : cuts_) {
      if (cut > at) return cut;
    }
    return s_.size();
  }
  bool CutAt(std::size_t at) const { return std::find(cuts_.begin(), cuts_.end(), at) != cuts_.end(); }

  Match Take(std::size_t& pos, std::string_view piece) const {
    const std::size_t end = StretchEnd(pos);
    const std::size_t n = std::min(piece.size(), end - pos);
    if (n == 0 || s_.substr(pos, n) != piece.substr(0, n)) return Match::kNo;
    if (n < piece.size() && !CutAt(end)) return Match::kNo;
    pos += n;
    return n == piece.size() ? Match::kWhole : Match::kCut;
  }

 private:
  std::string_view s_;
  const std::vector<std::size_t>& cuts_;
};

// The name and text of the label whose header starts at `pos`, read from the
// header line and the readable line; false when they cannot be found.
bool ReadLabelTexts(std::string_view s, std::size_t pos, std::string& name, std::string& text) {
  std::size_t p = pos + kLabelSpacing.size();
  const std::size_t header_end = s.find("\r\n", p);
  if (header_end == std::string_view::npos) return false;
  // The header is (34 - n) div 2 spaces and the name of n characters; a name
  // may itself start with spaces, so work n out from the line's length.
  const std::string_view line_text = s.substr(p, header_end - p);
  const int length = static_cast<int>(line_text.size());
  bool found = false;
  for (const int n : {2 * length - 34, 2 * length - 33}) {
    if (n < 0 || n > length || (34 - n) / 2 != length - n) continue;
    if (line_text.substr(0, length - n).find_first_not_of(' ') != std::string_view::npos) continue;
    name = std::string(line_text.substr(length - n));
    found = true;
    break;
  }
  if (!found) return false;
  // The readable line follows the second spacing command and the line ends
  // above it (two on a 9-pin printer, four on a 24-pin one); it starts with
  // the margin's spaces.
  const std::size_t body = s.find(kLabelSpacing + "\r\n", header_end);
  if (body == std::string_view::npos) return false;
  std::size_t line = body + kLabelSpacing.size();
  while (s.substr(line, 2) == "\r\n") line += 2;
  const std::size_t line_end = s.find("\r\n", line);
  if (line_end == std::string_view::npos) return false;
  const std::string_view readable = s.substr(line, line_end - line);
  const std::size_t open = readable.find('*');
  const std::size_t close = readable.rfind('*');
  if (open == std::string_view::npos || close == open) return false;
  text = std::string(readable.substr(open + 1, close - open - 1));
  return true;
}

// What the channel sends after a give-up at `cut` to finish the command the
// printer was left inside and feed to the next label's top, on the stock a
// session prints on by default.
std::string CompletionAt(std::string_view stream, std::size_t cut, PrinterKind kind) {
  const std::unique_ptr<CommandTracker> state = LanguageFor(kind).Tracker(LabelStock{});
  for (std::size_t i = 0; i < cut; ++i) state->Take(static_cast<std::uint8_t>(stream[i]));
  return state->Completion();
}

}  // namespace

StreamCheck CheckSessionStream(const std::vector<std::uint8_t>& bytes, const std::vector<std::size_t>& cuts,
                               PrinterKind kind) {
  const std::string stream(bytes.begin(), bytes.end());
  const std::string advance = AdvanceBytes(kind);
  const Reader r(stream, cuts);
  StreamCheck out;
  const auto fail = [&](std::size_t at, const std::string& what) {
    out.problems.push_back(what + " at byte " + std::to_string(at));
    return out;
  };
  std::size_t pos = 0;
  while (pos < stream.size()) {
    // After a give-up the printer first gets the rest of the command it was
    // left inside.
    if (r.CutAt(pos)) {
      const std::string completion = CompletionAt(stream, pos, kind);
      if (!completion.empty()) {
        if (r.Take(pos, completion) == Reader::Match::kNo) {
          return fail(pos, "no completion of the command cut short");
        }
        continue;
      }
    }
    const std::size_t start = pos;
    if (r.Take(pos, kPatternPass) != Reader::Match::kNo) {
      ++out.test_patterns;
      continue;
    }
    if (r.Take(pos, kSpacingReset) != Reader::Match::kNo) continue;
    std::size_t header = pos;
    if (r.Take(header, kLabelSpacing) == Reader::Match::kNo) return fail(pos, "unexpected bytes");

    const std::size_t end = r.StretchEnd(pos);
    StreamLabel label;
    if (!ReadLabelTexts(std::string_view(stream).substr(0, end), pos, label.name, label.text)) {
      if (!r.CutAt(end)) return fail(pos, "label without a readable line");
      label.whole = false;  // given up before its readable line was sent
      out.labels.push_back(label);
      pos = end;
      continue;
    }
    const Reader::Match m = r.Take(pos, LabelBytes(label.name, label.text, kind));
    if (m == Reader::Match::kNo) return fail(start, "label \"" + label.text + "\" differs from its layout");
    label.whole = m == Reader::Match::kWhole;
    out.labels.push_back(label);
    if (!label.whole) continue;
    // The advance to the next label; the typed-label job sets the spacing first.
    r.Take(pos, kLabelSpacing);
    if (!r.CutAt(pos) && r.Take(pos, advance) == Reader::Match::kNo) {
      return fail(start, "label \"" + label.text + "\" without the advance to the next label");
    }
  }
  return out;
}

}  // namespace sw::test
