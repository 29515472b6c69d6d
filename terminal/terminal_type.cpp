#include "terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace sw {
namespace {

bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && value[0] != '\0';
}

// The type's name as it may be shown: it comes from the environment, so a
// control character in it is written as '?' rather than sent to the terminal.
std::string Shown(const char* type) {
  std::string name = type;
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name;
}

}  // namespace

std::string WhyTerminalCannotDraw(const char* type, int fd) {
  if (type == nullptr || type[0] == '\0') {
    return "TERM is not set; set it to the type of this terminal (for example TERM=xterm-256color)";
  }
  const std::string named = "the terminal type \"" + Shown(type) + "\"";
  int error = 0;
  if (setupterm(type, fd, &error) != OK) return "cannot work with " + named;
  const bool addressing = HasCapability("cup");
  const bool clearing = HasCapability("clear");
  del_curterm(cur_term);
  if (addressing && clearing) return {};
  const char* lacking = !addressing && !clearing ? "cannot move the cursor or clear the screen"
                        : !addressing            ? "cannot move the cursor to a place on the screen"
                                                 : "cannot clear the screen";
  return named + " " + lacking + ", so the screen cannot be drawn";
}

}  // namespace sw
