#include "profiles/printer_profiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>

#include "label/stock_placement.h"
#include "printer_port/printer_target.h"
#include "label/stock_lengths.h"
#include "system/outside_text.h"

namespace sw {
namespace {

constexpr std::string_view kUserProfilesPath = "stripewright/printers.conf";

constexpr int kMostAcross = 4;
// The two carriages of the printers the program knows: 80 and 136 columns.
constexpr std::array<std::int64_t, 2> kCarriages{8 * kNanometresPerInch, 136 * kNanometresPerInch / 10};

std::string Quoted(std::string_view text) { return "'" + ShowText(text) + "'"; }

// A thermal printer's darkness (~SD) and print speed (^PR) in inches a
// second: the ranges the printers take.
constexpr int kDarkest = 30;
constexpr int kFastest = 14;

std::optional<int> WholeInRange(std::string_view value, int least, int most) {
  int number = 0;
  const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (code != std::errc{} || end != value.data() + value.size() || number < least || number > most) return std::nullopt;
  return number;
}

// Reads one key's value into the profile; returns the fault, empty when taken.
using TakeValue = std::function<std::string(std::string_view value, PrinterProfile& profile)>;

std::string TakeLength(std::string_view key, std::string_view value, std::int64_t& into) {
  const std::optional<std::int64_t> length = ReadLength(value);
  if (!length) return std::string(key) + " takes a length, " + std::string(kLengthForm) + "; not " + Quoted(value);
  into = *length;
  return {};
}

struct KeyEntry {
  std::string_view key;
  TakeValue take;
};

const std::vector<KeyEntry>& Keys() {
  static const std::vector<KeyEntry> keys{
      {"target",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         if (value == "-") return "target: standard output is named on the command line only (--printer -)";
         const PrinterTarget target = PrinterTargetFromEnvironment(std::string(value).c_str());
         if (const auto* refused = std::get_if<RefusedTarget>(&target)) return "target: " + refused->reason;
         profile.target = std::string(value);
         return {};
       }},
      {"kind",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<PrinterKind> kind = KindNamed(value);
         if (!kind) return "kind takes " + KindNames() + ", not " + Quoted(value);
         profile.setup.kind = *kind;
         return {};
       }},
      {"stock",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<StockSize> size = ReadStockSize(value);
         if (!size || size->width_nm == 0 || size->pitch_nm == 0) {
           return "stock takes WIDTH x PITCH, such as 3.5in x 1in or 101.6mm x 38.1mm; not " + Quoted(value);
         }
         profile.setup.stock.width_nm = size->width_nm;
         profile.setup.stock.pitch_nm = size->pitch_nm;
         return {};
       }},
      {"across",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         int across = 0;
         const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), across);
         if (code != std::errc{} || end != value.data() + value.size() || across < 1 || across > kMostAcross)
           return "across takes 1 to " + std::to_string(kMostAcross) + ", not " + Quoted(value);
         profile.setup.stock.across = across;
         return {};
       }},
      {"column-pitch",
       [](std::string_view value, PrinterProfile& profile) {
         return TakeLength("column-pitch", value, profile.setup.stock.column_pitch_nm);
       }},
      {"carriage",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<std::int64_t> length = ReadLength(value);
         for (const std::int64_t carriage : kCarriages) {
           if (length == carriage) {
             profile.setup.stock.carriage_nm = carriage;
             return {};
           }
         }
         return "carriage takes 8in or 13.6in, not " + Quoted(value);
       }},
      {"left",
       [](std::string_view value, PrinterProfile& profile) {
         return TakeLength("left", value, profile.setup.stock.left_nm);
       }},
      {"top",
       [](std::string_view value, PrinterProfile& profile) {
         return TakeLength("top", value, profile.setup.stock.top_nm);
       }},
      {"check-digit",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<CheckDigit> check_digit = ParseCheckDigit(value);
         if (!check_digit) return "check-digit takes visible, hidden or none, not " + Quoted(value);
         profile.setup.code39.check_digit = *check_digit;
         return {};
       }},
      {"media",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         static constexpr std::pair<std::string_view, ZplMedia::Tracking> kMedia[] = {
             {"continuous", ZplMedia::Tracking::kContinuous},
             {"gap", ZplMedia::Tracking::kGap},
             {"mark", ZplMedia::Tracking::kMark}};
         for (const auto& [word, tracking] : kMedia) {
           if (value == word) {
             profile.setup.zpl_media.tracking = tracking;
             return {};
           }
         }
         return "media takes continuous, gap or mark, not " + Quoted(value);
       }},
      {"method",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         if (value == "direct") {
           profile.setup.zpl_media.method = ZplMedia::Method::kDirect;
         } else if (value == "transfer") {
           profile.setup.zpl_media.method = ZplMedia::Method::kTransfer;
         } else {
           return "method takes direct or transfer, not " + Quoted(value);
         }
         return {};
       }},
      {"darkness",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<int> darkness = WholeInRange(value, 0, kDarkest);
         if (!darkness) return "darkness takes 0 to " + std::to_string(kDarkest) + ", not " + Quoted(value);
         profile.setup.zpl_media.darkness = *darkness;
         return {};
       }},
      {"speed",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<int> speed = WholeInRange(value, 1, kFastest);
         if (!speed) return "speed takes 1 to " + std::to_string(kFastest) + " inches a second, not " + Quoted(value);
         profile.setup.zpl_media.speed = *speed;
         return {};
       }},
      {"full-ascii",
       [](std::string_view value, PrinterProfile& profile) -> std::string {
         const std::optional<bool> full_ascii = ParseFullAscii(value);
         if (!full_ascii) return "full-ascii takes yes or no, not " + Quoted(value);
         profile.setup.code39.full_ascii = *full_ascii;
         return {};
       }},
  };
  return keys;
}

