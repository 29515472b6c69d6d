/*
 * Checks how printer settings get from configuration text to the setup a run uses. Lengths are
 * read to whole nanometres, the user's and the machine's files are parsed and joined into one list
 * of profiles, and a profile is then chosen and overlaid by variables and options. Most tests hand
 * text straight to the parser through FromTexts, so the paths in kFiles serve as names in messages
 * and need not exist; one test writes real files in a temporary directory. Expected messages are
 * compared with their file and line, so moving a line within a test text changes what the test
 * must expect.
 */
#include "profiles/printer_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profiles/profile_choice.h"
#include "label/stock_lengths.h"
#include "known_names.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Lengths are whole nanometres. An inch is 25,400,000 of them and 1/64 inch is exactly 396,875, so
// the expected values below can be written as integer divisions that lose nothing.
constexpr std::int64_t kInch = kNanometresPerInch;
constexpr std::int64_t kMm = kNanometresPerMillimetre;

const ProfileFiles kFiles{"/home/u/.config/stripewright/printers.conf", "/etc/stripewright/printers.conf"};
// Copied from kFiles, so these two must stay below it: objects at namespace scope in one source
// file are initialised in the order they are written.
const std::string kUser = kFiles.user;
const std::string kMachine = kFiles.machine;

// A null text passes a default IniFile, which counts as a file that is not there; with both null,
// the listing reports that there is neither file. The texts go in as if read from kFiles, which is
// why faults and origins carry those paths.
PrinterProfiles FromTexts(const char* user, const char* machine = nullptr) {
  const IniFile none;
  return ProfilesFromFiles(kFiles, user != nullptr ? ReadIniText(user) : none,
                           machine != nullptr ? ReadIniText(machine) : none);
}

TEST(StockLengths, ReadsInchesMillimetresAndFractionsToTheNanometre) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> nm;
  };
  // A mixed number adds its parts, so 1-7/16in is (16 + 7)/16 = 23/16 inch, whether joined by a
  // dash or a space. The sixth decimal of a millimetre is one nanometre, so a seventh is refused
  // and not rounded, while 1/3in has no exact value and goes from 8,466,666.67 up to 8,466,667. A
  // bare number is refused because the unit is required. Zero is a length here; the keys that
  // cannot take it refuse it themselves, as stock does further down.
  const Case cases[] = {
      {"3.5in", 7 * kInch / 2},
      {"101.6mm", 4 * kInch},
      {"0.5 mm", kMm / 2},
      {"15/16in", 15 * kInch / 16},
      {"1-7/16in", 23 * kInch / 16},
      {"1 7/16 in", 23 * kInch / 16},
      {"1/64in", kInch / 64},
      {".25in", kInch / 4},
      {"25mm", 25 * kMm},
      {"0in", 0},
      {"1.000001mm", kMm + 1},
      {"1/3in", 8'466'667},  // rounded to the nearest nanometre
      // Not lengths.
      {"3.5", std::nullopt},
      {"in", std::nullopt},
      {"-1in", std::nullopt},
      {"1.in", std::nullopt},
      {"1.0000001mm", std::nullopt},  // seven places
      {"1/0in", std::nullopt},
      {"1-17/16in", std::nullopt},  // the fraction of a mixed number is below one
      {"3,5in", std::nullopt},
      {"2ft", std::nullopt},
      {"99999in", std::nullopt},  // beyond any stock
  };
  // Both sides are optionals, so a text that should be refused fails the check if it yields any
  // length, zero included.
  for (const Case& c : cases) EXPECT_EQ(ReadLength(c.text), c.nm) << c.text;

  // Width comes first and pitch second. The separator may be x, X or the multiplication sign, but
  // not a word, and both lengths must be there.
  const std::optional<StockSize> size = ReadStockSize("4in x 1-7/16in");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width_nm, 4 * kInch);
  EXPECT_EQ(size->pitch_nm, 23 * kInch / 16);
  EXPECT_TRUE(ReadStockSize("101.6mm X 38.1mm"));
  EXPECT_TRUE(ReadStockSize("4in \u00D7 1in"));
  EXPECT_FALSE(ReadStockSize("4in by 1in"));
  EXPECT_FALSE(ReadStockSize("4in x"));
}

