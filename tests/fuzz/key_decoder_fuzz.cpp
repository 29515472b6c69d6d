// Key decoding of arbitrary terminal input: never undefined behaviour, and
// every key delivered is a PC code (a byte, or an extended scan code).

#include <cstdint>
#include <cstdlib>
#include <span>

#include "terminal/console_backend.h"
#include "terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool utf8 : {true, false}) {
    for (const int key : sw::DecodeKeys(std::span<const std::uint8_t>(data, size), utf8)) {
      const bool plain = key >= 0 && key <= 0xFF;
      const bool extended = (key & ~0xFF) == sw::kExtendedKey;
      if (!plain && !extended) std::abort();
    }
  }
  return 0;
}
