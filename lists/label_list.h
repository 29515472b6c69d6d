#pragma once
// A label list: the barcode texts of a print run, one per non-empty line of
// a file or of standard input, and the label name printed on top of each.
// Everything is checked before anything is printed, so a run either has a
// list that prints whole or a message saying where the list is wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/code39_options.h"
#include "label/label_setup.h"
#include "system/list_file.h"

namespace sw {

// The name on top of a label: the length of the menu's name field.
inline constexpr std::size_t kMaxLabelName = 24;
// The most copies of one label a run prints in a row.
inline constexpr std::uint64_t kMostCopies = 10'000;

struct LabelListResult {
  // One text per non-empty line, in order, small letters made capitals
  // (kept with full ASCII); every text one that a label holds under the
  // Code 39 options it was read for (Code39Length <= kMaxLabelText).
  std::vector<std::string> texts;
  // How many copies of each text, beside `texts`, when the list says so
  // (a copies column); empty when the run's --copies counts for all.
  std::vector<std::uint64_t> copies;
  // Empty when the list was read; otherwise the first fault, one line:
  // "list.txt:41:7: '#' cannot be printed in a Code 39 barcode" (line and
  // column 1-based, the column counted in characters). `texts` is then empty.
  std::string error;
  // When every fault was asked for (ReadLabelList's `most_faults` over 1):
  // each fault's line, column and what, in order; and beside `texts` the
  // line each text stands on. `texts` then keeps the good lines.
  struct Fault {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string what;
  };
  std::vector<Fault> faults;
  std::vector<std::size_t> lines;
};

// Reads the bytes of a list, reported in messages as `list_name` (a file's
// path as ShowText gives it, or "standard input"). Lines end in LF or CR LF;
// the last line may have no line end; a UTF-8 byte order mark before the
// first line is skipped. A list is refused at its first line that is not
// UTF-8, holds a character a Code 39 symbol cannot carry, or is longer than
// kMaxLabelText characters; at the line of label max_labels + 1; and when it
// holds no label at all. With the setup's Code 39 asking for full ASCII
// every ASCII character may be in a text, and a text may need at most
// kMaxLabelText Code 39 characters, pairs and check character included.
// Another symbology takes its own characters, as they are, and refuses a
// text it cannot carry in its own words (a GS1 text's identifiers).
// With `most_faults` over 1 the reading goes on past a fault, up to that
// many, for an asker that names every fault (the print server).
LabelListResult ReadLabelList(std::string_view bytes, std::string_view list_name,
                              std::size_t max_labels = kDefaultMaxLabels, const LabelSetup& setup = {},
                              std::size_t most_faults = 1);

// Checks one label text from outside (UTF-8) as a list line is checked, and
// appends what it prints as to `text`. Empty when it may be printed;
// otherwise why not, with `column` the 1-based character it stands at.
std::string ReadLabelText(std::string_view field, const LabelSetup& setup, std::string& text, std::size_t& column);
// The same for a Code 39 text under the options.
std::string ReadLabelText(std::string_view field, const Code39Options& code39, std::string& text,
                          std::size_t& column);

// "list.txt:41:7: " and `what`.
std::string AtLine(std::string_view list_name, std::size_t line, std::size_t column, std::string_view what);

// Checks a label name: at most kMaxLabelName characters, each from space to
// "~". Empty when it may be printed, otherwise one line saying why.
//
// The name is sent to the printer in ASCII, one byte per character, exactly
// as the menu's name field gives it: an Epson-compatible printer prints the
// codes 32 to 126 the same whatever character table it is set to, while the
// codes above 127 print as italics, as code page 437 or as a national set
// depending on its switches, and under the italic table 128 to 159 are
// control codes that would begin a printer command. A name of single bytes
// also keeps the centring on the label's top line right.
std::string CheckLabelName(std::string_view name);

}  // namespace sw