// Inches win when their decimal form ends: 38,100,000 / 25,400,000 is 1.5. 25 mm is 125/127 inch,
// whose decimals never end, so it stays in millimetres and the text still reads back as the same
// length.
TEST(StockLengths, ShowsInchesWhenTheyAreExactElseMillimetres) {
  EXPECT_EQ(LengthText(7 * kInch / 2), "3.5in");
  EXPECT_EQ(LengthText(23 * kInch / 16), "1.4375in");
  EXPECT_EQ(LengthText(38'100'000), "1.5in");
  EXPECT_EQ(LengthText(25 * kMm), "25mm");
  EXPECT_EQ(LengthText(kMm + 1), "1.000001mm");
  EXPECT_EQ(LengthText(0), "0in");
}

TEST(PrinterProfiles, AFileGivesEveryKeyItsValue) {
  const PrinterProfiles profiles = FromTexts(
      "# the desk's printers\n"
      "default = dock\n"
      "\n"
      "[dock]\n"
      "target = socket://printer.example:9100\n"
      "kind = 24-pin\n"
      "stock = 101.6mm x 25mm\n"
      "  across = 2   ; indented and with a comment\n"
      "column-pitch = 4in\n"
      "carriage = 13.6in\n"
      "left = 1/8in\n"
      "top = 1mm\n"
      "check-digit = hidden\n"
      "full-ascii = yes\n"
      "[plain]\n");
  // Stops the test here if the text was refused, since a refused file gives no profiles and the
  // indexing below would run past the end of an empty list.
  ASSERT_EQ(profiles.fault, "");
  ASSERT_EQ(profiles.profiles.size(), 2u);
  const PrinterProfile& dock = profiles.profiles[0];
  EXPECT_EQ(dock.name, "dock");
  EXPECT_EQ(dock.file, kUser);
  // The line of the [dock] heading: the comment, the default and the blank line before it are
  // counted as well.
  EXPECT_EQ(dock.line, 4);
  EXPECT_EQ(dock.target, "socket://printer.example:9100");
  // Starts from the defaults and changes just the fields the text names, so comparing the whole
  // setup also shows that no other field was touched.
  LabelSetup expected;
  expected.kind = PrinterKind::kTwentyFourPin;
  // The two units may be mixed in one stock: 101.6mm is exactly 4 inches, while the pitch stays 25
  // mm. 13.6 inches is written 136/10 to keep the arithmetic in integers.
  expected.stock = {.width_nm = 4 * kInch,
                    .pitch_nm = 25 * kMm,
                    .across = 2,
                    .column_pitch_nm = 4 * kInch,
                    .carriage_nm = 136 * kInch / 10,
                    .left_nm = kInch / 8,
                    .top_nm = kMm};
  expected.code39 = {.check_digit = CheckDigit::kHidden, .full_ascii = true};
  EXPECT_EQ(dock.setup, expected);
  // A profile without keys has the program's defaults.
  EXPECT_EQ(profiles.profiles[1].name, "plain");
  EXPECT_EQ(profiles.profiles[1].setup, LabelSetup{});
  // A missing target stays unset in the profile instead of being filled with the default device
  // here. Resolving the run does that later, and gives /dev/lp0.
  EXPECT_EQ(profiles.profiles[1].target, std::nullopt);
  EXPECT_EQ(profiles.default_name, "dock");
  EXPECT_EQ(profiles.default_where, kUser + ":2");
}

TEST(PrinterProfiles, AThermalPrinterHasItsKindAndItsMediaSettings) {
  const PrinterProfiles profiles = FromTexts(
      "[shipping]\n"
      "kind = zpl-203\n"
      "stock = 4in x 6in\n"
      "media = gap\n"
      "method = transfer\n"
      "darkness = 8\n"
      "speed = 4\n"
      "[plain]\n"
      "kind = zpl-600\n");
  ASSERT_EQ(profiles.fault, "");
  ASSERT_EQ(profiles.profiles.size(), 2u);
  // The four media keys all land in zpl_media, apart from the kind, so a profile that gives none
  // of them can be compared with a default ZplMedia in one step.
  const LabelSetup& shipping = profiles.profiles[0].setup;
  EXPECT_EQ(shipping.kind, PrinterKind::kZpl203);
  EXPECT_EQ(shipping.zpl_media.tracking, ZplMedia::Tracking::kGap);
  EXPECT_EQ(shipping.zpl_media.method, ZplMedia::Method::kTransfer);
  EXPECT_EQ(shipping.zpl_media.darkness, 8);
  EXPECT_EQ(shipping.zpl_media.speed, 4);
  // What a profile leaves out stays as the printer has it.
  EXPECT_EQ(profiles.profiles[1].setup.kind, PrinterKind::kZpl600);
  EXPECT_EQ(profiles.profiles[1].setup.zpl_media, ZplMedia{});
}

