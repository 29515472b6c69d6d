#include "lists/csv_list.h"

#include <csv.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

#include "label/code39.h"
#include "system/outside_text.h"

namespace sw {
namespace {

constexpr std::string_view kByteOrderMark{"\xEF\xBB\xBF"};
constexpr char kQuote = '"';

// Where a character stands in the file: 1-based line and character column.
struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

struct Field {
  std::string bytes;
  Place place;
  // Where quotes stand inside a field that does not begin with one (byte
  // offsets in `bytes`): taken literally, as spreadsheets write inch marks
  // (`5" pipe`), but not in a field that is printed.
  std::vector<std::size_t> loose_quotes;
};

// Everything but the delimiter, the quote and the line ends belongs to a
// field: spaces are kept (a label of spaces is a label), tabs too.
int NoSpaces(unsigned char) { return 0; }

std::string Quoted(std::string_view text) { return "'" + ShowText(text) + "'"; }

std::string ColumnText(const CsvColumn& column) {
  return column.number != 0 ? "column " + std::to_string(column.number) : "column " + Quoted(column.name);
}

// What the file says, row by row, as libcsv hands the fields over. The
// first fault stops it; libcsv is given one byte at a time so that every
// field's place is known.
class CsvRows {
 public:
  CsvRows(std::string_view list_name, const CsvLayout& layout, std::size_t max_labels,
          const LabelSetup& setup)
      : list_name_(list_name), layout_(layout), max_labels_(max_labels), setup_(setup) {
    text_index_ = layout.text.number;
    if (layout.copies) copies_index_ = layout.copies->number;
    header_pending_ = layout.header || layout.text.number == 0 || (layout.copies && layout.copies->number == 0);
  }

  LabelListResult Read(std::string_view bytes) {
    csv_parser parser{};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return Refused(list_name_ + ": out of memory");
    csv_set_delim(&parser, static_cast<unsigned char>(layout_.delimiter));
    csv_set_quote(&parser, static_cast<unsigned char>(kQuote));
    csv_set_space_func(&parser, NoSpaces);

    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    // What libcsv is given for a quote inside an unquoted field, which its
    // strict reading would refuse: any byte that is not the delimiter, a
    // quote or a line end is taken as it is there. The quote is put back
    // in the field.
    const char stand_in = layout_.delimiter == '_' ? '-' : '_';
    for (const char byte : bytes) {
      // Line ends between rows belong to no field: libcsv skips them.
      if (!field_open_ && (row_begun_ || (byte != '\r' && byte != '\n'))) {
        field_open_ = true;
        quoted_ = byte == kQuote;
        field_.place = here_;
        field_fed_ = 0;
      }
      char fed = byte;
      if (field_open_ && !quoted_ && byte == kQuote) {
        field_.loose_quotes.push_back(field_fed_);
        fed = stand_in;
      }
      ++field_fed_;
      if (csv_parse(&parser, &fed, 1, OnField, OnRow, this) != 1) {
        Fail(parser, false);
        break;
      }
      if (!fault_.empty()) break;
      Move(byte);
    }
    if (fault_.empty() && csv_fini(&parser, OnField, OnRow, this) != 0) Fail(parser, true);
    csv_free(&parser);

    if (!fault_.empty()) return Refused(fault_);
    if (header_pending_ || result_.texts.empty()) return Refused(list_name_ + ": the list holds no labels");
    return std::move(result_);
  }

 private:
  static void OnField(void* bytes, std::size_t size, void* self) {
    static_cast<CsvRows*>(self)->TakeField(static_cast<const char*>(bytes), size);
  }
  static void OnRow(int, void* self) { static_cast<CsvRows*>(self)->TakeRow(); }

  LabelListResult Refused(std::string message) {
    LabelListResult refused;
    refused.error = std::move(message);
    return refused;
  }

