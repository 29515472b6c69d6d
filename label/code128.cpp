/*
 * Turns data pieces into Code 128 symbol values and gives the bar pattern of each value.
 * EncodeCode128 first has CodeSetChoice fill a table of costs from the end of the data to its
 * start, then walks the data forwards and switches sets only where the table shows that staying
 * costs more. The check character is worked out last, over the start and data values gathered by
 * then.
 */
#include "label/code128.h"

#include <array>
#include <cassert>
#include <limits>

namespace sw {
namespace {

// The patterns of values 0 to 106, as ISO/IEC 15417 tabulates them: bar,
// space, bar, space, bar, space (and the stop's last bar), in modules.
constexpr std::array<std::string_view, 107> kPatterns{{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
}};

// Every pattern is 11 modules (the stop 13), its bars an even number of
// them, and no two alike: a mistyped row would fail one of these.
constexpr bool PatternsAreWhole() {
  for (std::size_t v = 0; v < kPatterns.size(); ++v) {
    const std::string_view pattern = kPatterns[v];
    int modules = 0;
    int bar_modules = 0;
    for (std::size_t e = 0; e < pattern.size(); ++e) {
      if (pattern[e] < '1' || pattern[e] > '4') return false;
      modules += pattern[e] - '0';
      if (e % 2 == 0) bar_modules += pattern[e] - '0';
    }
    // The first row, 212222, has bars of 2+2+2 = 6 and spaces of 1+2+2 = 5, 11 modules in all.
    if (modules != (v == kCode128Stop ? 13 : 11) || bar_modules % 2 != 0) return false;
    for (std::size_t w = 0; w < v; ++w) {
      if (kPatterns[w] == pattern) return false;
    }
  }
  return true;
}
static_assert(PatternsAreWhole(), "a Code 128 pattern is not 11 modules with bars of an even sum");

bool IsDigit(int piece) { return piece >= '0' && piece <= '9'; }

// The value of a character in set A or B; -1 when the set lacks it.
int ValueIn(Code128Set set, int piece) {
  // Set A puts the control characters after its printable ones: "A" (65) has value 33, a line feed
  // (10) has 74. Set C and FNC 1 get -1 here, so callers deal with both first.
  if (set == Code128Set::kA) {
    if (piece >= 32 && piece <= 95) return piece - 32;
    if (piece >= 0 && piece < 32) return piece + 64;
    return -1;
  }
  if (set == Code128Set::kB && piece >= 32 && piece <= 127) return piece - 32;
  return -1;
}

// The switch from any set to `to`.
int SwitchTo(Code128Set to) {
  switch (to) {
    case Code128Set::kA: return kCode128CodeA;
    case Code128Set::kB: return kCode128CodeB;
    case Code128Set::kC: return kCode128CodeC;
  }
  return kCode128CodeB;
}

Code128Set Other(Code128Set set) { return set == Code128Set::kA ? Code128Set::kB : Code128Set::kA; }

// A quarter of the largest int, so that adding the cost of a switch or a shift to it cannot
// overflow.
constexpr int kNever = std::numeric_limits<int>::max() / 4;
constexpr std::array<Code128Set, 3> kSets{Code128Set::kA, Code128Set::kB, Code128Set::kC};
// When two choices take as many symbol characters: B first, then C, A last.
constexpr std::array<Code128Set, 3> kPreferred{Code128Set::kB, Code128Set::kC, Code128Set::kA};

// The enumerators' order, 0 to 2, picks the column in each row of the cost table.
std::size_t Index(Code128Set set) { return static_cast<std::size_t>(set); }

// The fewest symbol characters that carry data[i...] from set `set`, with
// and without a switch first, worked backwards from the end.
class CodeSetChoice {
 public:
  explicit CodeSetChoice(std::span<const int> data) : data_(data), fewest_(data.size() + 1) {
    fewest_[data.size()] = {0, 0, 0};
    // Row i is worked out from rows i + 1 and i + 2, so the later rows must be filled first; the
    // extra row past the end costs nothing.
    for (std::size_t i = data.size(); i-- > 0;) {
      for (const Code128Set set : kSets) {
        int best = Consume(i, set);
        for (const Code128Set to : kSets) {
          if (to != set && Consume(i, to) < kNever) best = std::min(best, 1 + Consume(i, to));
        }
        fewest_[i][Index(set)] = best;
      }
    }
  }

