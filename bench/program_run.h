#pragma once
// A program run to its end by a benchmark, standard error to /dev/null, for
// the figures only a whole process shows.

#include <string>
#include <vector>

namespace sw::bench {

// Runs `arguments` (the first a path); its peak resident memory in KiB, or
// -1 when it could not be started or did not end with status 0.
long RunProgram(const std::vector<std::string>& arguments);

}  // namespace sw::bench