TEST(PrinterProfiles, ABadFileIsRefusedWithItsFileItsLineAndTheFault) {
  struct Case {
    const char* text;
    // Compared as a beginning, so a row may stop early, as the one for head-width = 0in does. An
    // empty string means that the text must be accepted.
    std::string fault;  // after "FILE:"
  };
  // Built from the shared list of names instead of being written out, so the expected messages
  // follow that list when a kind is added.
  const std::string kinds = test::Listed(test::kKindNames, "or");
  const Case cases[] = {
      {"[a]\ncolour = red\n",
       "2: unknown key 'colour'; the keys are target, kind, stock, across, column-pitch, carriage, left, top, symbology, "
       "check-digit, media, method, darkness, speed, full-ascii, qr-level, head-width"},
      {"[a]\nkind = 18-pin\n", "2: kind takes " + kinds + ", not '18-pin'"},
      {"[a]\nacross = 5\n", "2: across takes 1 to 4, not '5'"},
      {"[a]\nsymbology = ean13\n", "2: symbology takes " + test::Listed(test::kSymbologyNames, "or") + ", not 'ean13'"},
      {"[a]\nfull-ascii = yes\nsymbology = code128\n", "2: full-ascii is an option of code39, not of code128"},
      {"[a]\nacross = two\n", "2: across takes 1 to 4, not 'two'"},
      {"[a]\nstock = 4in\n", "2: stock takes WIDTH x PITCH, such as 3.5in x 1in or 101.6mm x 38.1mm; not '4in'"},
      {"[a]\nstock = 0in x 1in\n", "2: stock takes WIDTH x PITCH, such as 3.5in x 1in or 101.6mm x 38.1mm; not '0in x 1in'"},
      {"[a]\nleft = 3\n", "2: left takes a length, a number and in or mm, such as 3.5in, 88.9mm or 15/16in; not '3'"},
      {"[a]\ncarriage = 10in\n", "2: carriage takes 8in or 13.6in, not '10in'"},
      {"[a]\ncheck-digit = yes\n", "2: check-digit takes none, visible or hidden, not 'yes'"},
      {"[a]\nfull-ascii = on\n", "2: full-ascii takes yes or no, not 'on'"},
      {"[a]\nmedia = roll\n", "2: media takes continuous, gap or mark, not 'roll'"},
      {"[a]\nmethod = ink\n", "2: method takes direct or transfer, not 'ink'"},
      {"[a]\ndarkness = 31\n", "2: darkness takes 0 to 30, not '31'"},
      {"[a]\nspeed = 0\n", "2: speed takes 1 to 14 inches a second, not '0'"},
      {"[a]\ntarget = sockt://printer\n", "2: target: sockt://printer: unknown scheme"},
      {"[a]\ntarget = -\n", "2: target: standard output is named on the command line only (--printer -)"},
      {"[a]\ntarget =\n", "2: target needs a value"},
      {"[a]\nkind = 9-pin\nkind = 24-pin\n", "3: kind is given twice in [a] (first on line 2)"},
      {"[a]\n[b]\n[a]\n", "3: [a] is given twice (first on line 1)"},
      {"[a]\nkind = 9-pin\n[a]\nkind = 9-pin\n", "3: [a] is given twice (first on line 1)"},
      {"[desk 2]\n", "1: [desk 2]: a profile's name is letters, digits, '-', '_' and '.'"},
      {"kind = 9-pin\n[a]\n", "1: only default = NAME goes before the first [section]"},
      {"[a]\ndefault = a\n", "2: unknown key 'default'; default = NAME goes before the first [section]"},
      {"default = b\n[a]\n", "1: default = b names no profile of the file"},
      {"default = a\ndefault = a\n[a]\n", "2: default is given twice (first on line 1)"},
      {"[a]\njust words\n", "2: not a [section], a key = value line or a # comment"},
      {"[a\n", "1: not a [section], a key = value line or a # comment"},
      {"[a]\n# the first fault counts\nkind = 1\nacross = 9\n", "3: kind takes " + kinds + ", not '1'"},
      // The stock must fit the printer, named by the limit, on the last line
      // of the keys the fault is about (the heading's when it gives none).
      {"[wide]\nstock = 4in x 1in\nacross = 3\n", "3: [wide]: 3 labels across reach 12 in, past the 8 in carriage"},
      {"[wide]\nacross = 3\nkind = 24-pin\nstock = 4in x 1in\n",
       "4: [wide]: 3 labels across reach 12 in, past the 8 in carriage"},
      {"[wide]\nstock = 4in x 1in\nacross = 3\ncarriage = 13.6in\n", ""},
      {"[one]\nstock = 9in x 1in\nkind = 24-pin\n", "2: [one]: a label 9 in wide reaches 9 in, past the 8 in carriage"},
      {"[close]\nstock = 4in x 1in\nacross = 2\ncolumn-pitch = 3.9in\n",
       "4: [close]: a column pitch of 3.9 in is narrower than the 4 in label"},
      {"[short]\nkind = 9-pin\nstock = 3.5in x 0.5in\ncheck-digit = none\n",
       "3: [short]: a pitch of 0.5 in is shorter than the label: it needs 138/216 in"},
      {"[low]\ntop = 0.5in\n", "2: [low]: a pitch of 1 in is shorter than the label and its top offset: it needs 138/216 in and 0.5 in"},
      {"[long]\nstock = 3.5in x 23in\nacross = 1\n", "2: [long]: a pitch of 23 in is longer than the 22 in the printer feeds"},
      {"[low]\nstock = 3.5in x 1in\n[long]\nstock = 3.5in x 23in\n",
       "4: [long]: a pitch of 23 in is longer than the 22 in the printer feeds"},
      // Lines end at a lone CR too.
      {"[a]\r\rkind = 18-pin\r", "3: kind takes " + kinds + ", not '18-pin'"},
      {"[a]\r\nkind = 9-pin\r\n\rkind = 9-pin\r\n", "4: kind is given twice in [a] (first on line 2)"},
      // A thermal printer's row is as wide as its head; its settings are its own.
      {"[t]\nkind = zpl-203\nstock = 4in x 6in\nacross = 2\n",
       "4: [t]: 2 labels across reach 8 in, past the 4.09 in print head"},
      {"[t]\nkind = zpl-600\nstock = 4.2in x 6in\n", "3: [t]: a label 4.2 in wide reaches 4.2 in, past the 4.16 in print head"},
      {"[t]\nkind = zpl-203\nstock = 4in x 6in\nacross = 2\nhead-width = 8.5in\n", ""},
      {"[t]\nkind = zpl-203\nstock = 4in x 6in\nacross = 2\nhead-width = 7.5in\n",
       "5: [t]: 2 labels across reach 8 in, past the 7.5 in print head"},
      {"[t]\nhead-width = 0in\nkind = zpl-300\n", "2: head-width takes a length"},
      {"[d]\nmedia = gap\nkind = 24-pin\n", "2: media is a thermal printer's setting, and this profile's kind is 24-pin"},
      {"[d]\nhead-width = 4in\n", "2: head-width is a thermal printer's setting, and this profile's kind is 9-pin"},
      // A TSPL printer takes the media settings but the printing method.
      {"[t]\nkind = tspl-203\nmedia = mark\ndarkness = 15\nspeed = 4\n", ""},
      {"[t]\nkind = tspl-300\nmethod = transfer\n",
       "3: method is not a setting of a tspl-300 printer (it is set at the printer)"},
      {"[t]\nkind = tspl-203\ndarkness = 16\n", "3: darkness takes 0 to 15 on a tspl-203 printer"},
      // Darker print is a dot-matrix printer's.
      {"[d]\nkind = 24-pin\nprint-density = double\n", ""},
      {"[d]\nprint-density = darker\n", "2: print-density takes normal or double, not 'darker'"},
      {"[t]\nprint-density = normal\nkind = zpl-203\n",
       "2: print-density is a dot-matrix printer's setting, and this profile's kind is zpl-203"},
  };
  for (const Case& c : cases) {
    const PrinterProfiles profiles = FromTexts(c.text);
    // An accepted text has no beginning to compare: starts_with an expected fault of nothing after
    // the path would fail, so these rows are checked for an empty fault and left.
    if (c.fault.empty()) {
      EXPECT_EQ(profiles.fault, "") << c.text;
      continue;
    }
    EXPECT_TRUE(profiles.fault.starts_with(kUser + ":" + c.fault)) << c.text << "\n" << profiles.fault;
    // One fault refuses the whole file. In the text with [low] and [long], the valid [low] is not
    // kept either, so a caller cannot go on with half a configuration.
    EXPECT_TRUE(profiles.profiles.empty()) << c.text;
  }
  // A byte order mark and CR LF line ends.
  const PrinterProfiles windows = FromTexts("\xEF\xBB\xBF[crlf]\r\nstock = 3.5in x 1in\r\nacross = 2\r\n");
  // The three bytes of the mark stand before the first bracket, so unless they are skipped the
  // heading is not recognised. The message is printed on failure because a fault would explain the
  // missing profile.
  ASSERT_EQ(windows.profiles.size(), 1u) << windows.fault;
  EXPECT_EQ(windows.profiles[0].setup.stock.across, 2);
  // The second line is 14 characters plus 190, or 204 in all, over the limit of 196. It must be
  // refused and not cut, since a shortened path would name another file.
  const std::string long_line = "[a]\ntarget = /tmp/" + std::string(190, 'x') + "\n";
  EXPECT_EQ(FromTexts(long_line.c_str()).fault, kUser + ":2: the line is longer than 196 characters");
  // A heading longer than the 49 bytes inih keeps keeps its keys, and a
  // shorter one with the same start keeps its own.
  const std::string name49(49, 'n');
  // 49 + 9 = 58 bytes, and the first 49 equal the other heading. If names were compared by their
  // kept part, the two sections would pass for one and the second kind would look like a repeated
  // key.
  const std::string name58 = name49 + "-ninebyte";
  const std::string long_names =
      "[" + name49 + "]\nkind = 24-pin\n[" + name58 + "]\nkind = zpl-203\nstock = 4in x 6in\n";
  const PrinterProfiles named = FromTexts(long_names.c_str());
  ASSERT_EQ(named.fault, "");
  ASSERT_EQ(named.profiles.size(), 2u);
  EXPECT_EQ(named.profiles[0].setup.kind, PrinterKind::kTwentyFourPin);
  // Default stock here shows that the 4in x 6in of the longer-named section did not leak into this
  // one.
  EXPECT_EQ(named.profiles[0].setup.stock, LabelStock{});
  EXPECT_EQ(named.profiles[1].name, name58);
  EXPECT_EQ(named.profiles[1].setup.kind, PrinterKind::kZpl203);
  EXPECT_EQ(named.profiles[1].setup.stock.pitch_nm, 6 * kInch);
  // A fault of the machine's file is named with that file.
  EXPECT_EQ(FromTexts("[a]\n", "[b]\nacross = 0\n").fault, kMachine + ":2: across takes 1 to 4, not '0'");
}

