/*
 * Turns printer streams into readable lines and shows how two of them differ. Describer walks the
 * bytes once, naming commands and quoting text, and starts a new line after each CR, LF or CR LF;
 * equal neighbouring lines are then folded together. SameStream compares the raw bytes and
 * describes both streams only when they differ, passing the lines to Diff.
 */
#include "stream_description.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace sw::test {
namespace {

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

bool Printable(std::uint8_t byte) { return byte >= 32 && byte < 127; }

// One graphics column of 8 dots: '#' all fired, '.' none, else its hex.
std::string Column(std::uint8_t byte) {
  if (byte == 0xFF) return "#";
  if (byte == 0x00) return ".";
  return "[" + Hex(byte) + "]";
}

// Each Item call reads one item at at_ and must move at_ forward, or Lines would never end. Items
// gather in line_ until EndLine moves them to lines_. The stream is only viewed, so its bytes must
// outlive the Describer.
class Describer {
 public:
  explicit Describer(std::string_view s) : s_(s) {}

  std::vector<std::string> Lines() {
    while (at_ < s_.size()) Item();
    // Keeps a last line that has no line end of its own.
    EndLine();
    return Collapse();
  }

 private:
  // The cast matters where char is signed: bytes from 128 up would otherwise be negative.
  std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(s_[i]); }
  bool Has(std::size_t n) const { return at_ + n <= s_.size(); }

  void Add(const std::string& item) {
    if (!line_.empty()) line_ += " | ";
    line_ += item;
  }
  void EndLine() {
    if (!line_.empty()) lines_.push_back(line_);
    line_.clear();
  }

  void Item() {
    const std::uint8_t b = Byte(at_);
    if (b == 27) return Escape();
    if (b == 13 && Has(2) && Byte(at_ + 1) == 10) {
      Add("CR LF");
      at_ += 2;
      return EndLine();
    }
    if (b == 13 || b == 10) {
      Add(b == 13 ? "CR" : "LF");
      ++at_;
      return EndLine();
    }
    if (!Printable(b)) {
      Add(Hex(b));
      ++at_;
      return;
    }
    // Only leading spaces are counted apart: "  AB  CD" gives 2 spaces and then "AB  CD" in one
    // piece.
    std::size_t spaces = 0;
    while (Has(spaces + 1) && Byte(at_ + spaces) == ' ') ++spaces;
    if (spaces > 0) {
      Add(std::to_string(spaces) + (spaces == 1 ? " space" : " spaces"));
      at_ += spaces;
      return;
    }
    std::size_t end = at_;
    while (end < s_.size() && Printable(Byte(end))) ++end;
    Add("\"" + std::string(s_.substr(at_, end - at_)) + "\"");
    at_ = end;
  }

  void Escape() {
    if (!Has(2)) {
      Add("ESC (at the end)");
      ++at_;
      return;
    }
    const char command = s_[at_ + 1];
    // Without its parameter byte the command falls through to the end, where just ESC and the
    // letter are listed.
    if ((command == '3' || command == 'J') && Has(3)) {
      Add(std::string("ESC \"") + command + "\" " + std::to_string(Byte(at_ + 2)));
      at_ += 3;
      return;
    }
    // The column count comes low byte first: 0x2C 0x01 is 44 + 256 = 300 columns.
    if (command == 'L' && Has(4)) return Graphics(4, Byte(at_ + 2) + 256u * Byte(at_ + 3), 1, "graphics");
    if (command == '*' && Has(5)) {
      const std::uint8_t mode = Byte(at_ + 2);
      // Modes from 32 up have 24-dot columns, three bytes each.
      const std::size_t bytes_per_column = mode >= 32 ? 3 : 1;
      return Graphics(5, Byte(at_ + 3) + 256u * Byte(at_ + 4), bytes_per_column,
                      "graphics ESC \"*\" " + std::to_string(mode));
    }
    if (Printable(static_cast<std::uint8_t>(command))) {
      Add(std::string("ESC \"") + command + "\"");
    } else {
      Add("ESC " + Hex(static_cast<std::uint8_t>(command)));
    }
    at_ += 2;
  }

