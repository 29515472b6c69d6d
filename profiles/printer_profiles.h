#pragma once
// Printer profiles: named printers with their label stock, read from
// printers.conf, the user's file first and then the machine's. A profile
// holds what a run otherwise takes from the environment (the printer
// target, the printer's kind) and the stock and Code 39 variant its labels
// are laid out for:
//
//   default = stockroom
//   [stockroom]
//   target = /dev/usb/lp0
//   kind = 24-pin
//   stock = 4in x 1.5in
//
// The user's file wins section by section: a profile of the same name in
// the machine's file is not looked at. A fault in either file refuses both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "label/label_setup.h"
#include "printer_port/printer_target.h"
#include "system/ini_file.h"

namespace sw {

// Where a profile's values come from when it does not give them.
inline constexpr std::string_view kMachineProfilesFile = "/etc/stripewright/printers.conf";

struct PrinterProfile {
  std::string name;
  std::string file;  // as messages name it
  int line = 0;      // of its heading
  // The printer target as written, and as read when the file was read (a
  // run takes it from here, never reading it again); none: the program's
  // default printer.
  std::optional<std::string> target;
  std::optional<PrinterTarget> read_target;
  LabelSetup setup;
  bool operator==(const PrinterProfile&) const = default;
};

struct PrinterProfiles {
  // Every profile of both files, the user's file first, each in file order.
  std::vector<PrinterProfile> profiles;
  // The profile a run uses when none is named, and where that was said
  // ("FILE:LINE").
  std::optional<std::string> default_name;
  std::string default_where;
  // The files looked for, the user's first; and which of them were there.
  std::vector<std::string> files;
  std::vector<std::string> found;
  // One line naming the file, the line and what is wrong ("FILE:LINE: ..."),
  // empty when both files are good or missing.
  std::string fault;

  const PrinterProfile* Find(std::string_view name) const;
};

// Where the two files are: $XDG_CONFIG_HOME/stripewright/printers.conf
// when that is an absolute path, else ~/.config/stripewright/printers.conf
// (no user file without a home); and the machine's file, which the tests
// replace through `machine_file` (empty: kMachineProfilesFile).
struct ProfileFiles {
  std::string user;  // empty: none
  std::string machine;
};
ProfileFiles FindProfileFiles(const char* xdg_config_home, const char* home, const char* machine_file);

// Both files read and checked.
PrinterProfiles ReadPrinterProfiles(const ProfileFiles& files);

// The same from files already read (`user` and `machine` as ReadIniFile
// gives them), for the tests.
PrinterProfiles ProfilesFromFiles(const ProfileFiles& files, const IniFile& user, const IniFile& machine);

// The names of the printer kinds, as `kind =` takes them and the listing
// shows them: "9-pin", "24-pin".
std::string_view KindName(PrinterKind kind);
std::optional<PrinterKind> KindNamed(std::string_view name);
// "9-pin or 24-pin"
std::string KindNames();

}  // namespace sw
