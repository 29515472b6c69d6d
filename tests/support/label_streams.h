#pragma once
// Expected printer streams, built from the program's own label layout so that
// job tests compare whole streams byte for byte.

#include <string>
#include <vector>

namespace sw::test {

// The advance to the next label: 39 line ends.
std::string AdvanceBytes();
// One label as PrintLabel prints it for the name and text.
std::string LabelBytes(const std::string& name, const std::string& text);
// What a typed-label job sends for the texts: each label, ESC "3" 2, 39 line ends.
std::string TypedJobBytes(const std::string& name, const std::vector<std::string>& texts);
// What a series job sends for the numbers' texts: each label and 39 line ends.
std::string SeriesJobBytes(const std::string& name, const std::vector<std::string>& texts);

}  // namespace sw::test
