/*
 * Turns a label text of parenthesised GS1 fields into a Code 128 symbol. Fault, Length and Encode
 * each parse the text afresh with ReadGs1; SymbolData then flattens the fields into the values the
 * Code 128 functions encode. No reading is kept between calls, and Encode does not look at the
 * fault, so its caller must have found Fault empty for the same text.
 */
#include "label/gs1_128_symbology.h"

#include <vector>

#include "label/code128.h"
#include "label/code128_symbology.h"
#include "label/gs1_element_string.h"

namespace sw {
namespace {

// FNC 1, then every field's identifier and data, FNC 1 after a field of
// no predefined length that another follows.
std::vector<int> SymbolData(const Gs1Reading& reading) {
  std::vector<int> data{kFnc1Data};
  for (std::size_t f = 0; f < reading.fields.size(); ++f) {
    const Gs1Field& field = reading.fields[f];
    for (const char c : field.identifier + field.data) data.push_back(static_cast<unsigned char>(c));
    // In (10)AB(21)7 FNC 1 follows the B, as a reader could not otherwise tell where that field
    // ends; the closing 7 gets none.
    if (field.variable && f + 1 < reading.fields.size()) data.push_back(kFnc1Data);
  }
  return data;
}

class Gs1_128 final : public Symbology {
 public:
  std::string_view Title() const override { return "GS1-128"; }

  // The parentheses, and GS1's characters.
  bool TakesCharacter(std::uint8_t character, const LabelSetup&) const override {
    // What is left is the set IsAlphanumeric takes in label/gs1_element_string.cpp plus the
    // parentheses, so the two have to change together.
    return character > ' ' && character < 127 && character != '#' && character != '$' && character != '@' &&
           character != '[' && character != '\\' && character != ']' && character != '^' && character != '`' &&
           character != '{' && character != '|' && character != '}' && character != '~';
  }

  std::string Fault(std::string_view text, const LabelSetup&) const override { return ReadGs1(text).fault; }

  std::size_t Length(std::string_view text, const LabelSetup&) const override {
    const Gs1Reading reading = ReadGs1(text);
    // A faulty reading has no fields and would measure as FNC 1 alone, so the raw text's size is
    // given instead.
    if (!reading.fault.empty()) return text.size();
    return EncodeCode128(SymbolData(reading)).size() - 2;
  }

  std::size_t MaxLength(const LabelSetup&) const override { return kMaxCode128Length; }

  Symbol Encode(std::string_view text, const LabelSetup&) const override {
    const Gs1Reading reading = ReadGs1(text);
    return Code128SymbolOf(EncodeCode128(SymbolData(reading)), std::string(text));
  }

  int QuietModules() const override { return kCode128QuietModules; }
  std::int64_t WidthDots(std::size_t length, const ModuleDots& module) const override {
    return Code128WidthDots(length, module);
  }
  ModuleDots DotMatrixModule(int columns_per_inch) const override { return Code128DotMatrixModule(columns_per_inch); }
};

}  // namespace

const Symbology& Gs1_128Symbology() {
  // LabelSetup compares symbologies by address, so there has to be a single instance.
  static const Gs1_128 symbology;
  return symbology;
}

}  // namespace sw
