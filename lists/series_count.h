#pragma once
// The texts of a numbered series counted without a screen, as menu choice
// 3 counts it: the first number always, then one label for every number
// until the count passes the end. The command line and the print server
// count their series with it and say its faults in their own words.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/code39_options.h"

namespace sw {

struct CountedSeries {
  enum class Fault {
    kNone,
    // The first number is written with more characters than a label holds.
    kTooLong,
    // From `stuck_at` on, adding 1 no longer changes the number.
    kNeverEnds,
    // More labels than the most a run may hold.
    kTooMany,
  };
  std::vector<std::string> texts;
  Fault fault = Fault::kNone;
  std::string stuck_at;
};

CountedSeries CountSeries(std::string_view from, std::string_view to, std::uint64_t max_labels,
                          const Code39Options& code39);

}  // namespace sw
