#pragma once
// Text the program writes on its standard output (--help, --version).

#include <string>
#include <string_view>

namespace sw {

// Writes `text` whole to standard output. Returns empty when it got there,
// else why not ("no space left on device", "bad file descriptor"): a
// closed output or a full disk is a failure, as the help that never
// arrived is.
std::string WriteStandardOutput(std::string_view text);

}  // namespace sw