  // Symbol characters for data[i...] taking data[i] in `set` itself (no
  // switch first).
  int Consume(std::size_t i, Code128Set set) const {
    const int piece = data_[i];
    // FNC 1 is one symbol character in all three sets, so it never forces a switch.
    if (piece == kFnc1Data) return 1 + fewest_[i + 1][Index(set)];
    if (set == Code128Set::kC) {
      // Set C takes two digits at once or nothing; a lone last digit has to be carried in another
      // set.
      if (i + 1 < data_.size() && IsDigit(piece) && IsDigit(data_[i + 1])) return 1 + fewest_[i + 2][Index(set)];
      return kNever;
    }
    if (ValueIn(set, piece) >= 0) return 1 + fewest_[i + 1][Index(set)];
    // A shift and the character cost 2 and leave the set as it was. Between two small letters a
    // control character so costs 2, where switching to A and back would cost 3.
    if (ValueIn(Other(set), piece) >= 0) return 2 + fewest_[i + 1][Index(set)];
    return kNever;
  }

  int Fewest(std::size_t i, Code128Set set) const { return fewest_[i][Index(set)]; }

 private:
  // Only a view: the caller's data must outlive this object.
  std::span<const int> data_;
  std::vector<std::array<int, 3>> fewest_;
};

}  // namespace

std::string_view Code128Pattern(int value) {
  if (value < 0 || value >= static_cast<int>(kPatterns.size())) return {};
  return kPatterns[static_cast<std::size_t>(value)];
}

std::vector<int> Code128Data(std::string_view text) {
  std::vector<int> data;
  data.reserve(text.size());
  // Without the unsigned cast, byte 255 would become -1 where char is signed, and pass for FNC 1.
  for (const char c : text) data.push_back(static_cast<unsigned char>(c));
  return data;
}

Code128Set StartSet(int start) {
  if (start == kCode128StartA) return Code128Set::kA;
  if (start == kCode128StartC) return Code128Set::kC;
  return Code128Set::kB;
}

int Code128Check(std::span<const int> values) {
  std::int64_t sum = values.empty() ? 0 : values[0];
  // The start value counts once, as does the first data value: for 105, 12, 34 the sum is 105 + 12
  // + 2 * 34 = 185, and the check is 82.
  for (std::size_t i = 1; i < values.size(); ++i) sum += static_cast<std::int64_t>(i) * values[i];
  return static_cast<int>(sum % kCode128Modulus);
}

std::vector<int> EncodeCode128(std::span<const int> data) {
  const CodeSetChoice choice(data);
  std::vector<int> values;
  values.reserve(data.size() + 3);

  // Empty data keeps set B, giving start 104 and check 1.
  Code128Set set = Code128Set::kB;
  if (!data.empty()) {
    int best = kNever;
    for (const Code128Set start : kPreferred) {
      // Strictly less, so the earlier set in kPreferred wins a tie: "123" takes three characters
      // from B or C and starts in B, while "1234" takes two in C and starts there.
      if (choice.Consume(0, start) < best) best = choice.Consume(0, start), set = start;
    }
  }
  values.push_back(set == Code128Set::kA ? kCode128StartA : set == Code128Set::kC ? kCode128StartC : kCode128StartB);

  for (std::size_t i = 0; i < data.size();) {
    const int fewest = choice.Fewest(i, set);
    // Staying wins a tie with switching. Once switched, data[i] is carried in the new set within
    // the same pass.
    if (choice.Consume(i, set) != fewest) {
      for (const Code128Set to : kPreferred) {
        if (to != set && 1 + choice.Consume(i, to) == fewest) {
          values.push_back(SwitchTo(to));
          set = to;
          break;
        }
      }
    }
    const int piece = data[i];
    if (piece == kFnc1Data) {
      values.push_back(kCode128Fnc1);
      ++i;
    } else if (set == Code128Set::kC) {
      // The table allows set C here only when data[i] and data[i + 1] are both digits, so the read
      // stays in range; "42" becomes value 42.
      values.push_back((piece - '0') * 10 + (data[i + 1] - '0'));
      i += 2;
    } else if (ValueIn(set, piece) >= 0) {
      values.push_back(ValueIn(set, piece));
      ++i;
    } else {
      // The shift holds for one character only, so set stays unchanged for the next piece.
      values.push_back(kCode128Shift);
      values.push_back(ValueIn(Other(set), piece));
      ++i;
    }
  }
  values.push_back(Code128Check(values));
  return values;
}

}  // namespace sw
