/*
 * Holds one table with a row for each setting a profile may give, and the functions that read
 * values and check them through it. A row carries the words for what the setting takes, the
 * function that stores a value in a LabelSetup, and marks for the printers or the symbology it
 * belongs to. The readers answer only yes or no; ReadSetting makes the message out of the row. The
 * checks of kind and symbology are separate from reading, because they need a setup whose other
 * keys have been read.
 */
#include "profiles/setting_table.h"

#include <charconv>
#include <optional>

#include "label/code39_options.h"
#include "label/printer_kind.h"
#include "label/printer_language.h"
#include "label/qr_code.h"
#include "label/stock_lengths.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// The row for across spells this bound out in its text, so the two have to change together.
constexpr int kMostAcross = 4;
// The two carriages of the dot-matrix printers the program knows: 80 and
// 136 columns.
constexpr std::int64_t kCarriages[] = {8 * kNanometresPerInch, 136 * kNanometresPerInch / 10};
// A thermal printer's darkness (~SD) and print speed (^PR) in inches a
// second: the ranges the printers take.
constexpr int kDarkest = 30;
// The texts "0 to 30" and "1 to 14 inches a second" in the rows repeat these two bounds and must
// follow them.
constexpr int kFastest = 14;

// Takes a whole number and nothing else: "12" gives 12, while "12in", "2.5", "+3", a leading
// space, an empty text and a number too large for an int all give nothing.
std::optional<int> WholeInRange(std::string_view value, int least, int most) {
  int number = 0;
  const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The end test refuses text left over after the digits, which from_chars by itself accepts.
  if (code != std::errc{} || end != value.data() + value.size() || number < least || number > most) return std::nullopt;
  return number;
}

// Leaves the target field as it was when the text is no length.
bool Length(std::string_view value, std::int64_t& into) {
  const std::optional<std::int64_t> length = ReadLength(value);
  if (!length) return false;
  into = *length;
  return true;
}

// One word of a list, each with what it sets.
template <typename T, std::size_t N>
bool Word(std::string_view value, const std::pair<std::string_view, T> (&words)[N], T& into) {
  // The match is exact, case included. Nothing is written unless a word matches, so a caller may
  // pass a field of the setup directly.
  for (const auto& [word, meaning] : words) {
    if (value == word) {
      into = meaning;
      return true;
    }
  }
  return false;
}

// The words "such as" here and in the next text are looked for by ReadSetting, which then changes
// its punctuation.
constexpr std::string_view kStockTakes = "WIDTH x PITCH, such as 3.5in x 1in or 101.6mm x 38.1mm";
constexpr std::string_view kLengthTakes = "a length, a number and in or mm, such as 3.5in, 88.9mm or 15/16in";

// The kinds' names come from the table of kinds, so the row reads them
// from there when it is asked what it takes; so do the symbologies'.
const std::string& KindTakes() {
  // Static because the row keeps a view of this text, which must live as long as the table. Being
  // built on the first call, it also does not depend on the order in which globals of other
  // sources are set up.
  static const std::string takes = PrinterKindNames();
  return takes;
}
const std::string& SymbologyTakes() {
  static const std::string takes = SymbologyNames();
  return takes;
}

}  // namespace