TEST(PrinterProfiles, TheUsersFileWinsSectionBySection) {
  const PrinterProfiles profiles = FromTexts(
      "[dock]\nkind = 24-pin\n",
      "default = dock\n[dock]\ntarget = cups:dock\nacross = 2\nstock = 4in x 1in\n[stockroom]\ntarget = /dev/usb/lp0\n");
  ASSERT_EQ(profiles.fault, "");
  // [dock] is in both files but counts once. The user's profiles come first, then those the
  // machine's file adds.
  ASSERT_EQ(profiles.profiles.size(), 2u);
  // The user's [dock] whole, none of the machine's keys.
  EXPECT_EQ(profiles.profiles[0].file, kUser);
  // Unset although the machine's [dock] gives cups:dock: sections replace each other and are not
  // merged key by key.
  EXPECT_EQ(profiles.profiles[0].target, std::nullopt);
  EXPECT_EQ(profiles.profiles[0].setup.kind, PrinterKind::kTwentyFourPin);
  EXPECT_EQ(profiles.profiles[0].setup.stock, LabelStock{});
  EXPECT_EQ(profiles.profiles[1].name, "stockroom");
  EXPECT_EQ(profiles.profiles[1].file, kMachine);
  // The machine's default names the user's profile of that name.
  EXPECT_EQ(profiles.default_name, "dock");
  EXPECT_EQ(profiles.default_where, kMachine + ":1");

  // The user's default wins; either file's default may name the other's profile.
  const PrinterProfiles both = FromTexts("default = stockroom\n[dock]\n", "default = dock\n[stockroom]\n");
  // This default names a profile that is found only in the machine's file, so the name has to be
  // looked up across both files and not just in the one that gives it.
  EXPECT_EQ(both.default_name, "stockroom");
  EXPECT_EQ(both.default_where, kUser + ":1");
}

