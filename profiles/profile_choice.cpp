/*
 * Settles which profile a run uses, lays the command line and the environment over it, and writes
 * the listing of profiles. ResolveRunSetup chooses through ChooseProfile and hands the result to
 * ResolveProfileSetup, which can also be called with a profile picked elsewhere. Whether the
 * profile was named or is merely the default travels between them as a flag, and that flag decides
 * if the printer and pins variables count. Faults come back as text in the result, so callers have
 * to look at it before they use the rest.
 */
#include "profiles/profile_choice.h"

#include <algorithm>

#include "label/printer_language.h"
#include "label/stock_lengths.h"
#include "printer_port/printer_target.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// An empty variable counts as unset.
bool Given(const char* variable) { return variable != nullptr && variable[0] != '\0'; }

// Without any profile the message lists the files looked for; otherwise it lists the names that
// could have been given, as in "--profile names no profile 'x'; the profiles are a, b".
std::string NoProfile(const PrinterProfiles& profiles, const std::string& named_by, const std::string& name) {
  std::string text = named_by + " names no profile '" + ShowText(name) + "'";
  if (profiles.profiles.empty()) {
    text += "; there is no profile in ";
    for (std::size_t i = 0; i < profiles.files.size(); ++i)
      text += (i == 0 ? "" : " or ") + profiles.files[i];
    return text;
  }
  text += "; the profiles are ";
  for (std::size_t i = 0; i < profiles.profiles.size(); ++i)
    text += (i == 0 ? "" : ", ") + profiles.profiles[i].name;
  return text;
}

}  // namespace

ProfileChoice ChooseProfile(const PrinterProfiles& profiles, const std::optional<std::string>& option,
                            const char* variable) {
  ProfileChoice choice;
  // A fault of the files comes before everything else, even when the run names a profile.
  if (!profiles.fault.empty()) {
    choice.fault = profiles.fault;
    return choice;
  }
  std::optional<std::string> name;
  std::string named_by;
  // An option given as an empty text still counts as given and ends in a fault, since no profile
  // has an empty name; an empty variable falls through to the default.
  if (option) {
    name = *option;
    named_by = "--profile";
    choice.named = true;
  } else if (Given(variable)) {
    name = variable;
    named_by = "STRIPEWRIGHT_PROFILE";
    choice.named = true;
  } else {
    // named stays false here, which is what lets the variables lie over the default.
    name = profiles.default_name;
  }
  if (!name) return choice;
  // Points into the caller's profiles, which must outlive the choice.
  choice.profile = profiles.Find(*name);
  if (choice.profile == nullptr) choice.fault = NoProfile(profiles, named_by, *name);
  return choice;
}

// A bad value leaves kind at its 9-pin default, so the fault has to be tested before the kind is
// used.
PinsSetting ReadPinsSetting(const char* pins_setting) {
  PinsSetting setting;
  if (!Given(pins_setting)) return setting;
  const std::string_view value = pins_setting;
  if (const std::optional<PrinterKind> kind = PinsKind(value)) {
    setting.kind = *kind;
  } else {
    setting.fault = "STRIPEWRIGHT_PINS is '" + ShowText(value) + "'; it takes 9 or 24";
  }
  return setting;
}

// Compares the text and not a number: "09" or "24 " names no kind.
std::optional<PrinterKind> PinsKind(std::string_view pins) {
  if (pins == "9") return PrinterKind::kNinePin;
  if (pins == "24") return PrinterKind::kTwentyFourPin;
  return std::nullopt;
}

RunSetup ResolveProfileSetup(const PrinterProfile* profile, bool named, const SetupVariables& variables,
                             const SetupOptions& options) {
  RunSetup run;
  if (profile != nullptr) {
    run.profile = profile->name;
    run.profile_named = named;
    // A copy, so what is laid over it below does not reach the profile.
    run.setup = profile->setup;
    run.target_text = profile->target;
    if (profile->target) run.target_source = TargetSource::kProfile;
  }
  // A named profile is used whole: a variable left exported from before
  // profiles must not send its printer another printer's bytes.
  const bool variables_apply = !named;
  // The test for a given variable matters: ReadPinsSetting answers 9-pin for an unset one, which
  // would turn a 24-pin default profile into a 9-pin one. With the kind given on the command line
  // the variable is not read, so even a bad value passes.
  if (variables_apply && !options.kind_given && Given(variables.pins)) {
    const PinsSetting pins = ReadPinsSetting(variables.pins);
    // Set before the outcome is known and taken back only in the branch that succeeds, so both
    // refusals below carry it.
    run.variable_fault = true;
    if (!pins.fault.empty()) {
      run.fault = pins.fault;
    } else if (profile != nullptr &&
               LanguageFor(profile->setup.kind).PlacesOwnRows() != LanguageFor(pins.kind).PlacesOwnRows()) {
      // Reached when one kind's language places its own rows and the other's does not.
      // STRIPEWRIGHT_PINS=9 over a 24-pin profile is no such change and goes through.
      run.fault = "STRIPEWRIGHT_PINS=" + ShowText(variables.pins) + " would lay the labels out for a " +
                  std::string(NameOf(pins.kind)) + " printer, but the default profile " + ShowText(profile->name) +
                  " is a " + std::string(NameOf(profile->setup.kind)) +
                  " printer; unset the variable, or give --kind";
    } else {
      run.setup.kind = pins.kind;
      run.variable_fault = false;
    }
  }
  // The option wins over a named profile too; the variable is asked only when there is no option
  // and no named profile.
  if (options.printer) {
    run.target_text = options.printer;
    run.target_source = TargetSource::kOption;
  } else if (variables_apply && Given(variables.printer)) {
    run.target_text = std::string(variables.printer);
    run.target_source = TargetSource::kVariable;
  }
  // The one reading of the target (a profile's was read with its file);
  // only the option names standard output.
  const char* const text = run.target_text ? run.target_text->c_str() : nullptr;
  // The source is kProfile only when a profile with a target was passed in and nothing replaced
  // it, so the pointer is not null here.
  if (run.target_source == TargetSource::kProfile && profile->read_target) {
    run.target = *profile->read_target;
  } else {
    // The reader is told where the text came from by its place: the option's goes first, any other
    // second. With no target at all both are null.
    run.target = run.target_source == TargetSource::kOption ? ReadPrinterTarget(text, nullptr)
                                                            : ReadPrinterTarget(nullptr, text);
  }
  return run;
}