// The rows live until the program ends, so spans and pointers to them can be kept. After the
// reader a row may name the one symbology it belongs to and the value that counts as unset, and
// last the mark for dot-matrix printers.
std::span<const Setting> Settings() {
  static const Setting rows[] = {
      {"kind", KindTakes(), false,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<PrinterKind> kind = PrinterKindNamed(value);
         if (kind) setup.kind = *kind;
         return kind.has_value();
       }},
      {"stock", kStockTakes, false,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<StockSize> size = ReadStockSize(value);
         // Both measures are checked before either is stored, so a refused stock leaves the old
         // one whole.
         if (!size || size->width_nm == 0 || size->pitch_nm == 0) return false;
         setup.stock.width_nm = size->width_nm;
         setup.stock.pitch_nm = size->pitch_nm;
         return true;
       }},
      {"across", "1 to 4", false,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<int> across = WholeInRange(value, 1, kMostAcross);
         if (across) setup.stock.across = *across;
         return across.has_value();
       }},
      {"column-pitch", kLengthTakes, false,
       [](std::string_view value, LabelSetup& setup) { return Length(value, setup.stock.column_pitch_nm); }},
      {"carriage", "8in or 13.6in", false,
       [](std::string_view value, LabelSetup& setup) {
         // The length must equal a carriage to the nanometre: 13.6in is 136 * 25,400,000 / 10 =
         // 345,440,000. A text that is no length gives an empty optional, which equals neither
         // carriage.
         const std::optional<std::int64_t> length = ReadLength(value);
         for (const std::int64_t carriage : kCarriages) {
           if (length == carriage) {
             setup.stock.carriage_nm = carriage;
             return true;
           }
         }
         return false;
       }},
      {"left", kLengthTakes, false,
       [](std::string_view value, LabelSetup& setup) { return Length(value, setup.stock.left_nm); }},
      {"top", kLengthTakes, false,
       [](std::string_view value, LabelSetup& setup) { return Length(value, setup.stock.top_nm); }},
      {"symbology", SymbologyTakes(), false,
       [](std::string_view value, LabelSetup& setup) {
         const Symbology* symbology = SymbologyNamed(value);
         // The pointer is replaced only by a found symbology; other code dereferences it without a
         // test, so a null must not get in.
         if (symbology) setup.symbology = symbology;
         return symbology != nullptr;
       }},
      {"check-digit", "none, visible or hidden", false,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<CheckDigit> check_digit = ParseCheckDigit(value);
         if (check_digit) setup.code39.check_digit = *check_digit;
         return check_digit.has_value();
       },
       "code39", "none"},
      {"media", "continuous, gap or mark", true,
       [](std::string_view value, LabelSetup& setup) {
         static constexpr std::pair<std::string_view, ZplMedia::Tracking> kMedia[] = {
             {"continuous", ZplMedia::Tracking::kContinuous},
             {"gap", ZplMedia::Tracking::kGap},
             {"mark", ZplMedia::Tracking::kMark}};
         ZplMedia::Tracking tracking{};
         if (!Word(value, kMedia, tracking)) return false;
         setup.zpl_media.tracking = tracking;
         return true;
       }},
      {"method", "direct or transfer", true,
       [](std::string_view value, LabelSetup& setup) {
         static constexpr std::pair<std::string_view, ZplMedia::Method> kMethods[] = {
             {"direct", ZplMedia::Method::kDirect}, {"transfer", ZplMedia::Method::kTransfer}};
         ZplMedia::Method method{};
         if (!Word(value, kMethods, method)) return false;
         setup.zpl_media.method = method;
         return true;
       }},
      {"darkness", "0 to 30", true,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<int> darkness = WholeInRange(value, 0, kDarkest);
         // Tests whether there is a number, not whether it differs from zero: a darkness of 0 is a
         // setting like any other.
         if (darkness) setup.zpl_media.darkness = *darkness;
         return darkness.has_value();
       }},
      {"speed", "1 to 14 inches a second", true,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<int> speed = WholeInRange(value, 1, kFastest);
         if (speed) setup.zpl_media.speed = *speed;
         return speed.has_value();
       }},
      {"full-ascii", "yes or no", false,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<bool> full_ascii = ParseFullAscii(value);
         if (full_ascii) setup.code39.full_ascii = *full_ascii;
         return full_ascii.has_value();
       },
       "code39", "no"},
      {"qr-level", "L, M, Q or H", false,
       [](std::string_view value, LabelSetup& setup) {
         const std::optional<QrLevel> level = ParseQrLevel(value);
         if (level) setup.qr_level = *level;
         return level.has_value();
       },
       "qr", "M"},
      {"head-width", kLengthTakes, true,
       [](std::string_view value, LabelSetup& setup) {
         // A head width of zero is refused here, although it may read as a length.
         return Length(value, setup.stock.head_width_nm) && setup.stock.head_width_nm > 0;
       }},
      {"print-density", "normal or double", false,
       [](std::string_view value, LabelSetup& setup) {
         static constexpr std::pair<std::string_view, PrintDensity> kDensities[] = {
             {"normal", PrintDensity::kNormal}, {"double", PrintDensity::kDouble}};
         // The empty braces after this reader fill the places of symbology and unset value, so
         // that the last true marks the row as a dot-matrix setting.
         return Word(value, kDensities, setup.print_density);
       },
       {},
       {},
       true},
  };
  return rows;
}