TEST(PrinterProfiles, OptionsBeatVariablesAndVariablesBeatTheProfile) {
  const PrinterProfiles profiles =
      FromTexts("default = dock\n[dock]\ntarget = cups:dock\n[stockroom]\n", "[spare]\n");
  struct Case {
    std::optional<std::string> option;
    const char* variable;
    const char* chosen;  // null: none
  };
  // The option is asked first, then the variable, then the default of the files. An empty variable
  // counts as unset and so falls through to dock. spare comes from the machine's file, so a name
  // may pick a profile from either one.
  const Case cases[] = {
      {std::nullopt, nullptr, "dock"},
      {std::nullopt, "", "dock"},
      {std::nullopt, "stockroom", "stockroom"},
      {"spare", "stockroom", "spare"},
  };
  for (const Case& c : cases) {
    const ProfileChoice choice = ChooseProfile(profiles, c.option, c.variable);
    ASSERT_EQ(choice.fault, "");
    // The next line reads through this pointer, so a null one has to end the test here.
    ASSERT_NE(choice.profile, nullptr);
    EXPECT_EQ(choice.profile->name, c.chosen);
  }
  // The message opens with the source of the wrong name, the option or the variable, so the user
  // knows which to correct, and lists the profiles in their joined order, the user's before the
  // machine's.
  EXPECT_EQ(ChooseProfile(profiles, "attic", nullptr).fault,
            "--profile names no profile 'attic'; the profiles are dock, stockroom, spare");
  EXPECT_EQ(ChooseProfile(profiles, std::nullopt, "attic").fault,
            "STRIPEWRIGHT_PROFILE names no profile 'attic'; the profiles are dock, stockroom, spare");
  EXPECT_EQ(ChooseProfile(FromTexts(nullptr), "dock", nullptr).fault,
            "--profile names no profile 'dock'; there is no profile in " + kUser + " or " + kMachine);
  // No file and no name: no profile, no fault.
  const ProfileChoice none = ChooseProfile(FromTexts(nullptr), std::nullopt, nullptr);
  EXPECT_EQ(none.profile, nullptr);
  EXPECT_EQ(none.fault, "");

}

