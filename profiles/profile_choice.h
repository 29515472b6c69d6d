#pragma once
// Which profile a run uses, and how what the command line and the
// environment say is laid over it. One rule for the full-screen program,
// the commands and the print server:
//
// - a profile named by -P or STRIPEWRIGHT_PROFILE is used whole, its
//   target and its kind; only the command line's own options lie over it;
// - STRIPEWRIGHT_PRINTER and STRIPEWRIGHT_PINS lie over the file's default
//   profile, or stand alone without one;
// - a variable never turns a thermal printer's profile into a dot-matrix
//   one or the reverse: that is refused, naming both.

#include <optional>
#include <string>
#include <string_view>

#include "label/label_setup.h"
#include "printer_port/printer_target.h"
#include "profiles/printer_profiles.h"

namespace sw {

struct ProfileChoice {
  // None: no profile named and no default; the program's defaults hold.
  const PrinterProfile* profile = nullptr;
  // Named by -P or STRIPEWRIGHT_PROFILE (not the files' default).
  bool named = false;
  // One line saying which name found no profile; empty when chosen.
  std::string fault;
};

// The profile `option` names (-P), else the one STRIPEWRIGHT_PROFILE
// (`variable`, null or empty when unset) names, else the files' default.
// A fault of the files is the choice's fault.
ProfileChoice ChooseProfile(const PrinterProfiles& profiles, const std::optional<std::string>& option,
                            const char* variable);

// The three variables a run's setup may take, each null or empty when unset.
struct SetupVariables {
  const char* printer = nullptr;  // STRIPEWRIGHT_PRINTER
  const char* pins = nullptr;     // STRIPEWRIGHT_PINS
  const char* profile = nullptr;  // STRIPEWRIGHT_PROFILE
};

// What the command line itself says of the printer.
struct SetupOptions {
  std::optional<std::string> profile = std::nullopt;  // -P NAME
  std::optional<std::string> printer = std::nullopt;  // --printer TARGET, "-" for standard output
  std::string printer_typed = "--printer";  // as the option was typed, for its fault
  bool kind_given = false;             // --pins or --kind (the command line reads its value)
};

// What STRIPEWRIGHT_PINS chooses: unset, empty or 9 is a 9-pin printer, 24
// a 24-pin one. For any other value `fault` says so, naming the variable
// and the values it takes.
struct PinsSetting {
  PrinterKind kind = PrinterKind::kNinePin;
  std::string fault;  // empty when the value names a kind
};
PinsSetting ReadPinsSetting(const char* pins_setting);

// The dot-matrix kind a number of pins names ("9" or "24"), as --pins and
// STRIPEWRIGHT_PINS both give it; nothing for any other text.
std::optional<PrinterKind> PinsKind(std::string_view pins);

// Where a run's target came from, for the wording of its faults.
enum class TargetSource { kDefault, kOption, kVariable, kProfile };

// A run's printer, resolved once: every mode asks ResolveRunSetup and
// nothing reads a target or the kind again.
struct RunSetup {
  // The profile used ("" none), and whether -P or STRIPEWRIGHT_PROFILE named it.
  std::string profile;
  bool profile_named = false;
  // The target as written (none: the program's default printer) and read.
  std::optional<std::string> target_text;
  PrinterTarget target;
  TargetSource target_source = TargetSource::kDefault;
  // The profile's setup (or the defaults) with the variables over it; the
  // command line lays its own options over this.
  LabelSetup setup;
  // One line, empty when the setup was resolved: a fault of the files, a
  // name that finds no profile, a bad variable or one that would change
  // the printer's language.
  std::string fault;
  // The fault is a variable's (the commands refuse it as they refuse a bad
  // option), not the files'.
  bool variable_fault = false;
};

// The rule above for `options` and `variables` over `profiles`.
RunSetup ResolveRunSetup(const PrinterProfiles& profiles, const SetupVariables& variables,
                         const SetupOptions& options);

// The same for a profile already chosen (null: none); `named` says whether
// the variables pass it by. The print server serves every profile so.
RunSetup ResolveProfileSetup(const PrinterProfile* profile, bool named, const SetupVariables& variables,
                             const SetupOptions& options);

// What `stripewright profiles` writes: one line for every profile, with
// the target, the kind and the stock it gives, the default marked "*";
// then which files were read, and the variables that lie over the default.
// Lines end in a line end.
std::string ProfileListing(const PrinterProfiles& profiles, const SetupVariables& variables = {});

}  // namespace sw
