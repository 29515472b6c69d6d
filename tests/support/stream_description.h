#pragma once
// Printer streams in words, for test failures: one line of readable items
// per printed line (`ESC "3" 2 | 12 spaces | "STOCKROOM" | CR LF`), the same
// line repeated shown once with its count, and graphics as their columns
// drawn ('#' a black column, '.' a white one). SameStream compares two
// streams and, when they differ, shows a diff of their descriptions.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace sw::test {

std::vector<std::string> DescribeStream(std::string_view stream);

::testing::AssertionResult SameStream(std::string_view expected, std::string_view actual);

}  // namespace sw::test
