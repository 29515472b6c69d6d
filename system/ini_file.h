#pragma once
// A settings file in the INI style (`[section]` headings, `key = value`
// lines, `#` comments), read whole with inih and handed back as plain
// values with their line numbers, so that whoever gives the keys a meaning
// can name the line of each fault. Nothing here knows what a key means.

#include <string>
#include <string_view>
#include <vector>

namespace sw {

struct IniEntry {
  std::string section;  // empty before the first heading
  std::string key;
  std::string value;  // without the blanks around it
  int line = 0;       // 1-based
  bool operator==(const IniEntry&) const = default;
};

struct IniSection {
  std::string name;
  int line = 0;
  bool operator==(const IniSection&) const = default;
};

struct IniFile {
  // False when there is no file at the path: not a fault, just no settings.
  bool found = false;
  // Every heading, also one given twice or with no keys, in file order.
  std::vector<IniSection> sections;
  // Every key = value line, in file order.
  std::vector<IniEntry> entries;
  // Empty when the file was read whole; else the first line inih or the
  // reading refuses (0: the file as a whole) and what is wrong with it.
  int fault_line = 0;
  std::string fault;
};

// Lines end at LF, CR LF or a lone CR. The longest line the reader takes,
// in bytes without its line end.
inline constexpr std::size_t kMaxIniLine = 196;
// A settings file larger than this is refused unread.
inline constexpr std::size_t kMaxIniBytes = 256 * 1024;

// Reads the text of a settings file. A line that is neither a heading, nor
// key = value, nor blank, nor a comment (`#` or `;` first) is a fault; an
// indented line is a line of its own, never the continuation of the one
// before.
IniFile ReadIniText(std::string_view text);

// Reads the file at `path`. A path where nothing is (or whose folder is
// missing) gives found = false; one that cannot be read, is not a regular
// file or is too large is a fault of the whole file.
IniFile ReadIniFile(const std::string& path);

}  // namespace sw