// Gives null for a key without a row. A profile's target is one of these, so its reader has to
// test for it before calling the key unknown.
const Setting* FindSetting(std::string_view key) {
  for (const Setting& setting : Settings()) {
    if (setting.key == key) return &setting;
  }
  return nullptr;
}

// Lists the keys in the order of the rows; messages about unknown keys show them so.
std::string SettingKeys() {
  std::string keys;
  for (const Setting& setting : Settings()) keys += (keys.empty() ? "" : ", ") + std::string(setting.key);
  return keys;
}

// An empty result means the value was stored. The name is passed in apart from the row so that a
// message can use the name the setting was given by.
std::string ReadSetting(const Setting& setting, std::string_view named, std::string_view value,
                        LabelSetup& setup) {
  if (setting.read(value, setup)) return {};
  // What it takes may give examples with commas of their own; the value
  // then stands after a semicolon.
  const std::string_view before = setting.takes.find("such as") != std::string_view::npos ? "; not '" : ", not '";
  // Gives "across takes 1 to 4, not '7'", but for a length "left takes a length, ... or 15/16in;
  // not 'x'".
  return std::string(named) + " takes " + std::string(setting.takes) + std::string(before) + ShowText(value) + "'";
}

// Looks at the names alone and not at the value, so a caller that wants to let an unset value pass
// has to compare first, as the profile reader does. A setting without a symbology fits them all.
std::string CheckSettingSymbology(const Setting& setting, std::string_view named, const LabelSetup& setup) {
  const std::string_view chosen = NameOf(*setup.symbology);
  if (setting.symbology.empty() || setting.symbology == chosen) return {};
  return std::string(named) + " is an option of " + std::string(setting.symbology) + ", not of " +
         std::string(chosen);
}

void UnsetOtherSymbologies(LabelSetup& setup) {
  const std::string_view chosen = NameOf(*setup.symbology);
  for (const Setting& setting : Settings()) {
    // With qr chosen, check-digit goes back to none and full-ascii to no, while qr-level stays.
    // The value goes through the row's own reader and the answer is not looked at, so the unset
    // text of a row must be one its reader accepts.
    if (!setting.symbology.empty() && setting.symbology != chosen) setting.read(setting.unset, setup);
  }
}

std::string CheckSettingKind(const Setting& setting, PrinterKind kind) {
  // A thermal printer's language places each row itself; a dot-matrix
  // printer's is moved down the stock, and has no media settings. A
  // thermal printer strikes nothing, so it has no print density.
  const bool thermal = LanguageFor(kind).PlacesOwnRows();
  // The two marks exclude opposite kinds: print-density is refused for a thermal printer here, and
  // darkness for a 24-pin one below. A row with neither mark, such as stock, passes for any kind.
  if (setting.dot_matrix && thermal) {
    return std::string(setting.key) + " is a dot-matrix printer's setting, and this profile's kind is " +
           std::string(NameOf(kind));
  }
  if (!setting.thermal || thermal) return {};
  return std::string(setting.key) + " is a thermal printer's setting, and this profile's kind is " +
         std::string(NameOf(kind));
}

}  // namespace sw