  // A line ends at LF, CR LF or a lone CR (an old Mac export), inside
  // quotes too.
  void Move(char byte) {
    if (byte == '\r' || (byte == '\n' && !after_cr_)) {
      ++here_.line;
      here_.column = 1;
    } else if (byte != '\n' && (static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
      // A UTF-8 continuation byte is part of the character before it.
      ++here_.column;
    }
    after_cr_ = byte == '\r';
  }

  void Fault(Place place, std::string_view what) {
    if (fault_.empty()) fault_ = AtLine(list_name_, place.line, place.column, what);
  }

  // A strict parse stops at a character after a closing quote; at the end
  // of the file, at a quoted field still open. (A quote inside an unquoted
  // field never reaches libcsv.)
  void Fail(csv_parser& parser, bool at_end) {
    if (!fault_.empty()) return;
    if (csv_error(&parser) != CSV_EPARSE) {
      fault_ = list_name_ + ": " + csv_strerror(csv_error(&parser));
    } else if (at_end) {
      Fault(field_.place, "the quote that opens this field is never closed");
    } else {
      Fault(field_.place, "a character after the closing quote of the field (double a quote inside a field)");
    }
  }

  void TakeField(const char* bytes, std::size_t size) {
    field_.bytes.assign(bytes == nullptr ? "" : bytes, bytes == nullptr ? 0 : size);
    for (const std::size_t at : field_.loose_quotes) {
      assert(at < field_.bytes.size());
      field_.bytes[at] = kQuote;
    }
    fields_.push_back(std::move(field_));
    field_ = Field{};
    field_open_ = false;
    row_begun_ = true;
  }

  void TakeRow() {
    const Place row_end = here_;
    field_open_ = false;
    row_begun_ = false;
    std::vector<Field> fields = std::move(fields_);
    fields_.clear();
    if (!fault_.empty() || fields.empty()) return;
    if (header_pending_) {
      header_pending_ = false;
      TakeHeader(fields);
      return;
    }
    if (result_.texts.size() == max_labels_) {
      return Fault(fields.front().place, "more than " + std::to_string(max_labels_) + " labels in one list");
    }
    const Field* text = FieldAt(fields, text_index_, layout_.text, row_end);
    if (text == nullptr) return;
    if (text->bytes.empty()) return Fault(text->place, "the barcode field is empty");
    // Whether the quote is part of the text or quoting gone wrong, only the
    // writer knows.
    if (!text->loose_quotes.empty()) {
      return Fault(text->place,
                   "a quote inside a field that does not begin with one (quote the field and double the quote)");
    }
    std::string label;
    std::size_t column = 0;
    const std::string why = ReadLabelText(text->bytes, setup_, label, column);
    if (!why.empty()) return Fault(text->place, why + " (character " + std::to_string(column) + " of the field)");

    if (layout_.copies) {
      const Field* copies = FieldAt(fields, copies_index_, *layout_.copies, row_end);
      if (copies == nullptr) return;
      const std::optional<std::uint64_t> count = Copies(copies->bytes);
      if (!count) {
        return Fault(copies->place, "the copies field " + Quoted(copies->bytes) +
                                        " is not a whole number from 1 to " + std::to_string(kMostCopies));
      }
      result_.copies.push_back(*count);
    }
    result_.texts.push_back(std::move(label));
  }

  // The header row: the columns named by the layout are looked up in it.
  void TakeHeader(const std::vector<Field>& fields) {
    const auto find = [&](const CsvColumn& column, std::size_t& index) {
      if (column.number != 0) return true;
      index = 0;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].bytes != column.name) continue;
        if (index != 0) {
          Fault(fields[i].place, "the header row names " + ColumnText(column) + " twice (fields " +
                                     std::to_string(index) + " and " + std::to_string(i + 1) +
                                     "): which one is meant is not clear");
          return false;
        }
        index = i + 1;
      }
      if (index != 0) return true;
      Fault(fields.front().place, "the header row names no column " + Quoted(column.name));
      return false;
    };
    if (find(layout_.text, text_index_) && layout_.copies) find(*layout_.copies, copies_index_);
  }

  // Field `index` (1-based) of the row, or nothing after saying it is missing.
  const Field* FieldAt(const std::vector<Field>& fields, std::size_t index, const CsvColumn& column,
                       Place row_end) {
    if (index >= 1 && index <= fields.size()) return &fields[index - 1];
    Fault(row_end, "the row has " + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                       "; " + ColumnText(column) + " is missing");
    return nullptr;
  }

  static std::optional<std::uint64_t> Copies(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char digit : text) {
      if (digit < '0' || digit > '9') return std::nullopt;
      // Held just past the most once beyond it, so that it cannot overflow.
      value = std::min(value * 10 + static_cast<std::uint64_t>(digit - '0'), kMostCopies + 1);
    }
    if (value < 1 || value > kMostCopies) return std::nullopt;
    return value;
  }

  const std::string list_name_;
  const CsvLayout& layout_;
  const std::size_t max_labels_;
  const LabelSetup& setup_;
  std::size_t text_index_ = 0;
  std::size_t copies_index_ = 0;
  bool header_pending_ = false;

  Place here_;
  bool field_open_ = false;
  bool row_begun_ = false;
  bool quoted_ = false;
  bool after_cr_ = false;
  // Bytes of the open field given to libcsv so far.
  std::size_t field_fed_ = 0;
  Field field_;
  std::vector<Field> fields_;
  std::string fault_;
  LabelListResult result_;
};

}  // namespace

std::optional<CsvColumn> ReadCsvColumn(std::string_view typed) {
  if (typed.empty()) return std::nullopt;
  if (typed.find_first_not_of("0123456789") != std::string_view::npos) return CsvColumn{0, std::string(typed)};
  std::size_t number = 0;
  for (const char digit : typed) {
    const auto d = static_cast<std::size_t>(digit - '0');
    if (number > (std::numeric_limits<std::size_t>::max() - d) / 10) return std::nullopt;
    number = number * 10 + d;
  }
  if (number == 0) return std::nullopt;
  return CsvColumn{number, {}};
}

LabelListResult ReadCsvList(std::string_view bytes, std::string_view list_name, const CsvLayout& layout,
                            std::size_t max_labels, const LabelSetup& setup) {
  return CsvRows(list_name, layout, max_labels, setup).Read(bytes);
}

}  // namespace sw
