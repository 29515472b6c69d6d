/*
 * Turns the argument strings into one CommandLine: a run to carry out, a text to show, or a
 * refusal with exit status 2. Unless the first word is a command that reads its own arguments, the
 * strings are sorted into option uses and plain words, looked up in kOptions and kCommands.
 * TakeSetup then lays down the resolved profile and printer, TakeOption writes the options over
 * them in typed order, and the later checks judge the combined result. That order matters, because
 * the setup replaces the whole label. Helpers return a fault as a string, empty when there is
 * none, and ParseCommandLine chooses between UsageError and Refused.
 */
#include "app/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "lists/label_list.h"
#include "lists/series_format.h"
#include "label/code39_options.h"
#include "label/stock_placement.h"
#include "system/outside_text.h"
#include "label/printer_kind.h"
#include "label/printer_language.h"
#include "label/symbology.h"
#include "printer_port/printer_target.h"
#include "profiles/profile_choice.h"
#include "label/stock_lengths.h"
#include "profiles/setting_table.h"

#ifndef STRIPEWRIGHT_VERSION
#error "STRIPEWRIGHT_VERSION must be defined by the build (the project's version)"
#endif

namespace sw {
namespace {

// Starts the version line and the first line of each refusal. HelpText spells the program's name
// out in its own literals, so a new name has to be changed there too.
constexpr std::string_view kProgram = "stripewright";

// Nothing indexes by these values, so their order is free. An option can be typed once it has a
// row in kOptions, and it takes effect through a case in TakeOption or, for a label setting,
// through IsSetting.
enum class Option {
  kName, kCopies, kPasses, kMaxLabels, kPrinter, kWait, kSkip, kPins, kKind, kHelp, kVersion,
  kCsv, kDelimiter, kTab, kHeader, kColumn, kCopiesColumn, kFormat, kStep, kCheckDigit, kFullAscii,
  kProfile, kStock, kAcross, kColumnPitch, kLeft, kTop, kNoFullAscii, kSymbology, kQrLevel, kCount, kDensity,
};

// A set of commands, one bit for each.
class CommandSet {
 public:
  constexpr CommandSet() = default;
  // The command's enum value is the bit's position, so Command may not grow past the bits of an
  // unsigned. With kPrint at 1 and kSeries at 2 the bits are 2 and 4, their union is 6, and
  // Has(kTestPattern) tests 6 & 8, which is 0.
  constexpr explicit CommandSet(Command command) : bits_(1u << static_cast<unsigned>(command)) {}
  constexpr CommandSet operator|(CommandSet other) const { return CommandSet(bits_ | other.bits_); }
  constexpr bool Has(Command command) const { return (bits_ & CommandSet(command).bits_) != 0; }