  void Graphics(std::size_t header, std::size_t columns, std::size_t bytes_per_column,
                const std::string& what) {
    std::string item = what + " " + std::to_string(columns) + (columns == 1 ? " column " : " columns ");
    at_ += header;
    const std::size_t wanted = columns * bytes_per_column;
    // The callers checked that the whole header is there, so at_ is at most the size and the
    // subtraction cannot wrap.
    const std::size_t present = std::min(wanted, s_.size() - at_);
    // Only complete columns are drawn. With two 3-byte columns wanted and 4 bytes present, one is
    // drawn and the note says 4 of 6 bytes.
    for (std::size_t c = 0; c + bytes_per_column <= present; c += bytes_per_column) {
      std::string column;
      for (std::size_t k = 0; k < bytes_per_column; ++k) column += Column(Byte(at_ + c + k));
      item += bytes_per_column == 1 ? column : "(" + column + ")";
    }
    if (present < wanted)
      item += " (cut short: " + std::to_string(present) + " of " + std::to_string(wanted) + " bytes)";
    at_ += present;
    Add(item);
  }

  // Runs of the same line become one line with its count.
  std::vector<std::string> Collapse() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines_.size();) {
      std::size_t j = i;
      while (j < lines_.size() && lines_[j] == lines_[i]) ++j;
      out.push_back(j - i == 1 ? lines_[i] : lines_[i] + " ×" + std::to_string(j - i));
      i = j;
    }
    return out;
  }

  std::string_view s_;
  std::size_t at_ = 0;
  std::string line_;
  std::vector<std::string> lines_;
};

// The lines of a and b as a diff: "  " both, "- " only in a, "+ " only in b;
// runs of common lines far from a change are left out.
std::string Diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  // common[i][j] is the length of the longest common subsequence of a from i and b from j. The
  // extra row and column stay 0 for an exhausted side, and filling runs backwards because each
  // entry needs its later neighbours.
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<std::string> rows;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      rows.push_back("  " + a[i++]);
      // On a tie the line from a goes first, so a changed line shows as "- " and then "+ ".
      // Testing j == m first keeps the lookup at j + 1 inside the table.
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      rows.push_back("- " + a[i++]);
    } else {
      rows.push_back("+ " + b[j++]);
    }
  }
  constexpr std::size_t kContext = 2;
  constexpr std::size_t kMaxRows = 60;
  std::string out;
  std::size_t shown = 0;
  bool skipped = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    bool near = false;
    // Looks up to two rows either way for a change. Inside this loop rows is not empty, so size()
    // - 1 cannot wrap.
    for (std::size_t k = (r > kContext ? r - kContext : 0); k <= std::min(rows.size() - 1, r + kContext);
         ++k) {
      if (rows[k][0] != ' ') near = true;
    }
    if (!near) {
      skipped = true;
      continue;
    }
    // A gap is marked only when another row follows it; common rows left out at the end get no
    // dots.
    if (skipped) out += "  ...\n";
    skipped = false;
    // The 61st row to be shown is replaced by the note.
    if (++shown > kMaxRows) {
      out += "  (more differences left out)\n";
      break;
    }
    out += rows[r] + "\n";
  }
  return out;
}

}  // namespace

std::vector<std::string> DescribeStream(std::string_view stream) { return Describer(stream).Lines(); }

::testing::AssertionResult SameStream(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  // When one stream is the beginning of the other, this ends at the shorter one's length: 5 for
  // streams of 5 and 7 bytes.
  std::size_t first = 0;
  while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) ++first;
  return ::testing::AssertionFailure()
         << "the printer streams differ from byte " << first << " (expected " << expected.size()
         << " bytes, got " << actual.size() << "); - expected, + printed:\n"
         << Diff(DescribeStream(expected), DescribeStream(actual));
}

}  // namespace sw::test
