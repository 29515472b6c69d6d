/*
 * Picks a queue name from two environment values and then from lpoptions files, stopping at the
 * first that gives one. The overload without arguments gathers those from the environment and
 * passes them to the other, which reads no variables itself.
 */
#include "printer_port/user_default_queue.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace sw {
namespace {

// "labels" of "labels/4x6": an instance only changes options.
std::string QueueOf(std::string_view destination) {
  // Without a slash, find gives npos and the whole name is kept.
  return std::string(destination.substr(0, destination.find('/')));
}

std::string DefaultIn(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::string found;
  // A file that cannot be opened ends the loop at once and gives an empty name, so the next file
  // is tried. With several Default lines the last one counts.
  while (std::getline(file, line)) {
    constexpr std::string_view kDefault = "Default ";
    if (!std::string_view(line).starts_with(kDefault)) continue;
    const std::string_view rest = std::string_view(line).substr(kDefault.size());
    // "Default labels/4x6 media=x" is cut at the blank to "labels/4x6", then to "labels".
    found = QueueOf(rest.substr(0, rest.find_first_of(" \t")));
  }
  return found;
}

}  // namespace

std::string UserDefaultQueue(const char* lpdest, const char* printer,
                             const std::vector<std::string>& lpoptions) {
  if (lpdest != nullptr && *lpdest != '\0') return QueueOf(lpdest);
  // "lp" is what many systems set PRINTER to without meaning a queue.
  if (printer != nullptr && *printer != '\0' && std::string_view(printer) != "lp") return QueueOf(printer);
  for (const std::string& path : lpoptions) {
    if (std::string queue = DefaultIn(path); !queue.empty()) return queue;
  }
  return {};
}

std::string UserDefaultQueue() {
  std::vector<std::string> files;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    files.push_back(std::string(home) + "/.cups/lpoptions");
  const char* server_root = std::getenv("CUPS_SERVERROOT");
  files.push_back(std::string(server_root != nullptr && *server_root != '\0' ? server_root : "/etc/cups") +
                  "/lpoptions");
  return UserDefaultQueue(std::getenv("LPDEST"), std::getenv("PRINTER"), files);
}

}  // namespace sw