 private:
  // Private, so that a raw number cannot be taken for a set from outside; a Command goes through
  // the public constructor, which shifts it into a bit first.
  constexpr explicit CommandSet(unsigned bits) : bits_(bits) {}
  unsigned bits_ = 0;
};

// A row that leaves out the two flags is a printing command with ordinary arguments. The flags
// drive behaviour: `prints` feeds kForAll and the "a command is needed" message, and
// `own_arguments` makes ParseCommandLine hand the rest over unread.
struct CommandEntry {
  Command command;
  std::string_view word;
  // Prints labels: the messages that name the commands list these, and an
  // option for every command applies to each of them.
  bool prints = true;
  // Reads its arguments itself, every one after its word.
  bool own_arguments = false;
};

// The words are compared whole, so an abbreviation such as "test" is an unknown command. The order
// of the rows is the order in which messages list the commands.
constexpr CommandEntry kCommands[] = {
    {Command::kPrint, "print"},
    {Command::kSeries, "series"},
    {Command::kTestPattern, "test-pattern"},
    {Command::kProfiles, "profiles", false},
    {Command::kServe, "serve", false, true},
};

constexpr CommandSet kForPrint{Command::kPrint};
constexpr CommandSet kForSeries{Command::kSeries};
constexpr CommandSet kForTestPattern{Command::kTestPattern};
// Built at compile time from the `prints` flags, so a new printing command gets the common options
// without a change to kOptions. Today it holds print, series and test-pattern; profiles, serve and
// the full-screen program stay outside.
constexpr CommandSet kForAll = [] {
  CommandSet all;
  for (const CommandEntry& entry : kCommands) {
    if (entry.prints) all = all | CommandSet(entry.command);
  }
  return all;
}();
// The program without a command.
constexpr CommandSet kForFullScreen{Command::kFullScreen};

// One way to type an option and where it is allowed. `takes_value` decides whether the parser
// consumes the next argument, so a wrong flag here would shift the meaning of everything typed
// after the option.
struct OptionEntry {
  Option option;
  std::string_view long_name;  // without the "--"
  char short_name;             // 0: none
  bool takes_value;
  CommandSet commands;         // the commands it applies to
};

// A row for each option; the table has no length to raise.
constexpr OptionEntry kOptions[] = {
    {Option::kName, "name", 0, true, kForPrint | kForSeries},
    {Option::kCopies, "copies", 0, true, kForPrint},
    {Option::kPasses, "passes", 0, true, kForTestPattern},
    {Option::kMaxLabels, "max-labels", 0, true, kForPrint | kForSeries},
    {Option::kPrinter, "printer", 'p', true, kForAll},
    {Option::kWait, "wait", 0, true, kForAll},
    {Option::kSkip, "skip", 0, true, kForAll},
    {Option::kCount, "count", 0, true, kForAll},
    {Option::kPins, "pins", 0, true, kForAll},
    {Option::kKind, "kind", 0, true, kForAll},
    {Option::kProfile, "profile", 'P', true, kForAll | kForFullScreen},
    {Option::kStock, "stock", 0, true, kForAll},
    {Option::kAcross, "across", 0, true, kForAll},
    {Option::kColumnPitch, "column-pitch", 0, true, kForAll},
    {Option::kLeft, "left", 0, true, kForAll},
    {Option::kTop, "top", 0, true, kForAll},
    {Option::kHelp, "help", 'h', false, kForAll},
    {Option::kVersion, "version", 0, false, kForAll},
    {Option::kCsv, "csv", 0, true, kForPrint},
    {Option::kDelimiter, "delimiter", 0, true, kForPrint},
    {Option::kTab, "tab", 0, false, kForPrint},
    {Option::kHeader, "header", 0, false, kForPrint},
    {Option::kColumn, "column", 0, true, kForPrint},
    {Option::kCopiesColumn, "copies-column", 0, true, kForPrint},
    {Option::kFormat, "format", 0, true, kForSeries},
    {Option::kStep, "step", 0, true, kForSeries},
    {Option::kSymbology, "symbology", 0, true, kForPrint | kForSeries},
    {Option::kCheckDigit, "check-digit", 0, true, kForPrint | kForSeries},
    {Option::kFullAscii, "full-ascii", 0, false, kForPrint | kForSeries},
    {Option::kNoFullAscii, "no-full-ascii", 0, false, kForPrint | kForSeries},
    {Option::kDensity, "density", 0, true, kForPrint | kForSeries},
    {Option::kQrLevel, "qr-level", 0, true, kForPrint | kForSeries},
};

// The options that give a setting of the label setup: each is read by the
// setting's row of the one table (profiles/setting_table.h), named as its key.
bool IsSetting(Option option) {
  // TakeOption dereferences what FindSetting returns for the long name, so an option belongs here
  // only if the setting table has a row with that very key. --density and the full-ASCII pair are
  // left out because their long names or missing values do not match their keys, and TakeOption
  // maps them itself.
  return option == Option::kKind || option == Option::kStock || option == Option::kAcross ||
         option == Option::kColumnPitch || option == Option::kLeft || option == Option::kTop ||
         option == Option::kCheckDigit || option == Option::kSymbology || option == Option::kQrLevel;
}

// The options that say how a delimited file is read: only with --csv.
bool ReadsCsv(Option option) {
  // --csv itself is not in the group, since it is what the others depend on.
  return option == Option::kDelimiter || option == Option::kTab || option == Option::kHeader ||
         option == Option::kColumn || option == Option::kCopiesColumn;
}

// The options that set the label stock.
bool SetsStock(Option option) {
  // Decides nothing about the values: it lets ParseCommandLine tell a bad stock typed on this
  // command line from one that came with a profile.
  return option == Option::kStock || option == Option::kAcross || option == Option::kColumnPitch ||
         option == Option::kLeft || option == Option::kTop;
}

// Which commands a message lists.
enum class Listed { kPrinting, kEvery };

// The commands' words as a list ending in `last` ("print, series or
// test-pattern"), from the table, so that a command added is listed.
std::string CommandWords(Listed listed, std::string_view last) {
  // Used by both loops below, so that the count and the words cover the same rows; if they
  // differed, `last` would land in the wrong place.
  const auto named = [listed](const CommandEntry& entry) { return listed == Listed::kEvery || entry.prints; };
  std::string words;
  std::size_t count = 0;
  for (const CommandEntry& entry : kCommands) count += named(entry) ? 1 : 0;
  std::size_t i = 0;
  for (const CommandEntry& entry : kCommands) {
    if (!named(entry)) continue;
    // The separator goes before a word, and the last word gets `last` in place of a comma. With
    // three printing commands, i = 1 gives ", series" and i = 2 gives " or test-pattern", because
    // 2 + 1 equals the count.
    if (i > 0) words += i + 1 == count ? " " + std::string(last) + " " : ", ";
    words += entry.word;
    ++i;
  }
  return words;
}

// An option as it was met: its entry in the table, how it was typed, its value.
struct OptionUse {
  // Points into the constant kOptions table, so it stays valid however the uses are moved or
  // copied. `typed` holds the option without its value, such as "--name" or "-p", for the messages
  // to quote the form the user chose.
  const OptionEntry* entry;
  std::string typed;
  std::string value;
};

std::string Quoted(std::string_view text) { return "'" + ShowText(text) + "'"; }

// Both the help and the refusals get their ranges from here, so kPassesRange reads "1 to 100" in
// either place.
std::string RangeText(NumberRange range) {
  return std::to_string(range.least) + " to " + std::to_string(range.most);
}

// Words laid out in lines of the help's width, each after `indent` spaces.
std::string Wrapped(std::string_view words, std::size_t indent) {
  // Counts the indent too: after 27 spaces, 52 columns are left for words.
  constexpr std::size_t kWidth = 79;
  std::string text;
  std::string line(indent, ' ');
  while (!words.empty()) {
    const std::size_t space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    // The last word has no space after it, and npos + 1 would wrap round to 0, remove nothing and
    // keep the loop running for ever; so the rest is removed whole in that case.
    words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
    // A line that holds nothing but its indent takes the word whatever its length, so a very long
    // word overruns the width instead of being split. A line of 70 characters still takes a word
    // of 8, as 70 + 1 + 8 is 79; a word of 9 starts a new line.
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      line.assign(indent, ' ');
    }
    line += (line.size() > indent ? " " : "") + std::string(word);
  }
  return text + line + "\n";
}

// Ranges and the defaults for --max-labels and --wait come from the constants the parser uses, so
// they follow a change by themselves. Other defaults, such as 1 for --copies and 0 for --skip, are
// written out and must be changed together with CommandLine. The parts from Wrapped end in their
// own line break, so the literal after one starts a new line.
std::string HelpText() {
  const std::string name_max = std::to_string(kMaxLabelName);
  return "Usage: stripewright\n"
         "  or:  stripewright print [--name NAME] [--copies N] [OPTION]... [FILE|-]\n"
         "  or:  stripewright print --csv FILE|- [--column N|HEADER] [OPTION]...\n"
         "  or:  stripewright series [--name NAME] [--format FORMAT] [OPTION]... FROM TO\n"
         "  or:  stripewright test-pattern [--passes N] [OPTION]...\n"
         "  or:  stripewright profiles\n"
         "  or:  stripewright serve [OPTION]...\n"
         "Print barcode labels (Code 39 unless --symbology or a profile says another)\n"
         "on label printers: Epson-compatible 9-pin and 24-pin dot-matrix printers\n"
         "and ZPL and TSPL thermal label printers.\n"
         "With no arguments, run the full-screen program.\n"
         "\n"
         "Commands:\n"
         "  print          one label for each non-empty line of FILE, or of standard\n"
         "                   input when FILE is - or not given\n"
         "  series         one label for every number from FROM up to TO; FROM and TO\n"
         "                   are read as numbers, so 007 prints as 7: --format keeps\n"
         "                   zeros and a prefix\n"
         "  test-pattern   the alignment pattern, to line the label stock up\n"
         "  profiles       list the printer profiles of printers.conf\n"
         "  serve          the print server: a web page and a JSON API over HTTP\n"
         "                   (its options: stripewright serve --help)\n"
         "\n"
         "Options:\n"
         "      --name NAME        the name on top of every label (print, series; at\n"
         "                           most " +
         name_max +
         " characters from space to '~')\n"
         "      --copies N         print each label N times in a row (print; " +
         RangeText(kCopiesRange) +
         ",\n"
         "                           default 1)\n"
         "      --passes N         print the pattern N times (test-pattern; " +
         RangeText(kPassesRange) +
         ",\n"
         "                           default 1)\n"
         "      --max-labels N     refuse a list or series of more than N labels\n"
         "                           (print, series; " +
         RangeText(kMaxLabelsRange) + ", default " + std::to_string(kDefaultMaxLabels) +
         ")\n"
         "      --csv FILE         print one label for each row of a delimited file\n"
         "                           (CSV; - for standard input)\n"
         "      --delimiter C      the character between fields (with --csv; default ,)\n"
         "      --tab              fields are separated by tabs (with --csv)\n"
         "      --header           the first row names the columns (with --csv)\n"
         "      --column N|HEADER  the field that is the barcode text, by number from 1\n"
         "                           or by its header name (with --csv; default 1)\n"
         "      --copies-column N|HEADER\n"
         "                         the field that says how many copies of each row's\n"
         "                           label to print (with --csv; " +
         RangeText(kCopiesRange) +
         ")\n"
         "      --format FORMAT    write each number of a series by FORMAT, with one %d,\n"
         "                           or %0Nd to keep N digits with zeros in front\n"
         "                           ('MCN %04d'; %% is a percent sign); FROM and TO\n"
         "                           are whole numbers\n"
         "      --step N           count the series in steps of N, negative to count\n"
         "                           down from FROM to a lower TO (default 1)\n"
         "      --symbology NAME   the symbol every label carries (print, series):\n"
         "                           " + SymbologyNames() + "; default code39\n"
         "      --check-digit none|visible|hidden\n"
         "                         add the modulo-43 check character to every symbol,\n"
         "                           shown under the bars or not; none leaves out the\n"
         "                           one a profile adds (Code 39; print, series)\n"
         "      --full-ascii       carry every ASCII character in full-ASCII Code 39\n"
         "                           (small letters stay small; print, series)\n"
         "      --no-full-ascii    plain Code 39 for this run, whatever the profile\n"
         "                           says (print, series)\n"
         "      --density normal|double\n"
         "                         double strikes the bars twice, in one direction,\n"
         "                           and the text in double-strike, for a worn\n"
         "                           ribbon (dot-matrix printers; print, series)\n"
         "      --qr-level L|M|Q|H how much of a QR code may be lost and still read:\n"
         "                           about 7, 15, 25 or 30 per cent (default M; print,\n"
         "                           series)\n"
         "  -p, --printer TARGET   where the labels go: a printer device, a capture file,\n" +
         Wrapped(TargetForms() + ", or - for standard output", 27) +
         "                           (default: the profile's target, STRIPEWRIGHT_PRINTER\n"
         "                           over the default profile's, else /dev/lp0)\n"
         "      --wait SECONDS     how long to wait for a printer that is not ready\n"
         "                           (" +
         RangeText(kWaitRange) + ", default " + std::to_string(kDefaultWaitSeconds) +
         ")\n"
         "      --skip N           leave out the first N labels, to resume a run\n"
         "                           (" +
         RangeText(kSkipRange) +
         ", default 0)\n"
         "      --count N          print at most N labels after those left out, to\n"
         "                           print only those a run names again\n"
         "                           (" +
         RangeText(kCountRange) +
         ")\n"
         "      --pins 9|24        the printer's kind, 9-pin or 24-pin (default: the\n"
         "                           profile's kind, STRIPEWRIGHT_PINS over the default\n"
         "                           profile's, else 9)\n"
         "      --kind KIND        the printer's kind, a dot-matrix one as --pins or a\n"
         "                           thermal label printer speaking ZPL, EPL2 or\n"
         "                           TSPL:\n" +
         Wrapped(PrinterKindNames(), 27) +
         "  -P, --profile NAME     the printer profile of printers.conf to use, also for\n"
         "                           the full-screen program (default:\n"
         "                           STRIPEWRIGHT_PROFILE, else the file's default)\n"
         "      --stock 'W x P'    the label's width and pitch, such as '4in x 1.5in'\n"
         "                           or '101.6mm x 38.1mm' (default 3.5in x 1in)\n"
         "      --across N         labels side by side in a row (1 to 4, default 1)\n"
         "      --column-pitch L   from one label's left edge to the next one's\n"
         "      --left L, --top L  move every label right or down by L\n"
         "  -h, --help             show this help and exit\n"
         "      --version          show the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0    every label was handed to the printer\n"
         "  1    the printer was not ready within --wait\n"
         "  2    bad usage or a bad list; nothing was printed\n"
         "  130  stopped by Ctrl-C (143: SIGTERM, 129: SIGHUP, 131: SIGQUIT), after the\n"
         "         label being printed\n"
         "\n"
         "See stripewright(1) for the list format and the full-screen program.\n";
}

// Leaves the exit status at 0, as help, the version and the profile list need; UsageError and
// Refused set theirs afterwards.
CommandLine Text(Command command, std::string text) {
  CommandLine line;
  line.command = command;
  line.text = std::move(text);
  return line;
}

// For a mistake in how the program was called: the message is followed by a pointer to --help.
// Refused gives the same command and exit status without that pointer, for faults the help would
// not explain.
CommandLine UsageError(std::string_view message) {
  CommandLine line = Text(Command::kUsageError, std::string(kProgram) + ": " + std::string(message) +
                                                    "\nTry 'stripewright --help' for more information.\n");
  line.exit_status = kExitUsage;
  return line;
}

// True for an argument that is an option: it starts with "-", is not "-"
// alone and is not a number such as -5 or -.5.
bool LooksLikeOption(std::string_view argument) {
  // "-" and the empty string are words. "--" passes this test and counts as an option, so the
  // caller has to look for it before any lookup.
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char second = argument[1];
  // The second character alone decides, so "-5x" is a word as well, and whoever reads the word has
  // to refuse it. This also means that no short option may be a digit or a dot.
  return !((second >= '0' && second <= '9') || second == '.');
}

// Takes the name without its dashes and matches it whole, so "--cop" does not stand for --copies.
// Null means unknown, and ParseCommandLine refuses it before anything reads the entry.
const OptionEntry* FindLong(std::string_view name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.long_name == name) return &entry;
  }
  return nullptr;
}