// The one rule every mode asks: a named profile is used whole, the
// variables lie over the default profile (or stand alone), the options
// over everything; a variable never changes a printer's language.
TEST(PrinterProfiles, TheSetupIsResolvedByOneRule) {
  const PrinterProfiles profiles = FromTexts(
      "default = dock\n[dock]\ntarget = cups:dock\nkind = 24-pin\n"
      "[thermal]\ntarget = /tmp/zpl.prn\nkind = zpl-203\n[plain]\n");
  // A second set whose default is a thermal printer, needed for the rows where STRIPEWRIGHT_PINS
  // meets a profile with another printer language.
  const PrinterProfiles thermal_default = FromTexts("default = thermal\n[thermal]\nkind = zpl-203\n");
  const PrinterTarget dock = PrinterTargetFromEnvironment("cups:dock");
  const PrinterTarget a_prn = CaptureFileTarget{"/tmp/a.prn"};
  const PrinterTarget zpl_prn = CaptureFileTarget{"/tmp/zpl.prn"};
  const PrinterTarget lp0 = DeviceTarget{"/dev/lp0"};
  struct Case {
    const char* what;
    // A reference, so rows can share one set of profiles. The rows that pass FromTexts(nullptr)
    // bind it to a temporary, which lives as long as the array because the aggregate is
    // initialised with braces; giving Case a constructor would end that and leave the reference
    // dangling.
    const PrinterProfiles& profiles;
    SetupVariables variables;
    SetupOptions options;
    PrinterTarget target;
    PrinterKind kind;
    std::string fault;  // empty: resolved
  };
  // With pins 9 over the 24-pin default the kind becomes 9-pin, as both are dot-matrix printers;
  // over a zpl-203 default the same variable is a fault. Once a profile is named, neither variable
  // is looked at: thermal keeps /tmp/zpl.prn, plain falls to /dev/lp0 and not to /tmp/a.prn, and
  // even the invalid 12 goes unreported. kind_given just makes the pins variable be ignored, so
  // the kind resolved here is still the profile's own zpl-203.
  const Case cases[] = {
      {"the default profile", profiles, {}, {}, dock, PrinterKind::kTwentyFourPin, ""},
      {"variables over the default", profiles, {.printer = "/tmp/a.prn", .pins = "9"}, {}, a_prn,
       PrinterKind::kNinePin, ""},
      {"empty variables are unset", profiles, {.printer = "", .pins = ""}, {}, dock, PrinterKind::kTwentyFourPin, ""},
      {"-P: used whole", profiles, {.printer = "/tmp/a.prn", .pins = "9"}, {.profile = "thermal"}, zpl_prn,
       PrinterKind::kZpl203, ""},
      {"STRIPEWRIGHT_PROFILE: used whole", profiles, {.printer = "/tmp/a.prn", .pins = "9", .profile = "thermal"}, {},
       zpl_prn, PrinterKind::kZpl203, ""},
      {"a named profile without a target", profiles, {.printer = "/tmp/a.prn"}, {.profile = "plain"}, lp0,
       PrinterKind::kNinePin, ""},
      {"a bad variable a named profile passes by", profiles, {.pins = "12"}, {.profile = "plain"}, lp0,
       PrinterKind::kNinePin, ""},
      {"--printer over a named profile", profiles, {}, {.profile = "thermal", .printer = "/tmp/a.prn"}, a_prn,
       PrinterKind::kZpl203, ""},
      {"--pins passes the variable by", thermal_default, {.pins = "9"}, {.kind_given = true}, lp0,
       PrinterKind::kZpl203, ""},
      {"no configuration", FromTexts(nullptr), {.printer = "/tmp/a.prn", .pins = "24"}, {}, a_prn,
       PrinterKind::kTwentyFourPin, ""},
      {"a bad variable", FromTexts(nullptr), {.pins = "12"}, {}, lp0, PrinterKind::kNinePin,
       "STRIPEWRIGHT_PINS is '12'; it takes 9 or 24"},
      {"a variable that would change the language", thermal_default, {.pins = "9"}, {}, lp0, PrinterKind::kZpl203,
       "STRIPEWRIGHT_PINS=9 would lay the labels out for a 9-pin printer, but the default profile thermal is a "
       "zpl-203 printer; unset the variable, or give --kind"},
  };
  for (const Case& c : cases) {
    const RunSetup run = ResolveRunSetup(c.profiles, c.variables, c.options);
    EXPECT_EQ(run.fault, c.fault) << c.what;
    // The target and kind in a row with a fault are not compared; the fault is the whole result
    // there.
    if (!c.fault.empty()) continue;
    EXPECT_EQ(run.target, c.target) << c.what;
    EXPECT_EQ(run.setup.kind, c.kind) << c.what;
  }
  // The listing says what lies over the default.
  EXPECT_NE(ProfileListing(profiles, {.printer = "/tmp/a.prn"})
                .find("STRIPEWRIGHT_PRINTER=/tmp/a.prn lies over the default's target\n"),
            std::string::npos);
  // Naming a profile puts the printer variable out of play, so the listing must not claim that it
  // lies over anything.
  EXPECT_EQ(ProfileListing(profiles, {.printer = "/tmp/a.prn", .profile = "plain"}).find("lies over"),
            std::string::npos);
}

