#pragma once
// The queue a user prints to when no queue is named, as lp finds it before
// it asks the scheduler: LPDEST, then PRINTER, then the Default line that
// lpoptions -d writes, the user's own file before the system's.

#include <string>
#include <vector>

namespace sw {

// `lpdest` and `printer` are the variables' values (null when unset); the
// lpoptions files in the order they are read. Empty when none names one.
std::string UserDefaultQueue(const char* lpdest, const char* printer,
                             const std::vector<std::string>& lpoptions);

// The same from this process's environment and the usual files
// (~/.cups/lpoptions, then $CUPS_SERVERROOT or /etc/cups, lpoptions).
std::string UserDefaultQueue();

}  // namespace sw
