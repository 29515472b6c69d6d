#include "label/zpl_code128.h"

#include <vector>

#include "label/code128.h"
#include "label/zpl_format.h"

namespace sw {
namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

// The character a data value stands for in set A or B.
char CharacterOf(Code128Set set, int value) {
  if (set == Code128Set::kA) return static_cast<char>(value < 64 ? value + 32 : value - 64);
  return static_cast<char>(value + 32);
}

// One data value in set A or B as ^BC's field data writes it: ">" itself
// as "><", value 95 (US in set A, DEL in set B) as ">1", a backslash (which
// only a text block doubles) as _5C, any other character as itself,
// written as ^FH reads it.
std::string DataCharacter(Code128Set set, int value) {
  if (value == '>' - 32) return "><";
  if (value == 95) return ">1";
  const char c = CharacterOf(set, value);
  if (c == '\\') return "_5C";
  return ZplFieldText(std::string_view(&c, 1));
}

// The values between the start and the check as ^BC's invocation codes
// and data.
std::string FieldData(const std::vector<int>& values) {
  Code128Set set = StartSet(values.front());
  std::string data = set == Code128Set::kA ? ">9" : set == Code128Set::kC ? ">;" : ">:";
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    const int value = values[i];
    if (value == kCode128Fnc1) {
      data += ">8";
    } else if (set == Code128Set::kC) {
      if (value < 100) {
        data += static_cast<char>('0' + value / 10);
        data += static_cast<char>('0' + value % 10);
      } else {
        data += value == kCode128CodeB ? ">6" : ">7";
        set = value == kCode128CodeB ? Code128Set::kB : Code128Set::kA;
      }
    } else if (value == kCode128Shift) {
      data += ">4" + DataCharacter(set == Code128Set::kA ? Code128Set::kB : Code128Set::kA, values[++i]);
    } else if (value == kCode128CodeC) {
      data += ">5";
      set = Code128Set::kC;
    } else if (set == Code128Set::kA && value == kCode128CodeB) {
      data += ">6";
      set = Code128Set::kB;
    } else if (set == Code128Set::kB && value == kCode128CodeA) {
      data += ">7";
      set = Code128Set::kA;
    } else {
      data += DataCharacter(set, value);
    }
  }
  return data;
}

}  // namespace

std::string ZplCode128Field(std::int64_t x, std::int64_t y, int module_dots, std::int64_t height,
                            const Symbol& symbol) {
  std::vector<int> values;
  values.reserve(symbol.printer_data.size());
  for (const char c : symbol.printer_data) values.push_back(static_cast<unsigned char>(c));
  std::string field = "^FO" + Number(x) + "," + Number(y);
  field += "^BY" + Number(module_dots) + ",3.0," + Number(height);
  field += "^BCN," + Number(height) + ",N,N,N,N^FH^FD" + FieldData(values) + "^FS";
  return field;
}

}  // namespace sw