RunSetup ResolveRunSetup(const PrinterProfiles& profiles, const SetupVariables& variables,
                         const SetupOptions& options) {
  const ProfileChoice choice = ChooseProfile(profiles, options.profile, variables.profile);
  if (!choice.fault.empty()) {
    // A fresh setup holding defaults and the fault; nothing of the profile or the variables is in
    // it.
    RunSetup run;
    run.fault = choice.fault;
    return run;
  }
  return ResolveProfileSetup(choice.profile, choice.named, variables, options);
}

std::string ProfileListing(const PrinterProfiles& profiles, const SetupVariables& variables) {
  if (profiles.found.empty()) {
    std::string text = "no profiles: there is no ";
    for (std::size_t i = 0; i < profiles.files.size(); ++i)
      text += (i == 0 ? "" : " nor ") + profiles.files[i];
    return text + "\n";
  }
  struct Row {
    std::string mark, name, target, kind, stock, symbology, where;
  };
  // The headings are the first row, so they are measured and padded with the same code as the
  // profiles.
  std::vector<Row> rows{{" ", "PROFILE", "TARGET", "KIND", "STOCK", "SYMBOLOGY", "FROM"}};
  for (const PrinterProfile& profile : profiles.profiles) {
    // Without a default the comparison is false for every profile, as an empty optional equals no
    // string.
    rows.push_back({profile.name == profiles.default_name ? "*" : " ", profile.name,
                    ShowText(profile.target.value_or(kDefaultPrinterPath)), std::string(KindName(profile.setup.kind)),
                    StockText(profile.setup.stock), std::string(NameOf(*profile.setup.symbology)),
                    profile.file + ":" + std::to_string(profile.line)});
  }
  // Only the middle five cells are padded. The mark is one character wide, and the place stands
  // last, where padding would leave trailing spaces.
  constexpr int kColumns = 5;
  std::size_t widths[kColumns] = {};
  for (const Row& row : rows) {
    const std::string* cells[kColumns] = {&row.name, &row.target, &row.kind, &row.stock, &row.symbology};
    for (int i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], cells[i]->size());
  }
  std::string text;
  if (profiles.profiles.empty()) text = "no profiles in " + profiles.found.front() + "\n";
  for (const Row& row : rows) {
    // Only the heading row is left in this case, and it is not worth printing.
    if (profiles.profiles.empty()) break;
    const std::string* cells[kColumns] = {&row.name, &row.target, &row.kind, &row.stock, &row.symbology};
    std::string line = row.mark + " ";
    // Fills up to the widest cell and two spaces more: "lab" in a column 9 wide gets 9 - 3 + 2 = 8
    // spaces. The width is the maximum over these same rows, so the subtraction cannot go below
    // zero.
    for (int i = 0; i < kColumns; ++i) line += *cells[i] + std::string(widths[i] - cells[i]->size() + 2, ' ');
    text += line + row.where + "\n";
  }
  if (profiles.default_name) text += "* the default (default = " + ShowText(*profiles.default_name) + " in " + profiles.default_where + ")\n";
  // The variables lie over the default only when no profile is named.
  if (profiles.default_name && !profiles.profiles.empty() && !Given(variables.profile)) {
    if (Given(variables.printer))
      text += "  STRIPEWRIGHT_PRINTER=" + ShowText(variables.printer) + " lies over the default's target\n";
    if (Given(variables.pins))
      text += "  STRIPEWRIGHT_PINS=" + ShowText(variables.pins) + " lies over the default's kind\n";
  }
  return text;
}

}  // namespace sw