std::string KeyNames() {
  std::string names;
  for (const KeyEntry& entry : Keys()) names += (names.empty() ? "" : ", ") + std::string(entry.key);
  return names;
}

bool GoodProfileName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool good = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    if (!good) return false;
  }
  return true;
}

// The first fault of one file, by line.
struct FileFault {
  int line = -1;
  std::string message;
  void Note(int at, std::string text) {
    if (line < 0 || at < line) {
      line = at;
      message = std::move(text);
    }
  }
};

// What one file says: its profiles, its default line, its first fault.
struct FileProfiles {
  std::vector<PrinterProfile> profiles;
  std::optional<std::string> default_name;
  int default_line = 0;
  FileFault fault;
};

FileProfiles ReadFile(const std::string& shown_name, const IniFile& file) {
  FileProfiles out;
  if (!file.fault.empty()) out.fault.Note(file.fault_line, file.fault);

  std::map<std::string, std::size_t, std::less<>> by_name;
  for (const IniSection& section : file.sections) {
    if (!GoodProfileName(section.name)) {
      out.fault.Note(section.line, "[" + ShowText(section.name) +
                                       "]: a profile's name is letters, digits, '-', '_' and '.'");
      continue;
    }
    if (const auto seen = by_name.find(section.name); seen != by_name.end()) {
      out.fault.Note(section.line, "[" + section.name + "] is given twice (first on line " +
                                       std::to_string(out.profiles[seen->second].line) + ")");
      continue;
    }
    by_name.emplace(section.name, out.profiles.size());
    PrinterProfile profile;
    profile.name = section.name;
    profile.file = shown_name;
    profile.line = section.line;
    out.profiles.push_back(std::move(profile));
  }

  // Where each key of each profile was first given.
  std::map<std::pair<std::string, std::string>, int> given;
  for (const IniEntry& entry : file.entries) {
    if (entry.section.empty()) {
      if (entry.key != "default") {
        out.fault.Note(entry.line, "only default = NAME goes before the first [section]");
      } else if (out.default_name) {
        out.fault.Note(entry.line, "default is given twice (first on line " + std::to_string(out.default_line) + ")");
      } else if (entry.value.empty()) {
        out.fault.Note(entry.line, "default needs the name of a profile");
      } else {
        out.default_name = entry.value;
        out.default_line = entry.line;
      }
      continue;
    }
    const auto section = by_name.find(entry.section);
    if (section == by_name.end()) continue;  // a heading already refused
    const auto key = std::find_if(Keys().begin(), Keys().end(),
                                  [&](const KeyEntry& known) { return known.key == entry.key; });
    if (key == Keys().end()) {
      const std::string hint = entry.key == "default" ? "; default = NAME goes before the first [section]"
                                                      : "; the keys are " + KeyNames();
      out.fault.Note(entry.line, "unknown key " + Quoted(entry.key) + hint);
      continue;
    }
    const auto [first, fresh] = given.emplace(std::pair(entry.section, entry.key), entry.line);
    if (!fresh) {
      out.fault.Note(entry.line, entry.key + " is given twice in [" + entry.section + "] (first on line " +
                                     std::to_string(first->second) + ")");
      continue;
    }
    if (entry.value.empty()) {
      out.fault.Note(entry.line, entry.key + " needs a value");
      continue;
    }
    PrinterProfile& profile = out.profiles[section->second];
    const std::string fault = key->take(entry.value, profile);
    if (!fault.empty()) out.fault.Note(entry.line, fault);
  }
  // A stock that does not fit is named on the last line of the keys it is
  // about (where it stopped fitting), else on the profile's heading.
  static constexpr std::pair<std::string_view, bool StockSettings::*> kStockKeys[] = {
      {"stock", &StockSettings::size},       {"across", &StockSettings::across},
      {"column-pitch", &StockSettings::column_pitch}, {"carriage", &StockSettings::carriage},
      {"left", &StockSettings::left},        {"top", &StockSettings::top}};
  for (const PrinterProfile& profile : out.profiles) {
    StockSettings about;
    const std::string fault = CheckStockFits(profile.setup, &about);
    if (fault.empty()) continue;
    int line = profile.line;
    for (const auto& [key, setting] : kStockKeys) {
      if (!(about.*setting)) continue;
      if (const auto at = given.find(std::pair(profile.name, std::string(key))); at != given.end())
        line = std::max(line, at->second);
    }
    out.fault.Note(line, "[" + profile.name + "]: " + fault);
  }
  return out;
}

}  // namespace

