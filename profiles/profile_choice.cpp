#include "profiles/profile_choice.h"

#include <algorithm>

#include "label/stock_lengths.h"
#include "printer_port/printer_target.h"
#include "system/outside_text.h"

namespace sw {
namespace {

bool Given(const char* variable) { return variable != nullptr && variable[0] != '\0'; }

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
  if (!profiles.fault.empty()) {
    choice.fault = profiles.fault;
    return choice;
  }
  std::optional<std::string> name;
  std::string named_by;
  if (option) {
    name = *option;
    named_by = "--profile";
  } else if (Given(variable)) {
    name = variable;
    named_by = "STRIPEWRIGHT_PROFILE";
  } else {
    name = profiles.default_name;
  }
  if (!name) return choice;
  choice.profile = profiles.Find(*name);
  if (choice.profile == nullptr) choice.fault = NoProfile(profiles, named_by, *name);
  return choice;
}

std::optional<std::string> ChooseTarget(const std::optional<std::string>& option, const char* variable,
                                        const std::optional<std::string>& profile_target) {
  if (option) return option;
  if (Given(variable)) return std::string(variable);
  return profile_target;
}

std::string ProfileListing(const PrinterProfiles& profiles) {
  if (profiles.found.empty()) {
    std::string text = "no profiles: there is no ";
    for (std::size_t i = 0; i < profiles.files.size(); ++i)
      text += (i == 0 ? "" : " nor ") + profiles.files[i];
    return text + "\n";
  }
  struct Row {
    std::string mark, name, target, kind, stock, where;
  };
  std::vector<Row> rows{{" ", "PROFILE", "TARGET", "KIND", "STOCK", "FROM"}};
  for (const PrinterProfile& profile : profiles.profiles) {
    rows.push_back({profile.name == profiles.default_name ? "*" : " ", profile.name,
                    ShowText(profile.target.value_or(kDefaultPrinterPath)), std::string(KindName(profile.setup.kind)),
                    StockText(profile.setup.stock), profile.file + ":" + std::to_string(profile.line)});
  }
  std::size_t widths[4] = {};
  for (const Row& row : rows) {
    const std::string* cells[4] = {&row.name, &row.target, &row.kind, &row.stock};
    for (int i = 0; i < 4; ++i) widths[i] = std::max(widths[i], cells[i]->size());
  }
  std::string text;
  if (profiles.profiles.empty()) text = "no profiles in " + profiles.found.front() + "\n";
  for (const Row& row : rows) {
    if (profiles.profiles.empty()) break;
    const std::string* cells[4] = {&row.name, &row.target, &row.kind, &row.stock};
    std::string line = row.mark + " ";
    for (int i = 0; i < 4; ++i) line += *cells[i] + std::string(widths[i] - cells[i]->size() + 2, ' ');
    text += line + row.where + "\n";
  }
  if (profiles.default_name) text += "* the default (default = " + ShowText(*profiles.default_name) + " in " + profiles.default_where + ")\n";
  return text;
}

}  // namespace sw
