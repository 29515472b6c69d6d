/*
 * Turns the parsed user and machine files into one checked list of profiles and a default, or into
 * a single fault. Each file goes through ReadFile, which checks headings, then keys one by one,
 * then keys against each other once the whole profile is known, and keeps the fault with the
 * lowest line. ProfilesFromFiles stops at a faulty file before it copies a profile, then merges
 * the files by name and settles the default last. The user's file comes before the machine's at
 * every stage, and that order alone decides which profile and which default win.
 */
#include "profiles/printer_profiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>

#include "label/stock_lengths.h"
#include "label/stock_placement.h"
#include "printer_port/printer_target.h"
#include "label/printer_language.h"
#include "profiles/setting_table.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// Relative, without a leading slash: FindProfileFiles puts it after either the XDG directory or
// the home's .config.
constexpr std::string_view kUserProfilesPath = "stripewright/printers.conf";


std::string Quoted(std::string_view text) { return "'" + ShowText(text) + "'"; }

// The profile's own key: its target, read as STRIPEWRIGHT_PRINTER is.
constexpr std::string_view kTargetKey = "target";

// Gives an empty string on success and the fault's text otherwise; a refused target leaves the
// profile untouched. The written text and the parsed target are stored together, so a run can use
// the parsed one and still show what was written.
std::string TakeTarget(std::string_view value, PrinterProfile& profile) {
  if (value == "-") return "target: standard output is named on the command line only (--printer -)";
  // The view need not end in a null character, so a string is made to give one; it lives until the
  // call returns.
  const PrinterTarget target = PrinterTargetFromEnvironment(std::string(value).c_str());
  if (const auto* refused = std::get_if<RefusedTarget>(&target)) return "target: " + refused->reason;
  profile.target = std::string(value);
  profile.read_target = target;
  return {};
}

std::string KeyNames() { return std::string(kTargetKey) + ", " + SettingKeys(); }

// Plain ASCII ranges keep the answer free of the locale. An empty name has to fail, because
// ReadFile takes an entry with an empty section as standing before the first heading.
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
  // -1 means no fault. 0 is a fault without a line number, so tests for a fault compare with 0 and
  // not with 1.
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
  // Means something only while default_name is set.
  int default_line = 0;
  FileFault fault;
};