const OptionEntry* FindShort(char name) {
  for (const OptionEntry& entry : kOptions) {
    // Rows without a short form hold 0, and the first test keeps a zero character from matching
    // them.
    if (entry.short_name != 0 && entry.short_name == name) return &entry;
  }
  return nullptr;
}

// A whole number of decimal digits within `range`.
std::optional<std::uint64_t> WholeNumber(std::string_view text, NumberRange range) {
  // Without this test an empty text would pass the loop untouched and count as 0, which --wait and
  // --skip accept.
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(digit - '0');
    // Tests whether value * 10 + d would pass the upper end before computing it, so nothing
    // overflows; checking d first keeps the subtraction from wrapping below zero. For a most of
    // 100 and the text "101", value is 10 and d is 1: (100 - 1) / 10 is 9, and 10 > 9 refuses it.
    // For "100", d is 0, 10 > 10 is false, and 100 is taken.
    if (d > range.most || value > (range.most - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  // The lower end can be judged only after the last digit, since the value grows on the way.
  // Leading zeros do no harm: "007" is 7.
  if (value < range.least) return std::nullopt;
  return value;
}

// A refusal that is no fault of the arguments: one line, kExitUsage.
CommandLine Refused(std::string_view message) {
  CommandLine line = Text(Command::kUsageError, std::string(kProgram) + ": " + std::string(message) + "\n");
  line.exit_status = kExitUsage;
  return line;
}

// The run's printer as the one rule resolves it (the last -P, --printer
// and --pins or --kind count), the base of `line`; returns the fault.
std::string TakeSetup(const std::vector<OptionUse>& uses, const PrinterProfiles& profiles,
                      const SetupVariables& variables, CommandLine& line) {
  // Collects what the resolver needs from the command line. Later uses overwrite earlier ones,
  // which is how the last one counts.
  SetupOptions options;
  for (const OptionUse& use : uses) {
    if (use.entry->option == Option::kProfile) options.profile = use.value;
    if (use.entry->option == Option::kPrinter) {
      options.printer = use.value;
      options.printer_typed = use.typed;
    }
    // Tells the resolver just that a kind was typed; TakeOption reads the value itself later and
    // writes it over the resolved label.
    if (use.entry->option == Option::kPins || use.entry->option == Option::kKind) options.kind_given = true;
  }
  RunSetup run = ResolveRunSetup(profiles, variables, options);
  // Stored before the early return because the caller needs it in that very case: a variable's
  // fault is held back until the options have been read, while other faults refuse the run at
  // once.
  line.variable_fault = run.variable_fault;
  if (!run.fault.empty()) return run.fault;
  line.profile = run.profile;
  // Replaces the label as a whole, so this has to run before TakeOption writes single settings
  // into it. On a fault the label and target keep the defaults of CommandLine.
  line.label = run.setup;
  line.target = std::move(run.target);
  line.target_source = run.target_source;
  return {};
}

// Gives an option's value to `line`; returns the fault, empty when taken.
std::string TakeOption(const OptionUse& use, CommandLine& line) {
  const std::string& value = use.value;
  if (IsSetting(use.entry->option)) {
    // The long name doubles as the setting's key, and the fault text comes back ready to show,
    // with the option named as it was typed.
    return ReadSetting(*FindSetting(use.entry->long_name), use.typed, value, line.label);
  }
  // Writes to `into` only when the number is within the range, so a refused value leaves the
  // default in place.
  const auto number = [&](NumberRange range, std::uint64_t& into) -> std::string {
    const std::optional<std::uint64_t> n = WholeNumber(value, range);
    if (!n) return use.typed + " takes a whole number from " + RangeText(range) + ", not " + Quoted(value);
    into = *n;
    return {};
  };
  switch (use.entry->option) {
    case Option::kName: {
      const std::string fault = CheckLabelName(value);
      if (!fault.empty()) return use.typed + ": " + fault;
      line.name = value;
      return {};
    }
    case Option::kCopies: return number(kCopiesRange, line.copies);
    case Option::kPasses: return number(kPassesRange, line.passes);
    case Option::kMaxLabels: return number(kMaxLabelsRange, line.max_labels);
    case Option::kWait: return number(kWaitRange, line.wait_seconds);
    case Option::kSkip: return number(kSkipRange, line.skip);
    case Option::kCount: {
      // Read into a local first because line.count is optional: it has to stay empty without
      // --count, which means no limit, and it gets a value only once the number is accepted.
      std::uint64_t count = 0;
      if (std::string fault = number(kCountRange, count); !fault.empty()) return fault;
      line.count = count;
      return {};
    }
    case Option::kPrinter:
      if (value.empty()) return use.typed + " needs a TARGET";
      // Read once, with the rest of the setup; a target it refuses is
      // this option's fault.
      if (const auto* refused = std::get_if<RefusedTarget>(&line.target);
          refused != nullptr && line.target_source == TargetSource::kOption)
        return use.typed + ": " + refused->reason;
      line.printer = value;
      return {};
    case Option::kPins: {
      const std::optional<PrinterKind> pins = PinsKind(value);
      // Goes into the same field that the printer's kind is read from in the later checks, so
      // those judge --pins 24 just as they judge a kind from a profile.
      if (!pins) return use.typed + " takes 9 or 24, not " + Quoted(value);
      line.label.kind = *pins;
      return {};
    }
    case Option::kCsv:
      if (value.empty()) return use.typed + " needs a FILE, or - for standard input";
      // Fills the same `list` field a FILE argument would, and the flag lets TakeArguments refuse
      // a FILE given besides it.
      line.csv_list = true;
      line.list = value;
      return {};
    case Option::kDelimiter:
      // The size is counted in bytes, so a character that UTF-8 writes in several bytes is
      // refused. A quote or a line end has its own meaning in delimited files and could not
      // separate fields as well.
      if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n") {
        return use.typed + " takes one character other than a quote or a line end, not " + Quoted(value);
      }
      line.csv.delimiter = value[0];
      return {};
    // Shares its field with --delimiter, so the later of the two counts.
    case Option::kTab: line.csv.delimiter = '\t'; return {};
    case Option::kHeader: line.csv.header = true; return {};
    case Option::kColumn:
    case Option::kCopiesColumn: {
      const std::optional<CsvColumn> column = ReadCsvColumn(value);
      if (!column) return use.typed + " takes a column number from 1 or a header name, not " + Quoted(value);
      // A column number of 0 marks a column given by header name. Such a name can be found only if
      // the first row holds the names, so --column price turns the header on even without
      // --header, while --column 2 leaves it as it was. The line below picks the field to fill,
      // and `copies` comes into being only for --copies-column.
      if (column->number == 0) line.csv.header = true;
      (use.entry->option == Option::kColumn ? line.csv.text : line.csv.copies.emplace()) = *column;
      return {};
    }
    case Option::kFormat: {
      std::string fault;
      // Run here only to check the format, so that a bad one is refused before anything prints;
      // the text itself is kept for the series to use.
      if (!ReadSeriesFormat(value, fault)) return use.typed + ": " + fault;
      line.series_format = value;
      return {};
    }
    case Option::kStep: {
      const std::optional<std::int64_t> step = ReadWholeNumber(value);
      // A step of 0 would never get from FROM to TO. Negative steps are accepted, as a series may
      // count down.
      if (!step || *step == 0) return use.typed + " takes a whole number other than 0, not " + Quoted(value);
      line.step = *step;
      return {};
    }
    case Option::kFullAscii:
    case Option::kNoFullAscii:
      // Two flags without values become "yes" and "no" for one setting, so the later one counts,
      // and --no-full-ascii can undo what a profile turned on.
      return ReadSetting(*FindSetting("full-ascii"), use.typed, use.entry->option == Option::kFullAscii ? "yes" : "no",
                         line.label);
    // The option's name differs from the setting's key, "print-density", so the general lookup by
    // long name above cannot serve it.
    case Option::kDensity: return ReadSetting(*FindSetting("print-density"), use.typed, value, line.label);
    case Option::kProfile: return {};  // chosen before the other options
    case Option::kKind:
    case Option::kStock:
    case Option::kAcross:
    case Option::kColumnPitch:
    case Option::kLeft:
    case Option::kTop:
    case Option::kCheckDigit:
    case Option::kSymbology:
    case Option::kQrLevel: return {};  // read above, by the table
    case Option::kHelp:
    // Not reached from ParseCommandLine, which answers both as soon as it meets them. The switch
    // has no default, so a compiler that warns of unhandled enumerators points out a new option
    // that is missing here.
    case Option::kVersion: break;
  }
  return {};
}

// The setting an option gives a value of that one symbology's options
// leave unset, if any: --full-ascii and --check-digit visible, not
// --no-full-ascii or --check-digit none. --qr-level has no value that says
// nothing: any level names QR.
const Setting* SymbologyOptionSet(const OptionUse& use) {
  // Handled first because the comparison with an unset value below does not suit it: --qr-level
  // counts as set whatever its level.
  if (use.entry->option == Option::kQrLevel) return FindSetting("qr-level");
  const bool full_ascii = use.entry->option == Option::kFullAscii;
  if (!full_ascii && use.entry->option != Option::kCheckDigit) return nullptr;
  const Setting* setting = FindSetting(full_ascii ? "full-ascii" : "check-digit");
  // A null result tells the caller that there is nothing to check. --no-full-ascii gives "no",
  // which equals the unset value, so it may stand beside any symbology; --full-ascii gives "yes"
  // and is checked against the label's.
  return (full_ascii ? "yes" : std::string_view(use.value)) == setting->unset ? nullptr : setting;
}

// What the options say together that none says alone.
std::string CheckOptionsTogether(const std::vector<OptionUse>& uses, const CommandLine& line) {
  // Runs after the last TakeOption, when the symbology, the kind and csv_list are final. The order
  // of typing therefore does not matter: --header before --csv is as good as after it.
  const OptionUse* copies = nullptr;
  const OptionUse* copies_column = nullptr;
  for (const OptionUse& use : uses) {
    if (const Setting* setting = SymbologyOptionSet(use)) {
      if (std::string fault = CheckSettingSymbology(*setting, use.typed, line.label); !fault.empty()) return fault;
    }
    if (ReadsCsv(use.entry->option) && !line.csv_list) return use.typed + " is for a list read with --csv";
    if (use.entry->option == Option::kCopies) copies = &use;
    if (use.entry->option == Option::kCopiesColumn) copies_column = &use;
  }
  // Either option may come first, so the pair can be judged only once the loop has seen them all.
  if (copies != nullptr && copies_column != nullptr) {
    return copies->typed + " and " + copies_column->typed + " cannot be given together";
  }
  // A thermal printer strikes nothing: a density for it is a mistake.
  for (const OptionUse& use : uses) {
    if (use.entry->option == Option::kDensity && LanguageFor(line.label.kind).PlacesOwnRows()) {
      return use.typed + " is for a dot-matrix printer, and the kind is " + std::string(NameOf(line.label.kind));
    }
  }
  return {};
}

// The arguments a command takes, put into `line`; returns the fault.
std::string TakeArguments(std::string_view command, const std::vector<std::string>& words,
                          CommandLine& line) {
  // words[0] is the command itself, so the caller must pass at least one word; an empty list would
  // make this wrap round.
  const std::size_t given = words.size() - 1;
  const auto one_too_many = [&](std::size_t allowed, std::string_view what) {
    // words[allowed + 1] is the first surplus argument, and it exists only when more than
    // `allowed` were given, which the callers test first. For "series 1 5 9", given is 3, allowed
    // is 2, and words[3] is "9".
    return std::string(command) + " takes " + std::string(what) + "; " + Quoted(words[allowed + 1]) +
           " is one too many";
  };
  switch (line.command) {
    case Command::kPrint:
      if (line.csv_list && given > 0) return one_too_many(0, "its FILE from --csv");
      if (given > 1) return one_too_many(1, "at most one FILE");
      // Without a FILE the list keeps its earlier value: "-" by default, or the path from --csv.
      if (given == 1) line.list = words[1];
      return {};
    case Command::kSeries:
      if (given < 2) return "series needs FROM and TO";
      if (given > 2) return one_too_many(2, "only FROM and TO");
      // Kept as typed and not judged here: words such as "-5" arrive because LooksLikeOption lets
      // them through.
      line.from = words[1];
      line.to = words[2];
      return {};
    case Command::kTestPattern:
      if (given > 0) return one_too_many(0, "no arguments");
      return {};
    default: return {};
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const char* pins_setting) {
  // Starts with a default PrinterProfiles and names just the one variable; the other members of
  // SetupVariables keep their defaults.
  return ParseCommandLine(arguments, PrinterProfiles{}, SetupVariables{.pins = pins_setting});
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const char* pins_setting,
                             const PrinterProfiles& profiles, const char* profile_setting) {
  return ParseCommandLine(arguments, profiles, SetupVariables{.pins = pins_setting, .profile = profile_setting});
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const PrinterProfiles& profiles,
                             const SetupVariables& variables) {
  if (!arguments.empty()) {
    for (const CommandEntry& entry : kCommands) {
      // Comes before any sorting, so that "serve --help" reaches the server's own options and is
      // not answered with the help of this program. It applies only when the word is the very
      // first argument.
      if (!entry.own_arguments || entry.word != arguments[0]) continue;
      CommandLine line;
      line.command = entry.command;
      line.arguments.assign(arguments.begin() + 1, arguments.end());
      return line;
    }
  }

  // Sort the arguments into options and words (the command, then its
  // arguments); --help and --version answer at once.
  std::vector<OptionUse> uses;
  std::vector<std::string> words;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" even "--name" is a word, which is how a file whose name starts with a dash can be
    // given.
    if (options_ended || !LooksLikeOption(argument)) {
      words.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    OptionUse use{nullptr, {}, {}};
    std::optional<std::string> attached;
    if (argument.starts_with("--")) {
      // The first "=" splits, so --format=a=b has the value "a=b". Without one, `equals` is npos
      // and the whole argument is the name. "--name=" attaches an empty value, which is not the
      // same as having none.
      const std::size_t equals = argument.find('=');
      use.typed = argument.substr(0, equals);
      use.entry = FindLong(std::string_view(use.typed).substr(2));
      if (equals != std::string::npos) attached = argument.substr(equals + 1);
    } else {
      // Whatever follows the letter is its value, so short options cannot be bundled: "-hp" is
      // refused because -h takes no value.
      use.typed = argument.substr(0, 2);
      use.entry = FindShort(argument[1]);
      if (argument.size() > 2) attached = argument.substr(2);
    }
    if (use.entry == nullptr) return UsageError("unknown option " + Quoted(use.typed));
    if (!use.entry->takes_value && attached) return UsageError(use.typed + " takes no value");
    if (use.entry->takes_value) {
      if (attached) {
        use.value = *attached;
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, which lets "--step -5" and "-p -"
        // work. A "--" in this place is a value too and does not end the options. Advancing i
        // keeps the value from being read again as an argument of its own.
        use.value = arguments[++i];
      } else {
        return UsageError(use.typed + " needs a value");
      }
    }
    // Returns before the profiles, the command or any collected value is examined, so help still
    // appears when printers.conf has a fault. Arguments before it must already have passed: an
    // unknown option typed earlier is refused first.
    if (use.entry->option == Option::kHelp) return Text(Command::kHelp, HelpText());
    if (use.entry->option == Option::kVersion) {
      return Text(Command::kVersion, std::string(kProgram) + " " STRIPEWRIGHT_VERSION "\n");
    }
    uses.push_back(std::move(use));
  }

  if (words.empty()) {
    // The full-screen program takes a profile and nothing else; it reads
    // STRIPEWRIGHT_PINS itself.
    const bool full_screen =
        (arguments.empty() || !uses.empty()) && std::all_of(uses.begin(), uses.end(), [](const OptionUse& use) {
          return use.entry->commands.Has(Command::kFullScreen);
        });
    if (!full_screen) return UsageError("a command is needed: " + CommandWords(Listed::kPrinting, "or"));
    CommandLine line;
    const std::string fault = TakeSetup(uses, profiles, variables, line);
    if (!fault.empty()) return Refused(fault);
    return line;
  }
  const CommandEntry* command = nullptr;
  for (const CommandEntry& entry : kCommands) {
    // Compared with the first word, not the first argument, so options may stand before the
    // command.
    if (entry.word == words[0]) command = &entry;
  }
  if (command == nullptr) {
    return UsageError("unknown command " + Quoted(words[0]) +
                      "; the commands are " + CommandWords(Listed::kEvery, "and"));
  }

  CommandLine line;
  for (const OptionUse& use : uses) {
    // Checked before the setup is resolved and before any value is read, so "print --step x" is
    // told that print takes no --step, not that x is no number.
    if (!use.entry->commands.Has(command->command)) {
      return UsageError(std::string(command->word) + " takes no " + use.typed + " option");
    }
  }
  if (command->command == Command::kProfiles) {
    if (words.size() > 1) return UsageError("profiles takes no arguments; " + Quoted(words[1]) + " is one too many");
    // The listing leaves here, before TakeSetup, so a profile name that finds nothing does not
    // stop the user from seeing which profiles there are. A fault in the profiles themselves still
    // refuses it.
    if (!profiles.fault.empty()) return Refused(profiles.fault);
    line = Text(Command::kProfiles, ProfileListing(profiles, variables));
    return line;
  }
  // Has to precede the loop over the options, as it overwrites the label and target that they
  // build on.
  const std::string profile_fault = TakeSetup(uses, profiles, variables, line);
  // A bad variable is refused as a bad option is, once the options are read.
  if (!profile_fault.empty() && !line.variable_fault) return Refused(profile_fault);
  line.command = command->command;

  bool stock_given = false;
  for (const OptionUse& use : uses) {
    // Stops at the first bad value in typed order, so one fault is reported at a time.
    const std::string fault = TakeOption(use, line);
    if (!fault.empty()) return UsageError(fault);
    stock_given = stock_given || SetsStock(use.entry->option);
  }
  std::string fault = CheckOptionsTogether(uses, line);
  // Comes after the check above, which needs the label just as the profile and the options left
  // it.
  UnsetOtherSymbologies(line.label);
  if (fault.empty()) fault = TakeArguments(command->word, words, line);
  // The first fault found wins: a clash of options, then the command's arguments, then a bad
  // variable held back from TakeSetup. With a bad STRIPEWRIGHT_PINS, "series 1" is told that it
  // needs FROM and TO.
  if (fault.empty()) fault = profile_fault;
  if (!fault.empty()) return UsageError(fault);
  // A variable that names no printer is a mistake no wait mends.
  if (const auto* refused = std::get_if<RefusedTarget>(&line.target);
      refused != nullptr && line.target_source != TargetSource::kOption) {
    // A target refused from --printer has already ended the run in TakeOption, so what is left
    // came from a profile or from the variable, and the message names which.
    return Refused((line.target_source == TargetSource::kProfile ? "profile " + line.profile
                                                                 : std::string("STRIPEWRIGHT_PRINTER")) +
                   " names no printer: " + refused->reason);
  }

  // A profile's darker print under a --kind that is thermal.
  if (line.label.print_density != PrintDensity::kNormal && LanguageFor(line.label.kind).PlacesOwnRows()) {
    // A --density typed for such a printer was refused in CheckOptionsTogether, so a density that
    // gets this far is the profile's, and the message can name it.
    return Refused("profile " + line.profile + " gives print-density double, a dot-matrix printer's setting, and " +
                   "the kind is " + std::string(NameOf(line.label.kind)));
  }

  // A profile's media setting the kind given here does not take (the
  // media settings come from profiles only).
  const std::string media_fault = LanguageFor(line.label.kind).MediaFault(line.label.zpl_media);
  if (!media_fault.empty()) return Refused("profile " + line.profile + ": " + media_fault);

  // Left until the end because width, pitch, columns and offsets may come partly from a profile
  // and partly from options; only the finished combination can be judged.
  const std::string stock_fault = CheckStockFits(line.label);
  if (!stock_fault.empty()) {
    // One stock option is enough to make this a usage error, even if the rest of the stock is the
    // profile's. Without any, the message names the profile, or nothing when no profile is in use.
    if (stock_given) return UsageError("the stock cannot be printed: " + stock_fault);
    return Refused((line.profile.empty() ? "" : "profile " + line.profile + ": ") + stock_fault);
  }
  return line;
}

}  // namespace sw
