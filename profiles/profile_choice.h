#pragma once
// Which profile a run uses, and how what the environment and the command
// line say is laid over it: an option beats its variable, a variable beats
// the profile, and the profile beats the program's defaults.

#include <optional>
#include <string>

#include "profiles/printer_profiles.h"

namespace sw {

struct ProfileChoice {
  // None: no profile named and no default; the program's defaults hold.
  const PrinterProfile* profile = nullptr;
  // One line saying which name found no profile; empty when chosen.
  std::string fault;
};

// The profile `option` names (-P), else the one STRIPEWRIGHT_PROFILE
// (`variable`, null or empty when unset) names, else the files' default.
// A fault of the files is the choice's fault.
ProfileChoice ChooseProfile(const PrinterProfiles& profiles, const std::optional<std::string>& option,
                            const char* variable);

// Where a run's labels go: the --printer value, else STRIPEWRIGHT_PRINTER
// (`variable`) when set and not empty, else the profile's target; none
// means the program's default printer.
std::optional<std::string> ChooseTarget(const std::optional<std::string>& option, const char* variable,
                                        const std::optional<std::string>& profile_target);

// What `stripewright profiles` writes: one line for every profile, with
// the target, the kind and the stock it gives, the default marked "*";
// then which files were read. Lines end in a line end.
std::string ProfileListing(const PrinterProfiles& profiles);

}  // namespace sw