// Goes on after a fault instead of returning, since a later pass may find one on an earlier line.
// The caller has to look at the fault before it uses the profiles.
FileProfiles ReadFile(const std::string& shown_name, const IniFile& file) {
  FileProfiles out;
  if (!file.fault.empty()) out.fault.Note(file.fault_line, file.fault);

  // Holds indexes into out.profiles, not pointers, because the vector still grows while headings
  // are read.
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
    // The size before the push is the index the new profile is about to get.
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
        // Whether such a profile exists is not asked here, as it may stand in the other file;
        // ProfilesFromFiles asks after the merge.
        out.default_name = entry.value;
        out.default_line = entry.line;
      }
      continue;
    }
    const auto section = by_name.find(entry.section);
    if (section == by_name.end()) continue;  // a heading already refused
    // Null for target as well as for an unknown key, since target is no row of the setting table;
    // hence the second test.
    const Setting* const setting = FindSetting(entry.key);
    if (setting == nullptr && entry.key != kTargetKey) {
      const std::string hint = entry.key == "default" ? "; default = NAME goes before the first [section]"
                                                      : "; the keys are " + KeyNames();
      out.fault.Note(entry.line, "unknown key " + Quoted(entry.key) + hint);
      continue;
    }
    // emplace leaves an existing entry alone, so the map keeps the first line and a repeated key
    // is refused without its value being read. The key is recorded before its value is looked at,
    // so one with an empty value counts as given too.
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
    // The reference holds because no profile is added after the headings are done.
    PrinterProfile& profile = out.profiles[section->second];
    const std::string fault = setting == nullptr ? TakeTarget(entry.value, profile)
                                                 : ReadSetting(*setting, entry.key, entry.value, profile.setup);
    if (!fault.empty()) out.fault.Note(entry.line, fault);
  }
  // A thermal printer's settings in a dot-matrix printer's profile would
  // be silently dropped: refused on their line, naming the key and the kind.
  for (const auto& [section_key, line] : given) {
    // This pass waits until all entries are read, because kind or symbology may stand below the
    // keys that depend on them. target has no row in the table and is passed over.
    const Setting* const setting = FindSetting(section_key.second);
    const auto section = by_name.find(section_key.first);
    if (setting == nullptr || section == by_name.end()) continue;
    const LabelSetup& setup = out.profiles[section->second].setup;
    // The checks run one after another, each only while the ones before found nothing, so a key
    // yields at most one message.
    std::string fault = CheckSettingKind(*setting, setup.kind);
    // A symbology the kind's language cannot draw.
    if (fault.empty() && setting->key == "symbology" && setup.symbology->IsMatrix() &&
        !LanguageFor(setup.kind).QrGrid()) {
      fault = std::string(NameOf(*setup.symbology)) + " symbols cannot be printed on a printer of kind " +
              std::string(NameOf(setup.kind));
    }
    // A thermal language without the setting, or with a narrower range.
    if (fault.empty() && setting->thermal) {
      // MediaFault looks at the media settings as a whole. Its text is taken only when it starts
      // with this key and a space, so that a complaint about speed lands on the speed line and not
      // on the darkness line.
      const std::string media = LanguageFor(setup.kind).MediaFault(setup.zpl_media);
      if (media.starts_with(std::string(setting->key) + " ")) fault = media;
    }
    // So would Code 39's options in a profile of another symbology. One
    // left unset (check-digit = none) says nothing against it.
    if (fault.empty()) {
      // Compares the setup with a copy in which this setting is put back to its unset value. Under
      // symbology = qr, check-digit = none leaves the two equal and passes, while check-digit =
      // visible makes them differ and is refused.
      LabelSetup unset = setup;
      if (!setting->symbology.empty()) setting->read(setting->unset, unset);
      if (!(unset == setup)) fault = CheckSettingSymbology(*setting, setting->key, setup);
    }
    if (!fault.empty()) out.fault.Note(line, fault);
  }
  // A stock that does not fit is named on the last line of the keys it is
  // about (where it stopped fitting), else on the profile's heading.
  static constexpr std::pair<std::string_view, bool StockSettings::*> kStockKeys[] = {
      {"stock", &StockSettings::size},       {"across", &StockSettings::across},
      {"column-pitch", &StockSettings::column_pitch}, {"carriage", &StockSettings::widest_row},
      {"head-width", &StockSettings::widest_row},     {"left", &StockSettings::left},
      {"top", &StockSettings::top}};
  for (const PrinterProfile& profile : out.profiles) {
    // CheckStockFits marks here which stock settings its fault is about.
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

// The match is exact, case included. The pointer leads into the profiles vector, so it holds only
// while that vector is neither changed nor destroyed.
const PrinterProfile* PrinterProfiles::Find(std::string_view name) const {
  for (const PrinterProfile& profile : profiles) {
    if (profile.name == name) return &profile;
  }
  return nullptr;
}

ProfileFiles FindProfileFiles(const char* xdg_config_home, const char* home, const char* machine_file) {
  ProfileFiles files;
  // A relative or empty XDG_CONFIG_HOME is passed over in favour of the home: "cfg" with home
  // "/home/u" gives /home/u/.config/stripewright/printers.conf. With neither usable, the user path
  // stays empty.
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
  // An empty path is not opened; the blank IniFile stands in its place and is skipped later by its
  // path.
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
  // The order of this pair sets the precedence of all the loops below.
  for (const auto& [path, file] : {std::pair(files.user, &user), std::pair(files.machine, &machine)}) {
    if (path.empty()) continue;
    // Listed before the test for existence, so that messages can name the places looked at even
    // when no file was there.
    out.files.push_back(ShowText(path));
    if (!file->found) continue;
    out.found.push_back(ShowText(path));
    read.push_back({ShowText(path), ReadFile(ShowText(path), *file)});
  }
  // Both files are checked before any profile is copied, so a fault goes out with an empty profile
  // list. When both are faulty, the user's fault is the one told.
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
      // Names are unique within one file, so a name found here came from the user's file and hides
      // the machine's profile whole; no settings are mixed.
      if (out.Find(profile.name) == nullptr) out.profiles.push_back(profile);
    }
  }
  // Runs after the merge, because the user's default may name a profile of the machine's file. The
  // machine's default is checked too, even when the user's has already been taken.
  for (const Read& file : read) {
    const std::optional<std::string>& name = file.profiles.default_name;
    if (!name) continue;
    const std::string where = file.name + ":" + std::to_string(file.profiles.default_line);
    if (out.Find(*name) == nullptr) {
      // Emptied so that this fault, like the earlier ones, leaves no profiles to use.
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