TEST(PrinterProfiles, TheFilesAreTheUsersThenTheMachines) {
  // The arguments are the values of XDG_CONFIG_HOME and HOME, then a path that replaces the
  // machine's file. A configuration directory is used as it is, while a home directory gets
  // .config added.
  EXPECT_EQ(FindProfileFiles("/x/conf", "/home/u", nullptr).user, "/x/conf/stripewright/printers.conf");
  EXPECT_EQ(FindProfileFiles(nullptr, "/home/u", nullptr).user, "/home/u/.config/stripewright/printers.conf");
  // A relative or empty XDG_CONFIG_HOME is passed over, as the XDG rules say.
  EXPECT_EQ(FindProfileFiles("conf", "/home/u", nullptr).user, "/home/u/.config/stripewright/printers.conf");
  EXPECT_EQ(FindProfileFiles("", "/home/u", nullptr).user, "/home/u/.config/stripewright/printers.conf");
  // With neither directory known there is no place for a user's file, and the path is left empty
  // instead of becoming a relative one.
  EXPECT_EQ(FindProfileFiles(nullptr, nullptr, nullptr).user, "");
  EXPECT_EQ(FindProfileFiles(nullptr, nullptr, nullptr).machine, "/etc/stripewright/printers.conf");
  EXPECT_EQ(FindProfileFiles(nullptr, nullptr, "/tmp/m.conf").machine, "/tmp/m.conf");
}

