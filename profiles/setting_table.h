#pragma once
// The settings of a run's LabelSetup, one row each: the key a profile
// gives (`stock = 4in x 1.5in`), the option the command line and the
// preview take (--stock) and the query parameter of the print server, all
// read by the row's one function, with one wording of what it takes. A
// new setting is a row here.

#include <span>
#include <string>
#include <string_view>

#include "label/label_setup.h"

namespace sw {

struct Setting {
  std::string_view key;  // "column-pitch"; the option is --column-pitch
  // What the value may be, as every message says it ("1 to 4").
  std::string_view takes;
  // A thermal printer's setting: refused for a dot-matrix kind.
  bool thermal = false;
  // Reads a value into the setup; false when it is not one `takes` allows.
  bool (*read)(std::string_view value, LabelSetup& setup) = nullptr;
  // An option of one symbology only (its name in the symbology table, as
  // "code39"), with the value that leaves it unset; empty for every other.
  std::string_view symbology = {};
  std::string_view unset = {};
  // A dot-matrix printer's setting: refused for a thermal kind.
  bool dot_matrix = false;
};

// Every row, in the order the help and the messages list them.
std::span<const Setting> Settings();
// The row of a key; nullptr for a key that is none of them.
const Setting* FindSetting(std::string_view key);
// Every key, for messages: "kind, stock, across, ...".
std::string SettingKeys();

// Reads `value` into `setup`. Empty when taken; otherwise the fault,
// `named` (the key, or the option as typed) and what it takes:
// "--across takes 1 to 4, not '5'".
std::string ReadSetting(const Setting& setting, std::string_view named, std::string_view value,
                        LabelSetup& setup);

// Empty when a setting given (`named`, the key or the option as typed)
// belongs to the setup's symbology or to every one; otherwise why not,
// naming both: "--check-digit is an option of code39, not of code128".
std::string CheckSettingSymbology(const Setting& setting, std::string_view named, const LabelSetup& setup);
// The options of every symbology but the setup's set back to unset: what a
// profile gave for Code 39 does not reach a run that chose Code 128.
void UnsetOtherSymbologies(LabelSetup& setup);

// Empty when the setting may be given for a printer of `kind`; otherwise
// why not, naming the key and the kind.
std::string CheckSettingKind(const Setting& setting, PrinterKind kind);

}  // namespace sw
