#pragma once
// The program's arguments. With none it is the full-screen program; with a
// command it prints without a screen:
//   stripewright print [--name NAME] [--copies N] [FILE|-]
//   stripewright print --csv FILE|- [--delimiter C|--tab] [--header]
//                      [--column N|HEADER] [--copies-column N|HEADER]
//   stripewright series [--name NAME] [--format FORMAT] [--step N] FROM TO
//   stripewright test-pattern [--passes N]
//   stripewright profiles
// print and series with --max-labels N, --check-digit visible|hidden and
// --full-ascii, each with --printer/-p TARGET, --wait SECONDS, --skip N,
// --pins 9|24, -P/--profile NAME and the stock options (--stock, --across,
// --column-pitch, --left, --top); -P NAME alone starts the full-screen
// program with that profile; --help and --version anywhere. Nothing here
// reads a file or the environment: what the program was given (its
// arguments, the variables, the profiles read) comes in, a plain value
// goes out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lists/csv_list.h"
#include "lists/label_list.h"
#include "label/label_setup.h"
#include "printer_port/printer_target.h"
#include "profiles/printer_profiles.h"
#include "profiles/profile_choice.h"
#include "system/list_file.h"

namespace sw {

inline constexpr int kExitUsage = 2;

enum class Command {
  kFullScreen,   // no arguments
  kPrint,        // one label per line of a list
  kSeries,       // the numbered series from FROM to TO
  kTestPattern,  // the alignment pattern
  kProfiles,     // `text` lists the profiles, for standard output
  kServe,        // the print server, on its own `arguments`
  kHelp,         // `text` is the help, for standard output
  kVersion,      // `text` is the version line, for standard output
  kUsageError,   // `text` says what is wrong, for standard error
};

// A number option's range, both ends included; the messages name it.
struct NumberRange {
  std::uint64_t least;
  std::uint64_t most;
};
inline constexpr NumberRange kCopiesRange{1, kMostCopies};
inline constexpr NumberRange kPassesRange{1, 100};
inline constexpr NumberRange kWaitRange{0, 86'400};
inline constexpr NumberRange kMaxLabelsRange{1, 10'000'000};
// Enough to resume any series of numbers of up to 11 digits.
inline constexpr NumberRange kSkipRange{0, 999'999'999'999};
inline constexpr NumberRange kCountRange{1, 999'999'999'999};

inline constexpr int kDefaultWaitSeconds = 60;

struct CommandLine {
  Command command = Command::kFullScreen;

  // print and series: the name on top of every label, checked with
  // CheckLabelName; empty when not given.
  std::string name;
  // print: how many times each label is printed in a row.
  std::uint64_t copies = 1;
  // print: the list's path, "-" (also when none is given) for standard input.
  std::string list = "-";
  // print: the list is a delimited file (--csv FILE), read as `csv` says.
  bool csv_list = false;
  CsvLayout csv;
  // series: the two numbers as typed; the series reads them with
  // SeriesNumber::Read, as menu choice 3 reads its fields.
  std::string from;
  std::string to;
  // series: --format, and --step; with either, FROM and TO are whole
  // numbers counted exactly, and every text is written by the format ("%d"
  // when only --step is given).
  std::optional<std::string> series_format;
  std::optional<std::int64_t> step;
  // test-pattern: how many patterns.
  std::uint64_t passes = 1;
  // print and series: the most labels one run may hold.
  std::uint64_t max_labels = kDefaultMaxLabels;

  // Every command: where the labels go, as typed ("-" is standard output;
  // none: STRIPEWRIGHT_PRINTER decides); seconds to wait for a printer that
  // is not ready; labels to leave out at the start, to resume a run; what
  // the labels are laid out for (the printer's kind from --pins 9|24 or
  // STRIPEWRIGHT_PINS).
  std::optional<std::string> printer;
  std::uint64_t wait_seconds = kDefaultWaitSeconds;
  std::uint64_t skip = 0;
  // --count: at most this many labels after those skipped.
  std::optional<std::uint64_t> count;
  LabelSetup label;
  // The profile the run uses (-P, STRIPEWRIGHT_PROFILE or the files'
  // default; empty: none), and the printer target as ResolveRunSetup read
  // it once: --printer, else the profile's, STRIPEWRIGHT_PRINTER lying
  // over the default profile's.
  std::string profile;
  PrinterTarget target = DeviceTarget{kDefaultPrinterPath};
  TargetSource target_source = TargetSource::kDefault;
  // What refused the run was a variable's fault (STRIPEWRIGHT_PINS).
  bool variable_fault = false;

  // kServe: the arguments after its word, which it reads itself.
  std::vector<std::string> arguments;

  // kHelp, kVersion, kProfiles and kUsageError: what to write, ending in a
  // line end.
  std::string text;
  // What the program ends with: 0, or kExitUsage for kUsageError.
  int exit_status = 0;

  bool operator==(const CommandLine&) const = default;
};

// Parses the arguments after the program's name without profiles.
// `pins_setting` is the STRIPEWRIGHT_PINS variable (null or empty when
// unset), the default of --pins; it is looked at only without --pins.
// Options go before or after the arguments and before the command; "--"
// ends them; "-" and a word such as -5 or -.5 (no option starts with a
// digit) are arguments. A value follows its option as the next argument or
// after "=" (--name=NAME, and -pTARGET). When an option is given twice the
// last one counts.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const char* pins_setting);

// The same with the profiles read from printers.conf and the
// STRIPEWRIGHT_PROFILE variable (`profile_setting`, null or empty when
// unset), STRIPEWRIGHT_PRINTER taken as unset.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const char* pins_setting,
                             const PrinterProfiles& profiles, const char* profile_setting);

// The arguments over the profiles and the three variables, resolved by
// ResolveRunSetup: the chosen profile is the base of `label` and of the
// target, the variables lie over the default profile only, and the options
// over both. A fault of the files, a name that finds no profile or a bad
// variable refuses every command but --help and --version with one line
// and kExitUsage, before anything else is looked at.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const PrinterProfiles& profiles,
                             const SetupVariables& variables);

}  // namespace sw