const PrinterProfile* PrinterProfiles::Find(std::string_view name) const {
  for (const PrinterProfile& profile : profiles) {
    if (profile.name == name) return &profile;
  }
  return nullptr;
}

ProfileFiles FindProfileFiles(const char* xdg_config_home, const char* home, const char* machine_file) {
  ProfileFiles files;
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    files.user = std::string(xdg_config_home) + "/" + std::string(kUserProfilesPath);
  } else if (home != nullptr && home[0] != '\0') {
    files.user = std::string(home) + "/.config/" + std::string(kUserProfilesPath);
  }
  files.machine = machine_file != nullptr && machine_file[0] != '\0' ? std::string(machine_file)
                                                                    : std::string(kMachineProfilesFile);
  return files;
}

PrinterProfiles ReadPrinterProfiles(const ProfileFiles& files) {
  const IniFile user = files.user.empty() ? IniFile{} : ReadIniFile(files.user);
  return ProfilesFromFiles(files, user, ReadIniFile(files.machine));
}

PrinterProfiles ProfilesFromFiles(const ProfileFiles& files, const IniFile& user, const IniFile& machine) {
  PrinterProfiles out;
  struct Read {
    std::string name;
    FileProfiles profiles;
  };
  std::vector<Read> read;
  for (const auto& [path, file] : {std::pair(files.user, &user), std::pair(files.machine, &machine)}) {
    if (path.empty()) continue;
    out.files.push_back(ShowText(path));
    if (!file->found) continue;
    out.found.push_back(ShowText(path));
    read.push_back({ShowText(path), ReadFile(ShowText(path), *file)});
  }
  for (const Read& file : read) {
    if (file.profiles.fault.line >= 0) {
      const int line = file.profiles.fault.line;
      out.fault = file.name + (line > 0 ? ":" + std::to_string(line) : "") + ": " + file.profiles.fault.message;
      return out;
    }
  }
  // The user's profiles, then those of the machine the user's do not name.
  for (const Read& file : read) {
    for (const PrinterProfile& profile : file.profiles.profiles) {
      if (out.Find(profile.name) == nullptr) out.profiles.push_back(profile);
    }
  }
  for (const Read& file : read) {
    const std::optional<std::string>& name = file.profiles.default_name;
    if (!name) continue;
    const std::string where = file.name + ":" + std::to_string(file.profiles.default_line);
    if (out.Find(*name) == nullptr) {
      out.profiles.clear();
      out.fault = where + ": default = " + ShowText(*name) + " names no profile of " +
                  (out.found.size() > 1 ? "either file" : "the file");
      return out;
    }
    if (!out.default_name) {
      out.default_name = *name;
      out.default_where = where;
    }
  }
  return out;
}

// The printer kinds a profile can name are those of the program's table
// of printer kinds: a new printer language is one more row there.
std::string_view KindName(PrinterKind kind) { return NameOf(kind); }

std::optional<PrinterKind> KindNamed(std::string_view name) { return PrinterKindNamed(name); }

std::string KindNames() { return PrinterKindNames(); }

}  // namespace sw
