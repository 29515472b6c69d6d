// The command line over the printer profiles: the chosen profile is the
// base, STRIPEWRIGHT_PINS and the options lie over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "profiles/profile_choice.h"
#include "label/stock_lengths.h"

namespace sw {
namespace {

using Args = std::vector<std::string>;
// Lengths are whole nanometres, so the fractions below come out exact: an inch is 25,400,000 nm, 3
// * kInch / 2 is 38,100,000 and kInch / 8 is 3,175,000. The multiplication has to come first,
// since 3 / 2 * kInch would give one inch.
constexpr std::int64_t kInch = kNanometresPerInch;

const ProfileFiles kFiles{"/home/u/.config/stripewright/printers.conf", "/etc/stripewright/printers.conf"};

// Takes the text as the user's file and puts an empty IniFile in the other file's place, so the
// profiles are just those a test writes out.
PrinterProfiles Profiles(const char* user) { return ProfilesFromFiles(kFiles, ReadIniText(user), IniFile{}); }

// Read when first asked for: reading checks the stock with the printer
// languages, which are not there before main.
const PrinterProfiles& Desk() {
  // Built once, on the first call, and shared by the tests afterwards, so the returned reference
  // stays good. The wide profile gives neither kind nor target: rows that choose it expect the
  // nine-pin kind and a default target.
  static const PrinterProfiles desk = Profiles(
      "default = dock\n"
      "[dock]\ntarget = cups:dock\nkind = 24-pin\nstock = 4in x 1.5in\n"
      "[wide]\nstock = 4in x 1in\nacross = 2\n");
  return desk;
}

TEST(CommandLineProfiles, TheProfileIsTheBaseAndVariablesAndOptionsLieOverIt) {
  struct Case {
    Args args;
    // For this and profile_variable, a null pointer is an unset variable and an empty string one
    // that is set to nothing. The rows expect both to leave the choice to the file.
    const char* pins;
    const char* profile_variable;
    std::string profile;
    PrinterKind kind;
    LabelStock stock;
  };
  // A field left out keeps its default. For across that is 1: the row that puts --across 1 over
  // the wide profile expects a stock that does not name across.
  const LabelStock dock{.width_nm = 4 * kInch, .pitch_nm = 3 * kInch / 2};
  const LabelStock wide{.width_nm = 4 * kInch, .pitch_nm = kInch, .across = 2};
  const Case cases[] = {
      // The file's default, unless a profile is named; -P beats the variable.
      {{"test-pattern"}, nullptr, nullptr, "dock", PrinterKind::kTwentyFourPin, dock},
      {{"test-pattern"}, nullptr, "wide", "wide", PrinterKind::kNinePin, wide},
      {{"test-pattern"}, nullptr, "", "dock", PrinterKind::kTwentyFourPin, dock},
      {{"test-pattern", "-P", "wide"}, nullptr, "dock", "wide", PrinterKind::kNinePin, wide},
      {{"test-pattern", "--profile=wide"}, nullptr, nullptr, "wide", PrinterKind::kNinePin, wide},
      // STRIPEWRIGHT_PINS over the profile's kind, --pins over both.
      {{"test-pattern"}, "9", nullptr, "dock", PrinterKind::kNinePin, dock},
      {{"test-pattern"}, "", nullptr, "dock", PrinterKind::kTwentyFourPin, dock},
      {{"test-pattern", "--pins", "24", "-Pwide"}, "9", nullptr, "wide", PrinterKind::kTwentyFourPin, wide},
      // The stock options over the profile's stock, each on its own.
      {{"print", "--stock", "3.5in x 25mm"}, nullptr, nullptr, "dock", PrinterKind::kTwentyFourPin,
       {.width_nm = 7 * kInch / 2, .pitch_nm = 25 * kNanometresPerMillimetre}},
      {{"series", "1", "2", "-P", "wide", "--across", "1", "--left", "1/8in", "--top", "2mm"}, nullptr, nullptr,
       "wide", PrinterKind::kNinePin,
       {.width_nm = 4 * kInch, .pitch_nm = kInch, .left_nm = kInch / 8, .top_nm = 2 * kNanometresPerMillimetre}},
      {{"print", "-P", "wide", "--column-pitch", "4in"}, nullptr, nullptr, "wide", PrinterKind::kNinePin,
       {.width_nm = 4 * kInch, .pitch_nm = kInch, .across = 2, .column_pitch_nm = 4 * kInch}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, c.pins, Desk(), c.profile_variable);
    ASSERT_NE(line.command, Command::kUsageError) << line.text;
    EXPECT_EQ(line.profile, c.profile) << c.args[0];
    EXPECT_EQ(line.label.kind, c.kind) << line.profile;
    EXPECT_EQ(line.label.stock, c.stock) << line.profile;
    // dock is the one profile here with a target, and no row names a printer by option, so the
    // source tells whether the profile's target was taken.
    EXPECT_EQ(line.target_source, c.profile == "dock" ? TargetSource::kProfile : TargetSource::kDefault);
  }
  // The Code 39 variant of a profile, and the options over it.
  const PrinterProfiles checked = Profiles("[checked]\ncheck-digit = visible\nfull-ascii = yes\n");
  EXPECT_EQ(ParseCommandLine({"print", "-P", "checked"}, nullptr, checked, nullptr).label.code39,
            (Code39Options{CheckDigit::kVisible, true}));
  EXPECT_EQ(ParseCommandLine({"print", "-P", "checked", "--check-digit", "none"}, nullptr, checked, nullptr)
                .label.code39.check_digit,
            CheckDigit::kNone);
  // Both settings are turned back off, which must equal the untouched default. --no-full-ascii is
  // needed for that, since leaving --full-ascii out would keep the profile's yes.
  EXPECT_EQ(ParseCommandLine({"series", "1", "2", "-P", "checked", "--no-full-ascii", "--check-digit", "none"}, nullptr,
                             checked, nullptr)
                .label.code39,
            Code39Options{});
  // The stock options without any file.
  const CommandLine plain = ParseCommandLine({"test-pattern", "--stock", "4in x 1.5in"}, nullptr);
  // 4in x 1.5in read from an option gives the same nanometres, 101,600,000 by 38,100,000, as the
  // dock profile's stock.
  EXPECT_EQ(plain.label.stock, dock);
  EXPECT_EQ(plain.profile, "");
}

// The faults report's desk: a variable from before profiles sends a named
// thermal profile's labels nowhere else, and cannot turn its default
// profile into a dot-matrix printer.
TEST(CommandLineProfiles, AVariableLeftOverChangesNoNamedProfile) {
  const PrinterProfiles desk = Profiles("default = thermal\n[thermal]\ntarget = /tmp/zpl.prn\nkind = zpl-203\n");
  const CommandLine named =
      ParseCommandLine({"print", "-P", "thermal"}, desk, {.printer = "/tmp/a.prn", .pins = "9"});
  EXPECT_EQ(named.target, PrinterTarget(CaptureFileTarget{"/tmp/zpl.prn"}));
  EXPECT_EQ(named.label.kind, PrinterKind::kZpl203);
  // Reached by default, the same profile no longer overrides the variable: 9 pins cannot go with
  // zpl-203, and the line is refused instead of changing the kind.
  const CommandLine by_default = ParseCommandLine({"print"}, desk, {.pins = "9"});
  EXPECT_EQ(by_default.exit_status, kExitUsage);
  EXPECT_NE(by_default.text.find("the default profile thermal is a zpl-203 printer"), std::string::npos);
  // The printer variable does still redirect a default profile: /tmp/a.prn replaces the profile's
  // /tmp/zpl.prn.
  EXPECT_EQ(ParseCommandLine({"print"}, desk, {.printer = "/tmp/a.prn"}).target,
            PrinterTarget(CaptureFileTarget{"/tmp/a.prn"}));
}

TEST(CommandLineProfiles, AProfileAloneStartsTheFullScreenProgram) {
  // With -P as the sole option no command is needed, whereas --printer without a command is
  // refused.
  const CommandLine named = ParseCommandLine({"-P", "wide"}, nullptr, Desk(), nullptr);
  EXPECT_EQ(named.command, Command::kFullScreen);
  EXPECT_EQ(named.profile, "wide");
  EXPECT_EQ(named.label.stock.across, 2);
  const CommandLine by_default = ParseCommandLine({}, nullptr, Desk(), nullptr);
  EXPECT_EQ(by_default.command, Command::kFullScreen);
  EXPECT_EQ(by_default.profile, "dock");
  EXPECT_EQ(by_default.target_source, TargetSource::kProfile);
  // The full-screen program takes no other option.
  EXPECT_EQ(ParseCommandLine({"-P", "wide", "--pins", "24"}, nullptr, Desk(), nullptr).command,
            Command::kUsageError);
}

TEST(CommandLineProfiles, FaultsAreOneLineWithStatusTwo) {
  const PrinterProfiles bad = Profiles("[dock]\nacross = 5\n");
  // No fault by itself: with no kind given the printer is a dot-matrix one, where double density
  // fits. The fault arises when --kind zpl-203 is laid over it.
  const PrinterProfiles worn = Profiles("[worn]\nprint-density = double\n");
  const PrinterProfiles ribbon = Profiles("[ribbon]\nkind = zpl-203\nmethod = transfer\n");
  const std::string file_fault = "stripewright: " + kFiles.user + ":2: across takes 1 to 4, not '5'\n";
  struct Case {
    Args args;
    // A reference, so the profiles must outlive the table: Desk() returns a static, and the others
    // are locals declared above it.
    const PrinterProfiles& profiles;
    std::string text;
  };
  const std::string try_help = "\nTry 'stripewright --help' for more information.\n";
  // The carriage row in numbers: wide labels are 4 in across with no column pitch given, so 3 of
  // them reach 3 x 4 = 12 in, past the 8. Two reach exactly 8 in, which the first test accepts.
  const Case cases[] = {
      {{}, bad, file_fault},
      {{"print"}, bad, file_fault},
      {{"profiles"}, bad, file_fault},
      {{"test-pattern", "-P", "attic"}, Desk(),
       "stripewright: --profile names no profile 'attic'; the profiles are dock, wide\n"},
      {{"-P", "attic"}, Desk(), "stripewright: --profile names no profile 'attic'; the profiles are dock, wide\n"},
      {{"profiles", "dock"}, Desk(), "stripewright: profiles takes no arguments; 'dock' is one too many" + try_help},
      {{"profiles", "-P", "dock"}, Desk(), "stripewright: profiles takes no -P option" + try_help},
      {{"print", "--stock", "4in"}, Desk(),
       "stripewright: --stock takes WIDTH x PITCH, such as 3.5in x 1in or 101.6mm x 38.1mm; not '4in'" + try_help},
      {{"print", "--across", "5"}, Desk(), "stripewright: --across takes 1 to 4, not '5'" + try_help},
      {{"print", "--top", "-1mm"}, Desk(),
       "stripewright: --top takes a length, a number and in or mm, such as 3.5in, 88.9mm or 15/16in; not '-1mm'" +
           try_help},
      {{"print", "-P", "wide", "--across", "3"}, Desk(),
       "stripewright: the stock cannot be printed: 3 labels across reach 12 in, past the 8 in carriage" + try_help},
      // A dot-matrix profile's darker print does not go to a thermal kind.
      {{"print", "-P", "worn", "--kind", "zpl-203"}, worn,
       "stripewright: profile worn gives print-density double, a dot-matrix printer's setting, and the kind is "
       "zpl-203\n"},
      // A ZPL profile's printing method under a TSPL kind.
      {{"print", "-P", "ribbon", "--kind", "tspl-300"}, ribbon,
       "stripewright: profile ribbon: method is not a setting of a tspl-300 printer (it is set at the printer)\n"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, nullptr, c.profiles, nullptr);
    EXPECT_EQ(line.command, Command::kUsageError);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.exit_status, kExitUsage);
  }
  // A bad file does not stand in the way of the help.
  EXPECT_EQ(ParseCommandLine({"--help"}, nullptr, bad, nullptr).command, Command::kHelp);
}

TEST(CommandLineProfiles, ProfilesListsThem) {
  // Neither the pins value nor the chosen profile wide reaches the listing: it equals
  // ProfileListing(Desk()), which is given just the profiles, and the star stays at dock, the
  // file's default.
  const CommandLine line = ParseCommandLine({"profiles"}, "24", Desk(), "wide");
  EXPECT_EQ(line.command, Command::kProfiles);
  EXPECT_EQ(line.text, ProfileListing(Desk()));
  EXPECT_NE(line.text.find("* dock "), std::string::npos);
}

}  // namespace
}  // namespace sw