TEST(PrinterProfiles, FilesOnDiskMissingUnreadableOrNotFiles) {
  // mkdtemp writes the directory's real name over the six X characters, so the string must be
  // writable, and dir may be taken from it only after the call.
  std::string pattern = (fs::temp_directory_path() / "stripewright-profiles-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "user" / "stripewright");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is read below.
  std::ofstream(dir / "user" / "stripewright" / "printers.conf") << "[dock]\nkind = 24-pin\n";
  std::ofstream(dir / "machine.conf") << "default = dock\n";

  const ProfileFiles files =
      FindProfileFiles((dir / "user").c_str(), nullptr, (dir / "machine.conf").c_str());
  const PrinterProfiles read = ReadPrinterProfiles(files);
  EXPECT_EQ(read.fault, "");
  EXPECT_EQ(read.default_name, "dock");
  // Both files were read: the default comes from the machine's and the profile it names from the
  // user's.
  EXPECT_EQ(read.found.size(), 2u);

  // A missing file and a missing directory on the way to it are both plain absence, because having
  // no configuration is allowed.
  EXPECT_FALSE(ReadIniFile((dir / "missing.conf").string()).found);
  EXPECT_FALSE(ReadIniFile((dir / "missing" / "printers.conf").string()).found);
  // On Linux a directory can be opened for reading and fails only at the read, so it needs a check
  // of its own to be reported and not taken for an empty file.
  const IniFile folder = ReadIniFile(dir.string());
  EXPECT_TRUE(folder.found);
  EXPECT_EQ(folder.fault, "is a directory");
  // The empty user path is passed over without a fault. A fault of the file as a whole has no line
  // number after the path.
  EXPECT_EQ(ReadPrinterProfiles({"", dir.string()}).fault, dir.string() + ": is a directory");
  // Past the mkdtemp check this test uses EXPECT alone, so the directory is removed even when a
  // comparison fails; an ASSERT added above would return before this.
  fs::remove_all(dir);
}

TEST(PrinterProfiles, TheListingShowsWhatEachProfileGivesAndMarksTheDefault) {
  const PrinterProfiles profiles =
      FromTexts("default = dock\n[dock]\ntarget = cups:dock\nstock = 4in x 25mm\nacross = 2\n",
                "[stockroom]\nkind = 24-pin\nsymbology = code128\n");
  // Columns are padded to their widest entry, so a longer name or target in the texts above shifts
  // the whole expected table. Settings a profile leaves out appear with their defaults, such as
  // /dev/lp0 and code39, and FROM gives the line of the heading, 2 for dock because the default
  // stands before it.
  EXPECT_EQ(ProfileListing(profiles),
            "  PROFILE    TARGET     KIND    STOCK                 SYMBOLOGY  FROM\n"
            "* dock       cups:dock  9-pin   4in x 25mm, 2 across  code39     " + kUser + ":2\n"
            "  stockroom  /dev/lp0   24-pin  3.5in x 1in           code128    " + kMachine + ":1\n"
            "* the default (default = dock in " + kUser + ":1)\n");
  EXPECT_EQ(ProfileListing(FromTexts(nullptr)), "no profiles: there is no " + kUser + " nor " + kMachine + "\n");
}

}  // namespace
}  // namespace sw
