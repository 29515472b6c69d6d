#pragma once
// Text inside a TSPL command's double quotes. TSPL ends a string at a
// double quote and knows one escape for it, \["] (a quote); every other
// byte, a backslash too, stands for itself. So a quote is written as
// \["] and nothing else is changed: a name or field can neither end the
// string nor start a command. A control character, which a string cannot
// carry (a line end would end the command), is written as a space, as the
// dot-matrix label shows it.

#include <string>
#include <string_view>

namespace sw {

inline constexpr std::string_view kTsplQuote = "\\[\"]";

// `text` between double quotes, as a TSPL command takes it.
std::string TsplString(std::string_view text);

}  // namespace sw
