#pragma once
// A label list taken from a delimited file (CSV, or another delimiter): one
// field of every row is a label's text, another may say how many copies of
// it to print. The file is read by libcsv as RFC 4180 has it (quoted fields,
// doubled quotes, line ends inside quotes, CR LF, LF or a lone CR) and
// checked whole before anything prints, as a plain list is. A quote inside
// a field that does not begin with one is taken literally, as spreadsheets
// export inch marks (`5" pipe`), except in the field that is printed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lists/label_list.h"
#include "label/label_setup.h"

namespace sw {

// A column of the file: its 1-based number, or the name the header row
// gives it.
struct CsvColumn {
  std::size_t number = 0;  // 0 when named
  std::string name;

  bool operator==(const CsvColumn&) const = default;
};

// Reads "3" as column 3 and anything else (not empty) as a header name;
// nothing for "", "0" or a number too large to be a column.
std::optional<CsvColumn> ReadCsvColumn(std::string_view typed);

struct CsvLayout {
  char delimiter = ',';
  // The first row names the columns and prints nothing; always so when a
  // column is chosen by name.
  bool header = false;
  CsvColumn text{1, {}};
  // Each row's number of copies (1 to kMostCopies); none: every row once.
  std::optional<CsvColumn> copies;

  bool operator==(const CsvLayout&) const = default;
};

// A row may take this many bytes on average before the file is refused
// unread: an export carries more than the one field a label needs.
inline constexpr std::size_t kCsvBytesPerRow = 512;

// Reads the rows of a delimited file, named in messages `list_name`. A
// byte order mark before the first row is skipped, rows without a single
// character (blank lines) are left out, and every other row is a label.
// The first fault refuses the whole file with one line naming where it is,
// "stock.csv:4:9: ...": the line and the character column at which the
// field begins (the row, for a row without the field). `copies` is filled
// only when the layout names a copies column.
LabelListResult ReadCsvList(std::string_view bytes, std::string_view list_name, const CsvLayout& layout,
                            std::size_t max_labels = kDefaultMaxLabels, const LabelSetup& setup = {});

}  // namespace sw
