#pragma once
// stripewright serve: the print server, on the printers of the
// configuration, until SIGTERM or SIGINT.
//   stripewright serve [--listen ADDR:PORT] [--state-dir DIR] [--token-file FILE]
//                      [--max-labels N] [--max-body BYTES] [--max-connections N]
//                      [--client-timeout SECONDS]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profiles/printer_profiles.h"
#include "profiles/profile_choice.h"
#include "server/http_api.h"

namespace sw {

struct ServeSettings {
  std::string listen{kDefaultListen};
  std::optional<std::string> state_dir;   // none: the default state directory
  std::optional<std::string> token_file;  // none: no token
  std::uint64_t max_labels = 10'000;
  HttpLimits limits;
  // kHelp or kUsageError with `text`, else run.
  bool help = false;
  std::string fault;
};

// Reads the arguments after "serve".
ServeSettings ParseServeArguments(const std::vector<std::string>& arguments);

// The printers the server serves: one for each profile of printers.conf,
// named as the profile is and resolved by the one rule of profile_choice.h
// (a profile used whole, the variables over the default profile only);
// without profiles the printer the full-screen program uses, named
// "default". `fault` says what cannot be served.
ServedPrinters PrintersToServe(const PrinterProfiles& profiles, const SetupVariables& variables,
                               std::string& fault);

// Runs the server on the printers of `profiles`; returns the exit status.
int RunServe(const std::vector<std::string>& arguments, const PrinterProfiles& profiles,
             const SetupVariables& variables);

}  // namespace sw
