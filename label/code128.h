#pragma once
// Code 128: the pattern of every symbol character, and the encoder that
// chooses the code sets for the fewest symbol characters and appends the
// modulo-103 check character. Shared by the Code 128 and GS1-128
// symbologies and by the preview's reading of a printer's ^BC. Nothing
// here touches the printer.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Symbol character values with a meaning of their own.
inline constexpr int kCode128Shift = 98;
inline constexpr int kCode128CodeC = 99;
// Code B in sets A and C; FNC 4 in set B.
inline constexpr int kCode128CodeB = 100;
// Code A in sets B and C; FNC 4 in set A.
inline constexpr int kCode128CodeA = 101;
inline constexpr int kCode128Fnc1 = 102;
inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Stop = 106;
inline constexpr int kCode128Modulus = 103;
// Light modules a reader needs on either side.
inline constexpr int kCode128QuietModules = 10;

// The bar and space widths of a value's pattern in modules, bar first:
// six digits adding up to 11 for 0 to 105, seven adding up to 13 for the
// stop. Empty for any other value.
std::string_view Code128Pattern(int value);

enum class Code128Set { kA, kB, kC };

// A piece of data: an ASCII character 0 to 127, or FNC 1.
inline constexpr int kFnc1Data = -1;

// The data of a text: its characters, none of them FNC 1.
std::vector<int> Code128Data(std::string_view text);

// The symbol's values: the start character, the data in the code sets
// that take the fewest symbol characters (set C for digit pairs, shifts
// where one character of the other set is shorter than a switch, set B
// where set A would be no shorter), and the check character; the stop is
// not included. Every piece of `data` must be kFnc1Data or 0 to 127.
std::vector<int> EncodeCode128(std::span<const int> data);

// The modulo-103 check of a start character and data values.
int Code128Check(std::span<const int> values);

// The set a start character starts in.
Code128Set StartSet(int start);

}  // namespace sw
