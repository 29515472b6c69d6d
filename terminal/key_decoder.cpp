#include "terminal/key_decoder.h"

#include <array>
#include <optional>

#include "terminal/console_backend.h"
#include "terminal/cp437_glyphs.h"

namespace sw {
namespace {

// xterm's form for a key with modifiers: CSI 27 ; modifiers ; code ~.
constexpr int kModifyOtherKeys = 27;
constexpr std::size_t kMaxParams = 16;  // longer than any key sequence

// Modifier bits as xterm numbers them (its parameter is 1 + these bits).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

enum class EditKey { kUp, kDown, kLeft, kRight, kHome, kEnd, kIns, kDel, kPgUp, kPgDn };

// Scan codes: plain, then with Ctrl (none: the PC has no code the program
// knows), in the order of EditKey.
struct EditScan {
  ScanCode plain;
  std::optional<ScanCode> ctrl;
};
constexpr std::array<EditScan, 10> kEditScans = {{
    {ScanCode::kUp, std::nullopt},
    {ScanCode::kDown, std::nullopt},
    {ScanCode::kLeft, ScanCode::kCtrlLeft},
    {ScanCode::kRight, ScanCode::kCtrlRight},
    {ScanCode::kHome, ScanCode::kCtrlHome},
    {ScanCode::kEnd, ScanCode::kCtrlEnd},
    {ScanCode::kIns, std::nullopt},
    {ScanCode::kDel, std::nullopt},
    {ScanCode::kPgUp, ScanCode::kCtrlPgUp},
    {ScanCode::kPgDn, ScanCode::kCtrlPgDn},
}};

// The modifier bits of an xterm modifier parameter (1 or absent: none).
int ModifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

int EditingKey(EditKey key, int modifiers) {
  modifiers &= ~kShift;
  const EditScan& scan = kEditScans[static_cast<std::size_t>(key)];
  if (modifiers == 0) return ExtendedKey(scan.plain);
  if (modifiers == kCtrl && scan.ctrl) return ExtendedKey(*scan.ctrl);
  return -1;
}

// F1..F12: F1 to F10 and their Shift, Ctrl and Alt forms come in runs of
// ten scan codes; F11 and F12 have codes of their own and no other forms.
int FunctionKey(int number, int modifiers) {
  const auto nth = [number](ScanCode first) { return ExtendedKey(ScanValue(first) + number - 1); };
  if (modifiers == 0) {
    if (number <= 10) return nth(ScanCode::kF1);
    return ExtendedKey(number == 11 ? ScanCode::kF11 : ScanCode::kF12);
  }
  if (number > 10) return -1;
  if (modifiers == kShift) return nth(ScanCode::kShiftF1);
  if (modifiers == kCtrl) return nth(ScanCode::kCtrlF1);
  if (modifiers == kAlt) return nth(ScanCode::kAltF1);
  return -1;
}

// A plain byte as a key.
int PlainKey(int byte) {
  if (byte == 0) return ExtendedKey(ScanCode::kCtrlAt);  // as the PC reports it
  if (byte == kKeyCtrlBackspace) return kKeyBackspace;   // 127: the Backspace key of most terminals
  return byte;
}

int CharacterKey(char32_t character) {
  if (character < 0x80) return PlainKey(static_cast<int>(character));
  return UnicodeToCp437(character);
}

// A key reported by its character and modifiers (CSI code;mods u, and
// xterm's CSI 27;mods;code ~).
int CharacterWithModifiers(int code, int modifiers) {
  if (code < 0 || code > 0x10FFFF) return -1;
  if (modifiers == kCtrl || modifiers == (kCtrl | kShift)) {
    if (code == kKeyCtrlBackspace || code == kKeyBackspace) return kKeyCtrlBackspace;
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) return code & 0x1F;
    return -1;
  }
  if ((modifiers & ~kShift) != 0) return -1;
  return CharacterKey(static_cast<char32_t>(code));
}

// The numbers of a parameter string "n;m;...", empty fields as 0; nothing
// when it holds anything else (a private marker, an intermediate byte).
struct Params {
  std::array<int, 4> value{};
  std::size_t count = 0;
  int operator[](std::size_t i) const { return i < count ? value[i] : 0; }
};

std::optional<Params> ParseParams(const std::string& text) {
  Params params;
  if (text.empty()) return params;
  params.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (params.count == params.value.size()) return std::nullopt;
      ++params.count;
    } else if (c >= '0' && c <= '9') {
      int& v = params.value[params.count - 1];
      if (v < 1000000) v = v * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return params;
}

// Modifiers of the cursor-key and F1-F4 forms: "1;5", the old "5", or none.
int CursorFormModifiers(const Params& params) {
  if (params.count >= 2) return ModifierBits(params[1]);
  if (params.count == 1) return ModifierBits(params[0]);
  return 0;
}

std::optional<EditKey> CursorKeyOfLetter(char c) {
  switch (c) {
    case 'A': return EditKey::kUp;
    case 'B': return EditKey::kDown;
    case 'C': return EditKey::kRight;
    case 'D': return EditKey::kLeft;
    case 'H': return EditKey::kHome;
    case 'F': return EditKey::kEnd;
    default: return std::nullopt;
  }
}

// CSI n ~ (and rxvt's n ^, n @, n $): the editing block and F-keys.
int TildeKey(int number, int modifiers) {
  switch (number) {
    case 1:
    case 7: return EditingKey(EditKey::kHome, modifiers);
    case 2: return EditingKey(EditKey::kIns, modifiers);
    case 3: return EditingKey(EditKey::kDel, modifiers);
    case 4:
    case 8: return EditingKey(EditKey::kEnd, modifiers);
    case 5: return EditingKey(EditKey::kPgUp, modifiers);
    case 6: return EditingKey(EditKey::kPgDn, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return FunctionKey(number - 10, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return FunctionKey(number - 11, modifiers);
    case 23:
    case 24: return FunctionKey(number - 12, modifiers);
    default: break;
  }
  // The Linux console and rxvt send Shift-F3 to Shift-F10 as F13 to F20
  // (their Shift-F1 and Shift-F2 are F11 and F12).
  static constexpr std::array<int, 8> kShiftedF = {25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kShiftedF.size(); ++i) {
    if (kShiftedF[i] == number) {
      return modifiers == 0 ? FunctionKey(static_cast<int>(i) + 3, kShift) : -1;
    }
  }
  return -1;
}

void Emit(int key, std::vector<int>& keys) {
  if (key >= 0) keys.push_back(key);
}

}  // namespace

void KeyDecoder::StartSequence(State state, bool alt) {
  state_ = state;
  alt_ = alt;
  params_.clear();
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<int>& keys) {
  if (byte == kKeyEsc) {
    state_ = State::kEscape;
    return;
  }
  if (byte < 0x80) {
    Emit(PlainKey(byte), keys);
    return;
  }
  if (!utf8_) {
    Emit(UnicodeToCp437(byte), keys);
    return;
  }
  // A UTF-8 lead byte; a stray continuation byte or an invalid lead is dropped.
  if (byte >= 0xC2 && byte <= 0xDF) {
    code_point_ = byte & 0x1F;
    utf8_left_ = 1;
    utf8_minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    code_point_ = byte & 0x0F;
    utf8_left_ = 2;
    utf8_minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    code_point_ = byte & 0x07;
    utf8_left_ = 3;
    utf8_minimum_ = 0x10000;
  } else {
    return;
  }
  state_ = State::kUtf8;
}

void KeyDecoder::Feed(std::uint8_t byte, std::vector<int>& keys) {
  switch (state_) {
    case State::kGround: Ground(byte, keys); return;

    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        state_ = State::kGround;
        Ground(byte, keys);
        return;
      }
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--utf8_left_ > 0) return;
      state_ = State::kGround;
      if (code_point_ >= utf8_minimum_ && code_point_ <= 0x10FFFF &&
          (code_point_ < 0xD800 || code_point_ > 0xDFFF)) {
        Emit(UnicodeToCp437(code_point_), keys);
      }
      return;

    case State::kEscape:
      if (byte == '[') {
        StartSequence(State::kCsi, false);
      } else if (byte == 'O') {
        StartSequence(State::kSs3, false);
      } else if (byte == kKeyEsc) {
        state_ = State::kDoubleEscape;
      } else {
        state_ = State::kGround;  // Alt with a plain key: dropped
      }
      return;

    case State::kDoubleEscape:
      if (byte == '[') {
        StartSequence(State::kCsi, true);
      } else if (byte == 'O') {
        StartSequence(State::kSs3, true);
      } else if (byte == kKeyEsc) {
        keys.push_back(kKeyEsc);  // Esc typed twice or more: each is a key
      } else {
        keys.push_back(kKeyEsc);
        state_ = State::kEscape;
        Feed(byte, keys);
      }
      return;

    case State::kCsi:
      if (params_.empty() && byte == '[') {
        state_ = State::kCsiBracket;
      } else if (byte == '$' && !params_.empty() && ParseParams(params_)) {
        FinishCsi('$', keys);  // rxvt's shifted keys end in "$"
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (params_.size() == kMaxParams) {
          state_ = State::kSkip;
        } else {
          params_.push_back(static_cast<char>(byte));
        }
      } else if (byte >= 0x40 && byte <= 0x7E) {
        FinishCsi(static_cast<char>(byte), keys);
      } else {
        state_ = State::kGround;  // broken off: the sequence is dropped
        Feed(byte, keys);
      }
      return;

    case State::kCsiBracket:
      state_ = State::kGround;
      if (byte >= 'A' && byte <= 'E') {
        // The Linux console's F1 to F5.
        Emit(FunctionKey(byte - 'A' + 1, alt_ ? kAlt : 0), keys);
      } else if (byte < 0x20 || byte > 0x7E) {
        Feed(byte, keys);
      }
      return;

    case State::kSs3:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (params_.size() == kMaxParams) {
          state_ = State::kSkip;
        } else {
          params_.push_back(static_cast<char>(byte));
        }
      } else if (byte >= 0x40 && byte <= 0x7E) {
        FinishSs3(static_cast<char>(byte), keys);
      } else {
        state_ = State::kGround;
        Feed(byte, keys);
      }
      return;

    case State::kSkip:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
      } else if (byte < 0x20 || byte > 0x7E) {
        state_ = State::kGround;
        Feed(byte, keys);
      }
      return;
  }
}

void KeyDecoder::FinishCsi(char final_byte, std::vector<int>& keys) {
  state_ = State::kGround;
  const std::optional<Params> parsed = ParseParams(params_);
  if (!parsed) return;  // private or unknown: a report, not a key
  const Params& p = *parsed;
  const int alt = alt_ ? kAlt : 0;

  if (const auto cursor = CursorKeyOfLetter(final_byte)) {
    Emit(EditingKey(*cursor, CursorFormModifiers(p) | alt), keys);
    return;
  }
  switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S': Emit(FunctionKey(final_byte - 'P' + 1, CursorFormModifiers(p) | alt), keys); return;
    case '~':
      if (p.count == 3 && p[0] == kModifyOtherKeys) {
        Emit(CharacterWithModifiers(p[2], ModifierBits(p[1])), keys);
      } else if (p.count == 1 || p.count == 2) {
        Emit(TildeKey(p[0], ModifierBits(p[1]) | alt), keys);
      }
      return;
    case '^':  // rxvt: Ctrl
    case '@':  // rxvt: Ctrl-Shift
    case '$':  // rxvt: Shift
      if (p.count == 1) {
        const int modifiers = final_byte == '^' ? kCtrl : final_byte == '@' ? kCtrl | kShift : kShift;
        Emit(TildeKey(p[0], modifiers | alt), keys);
      }
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift with the arrows
      if (p.count == 0) {
        static constexpr EditKey kArrows[] = {EditKey::kUp, EditKey::kDown, EditKey::kRight, EditKey::kLeft};
        Emit(EditingKey(kArrows[final_byte - 'a'], kShift | alt), keys);
      }
      return;
    case 'u':
      if (p.count == 1 || p.count == 2) Emit(CharacterWithModifiers(p[0], ModifierBits(p[1])), keys);
      return;
    default: return;
  }
}

void KeyDecoder::FinishSs3(char final_byte, std::vector<int>& keys) {
  state_ = State::kGround;
  const std::optional<Params> parsed = ParseParams(params_);
  if (!parsed) return;
  const int modifiers = CursorFormModifiers(*parsed) | (alt_ ? kAlt : 0);

  if (const auto cursor = CursorKeyOfLetter(final_byte)) {
    Emit(EditingKey(*cursor, modifiers), keys);
    return;
  }
  if (final_byte >= 'P' && final_byte <= 'S') {
    Emit(FunctionKey(final_byte - 'P' + 1, modifiers), keys);
    return;
  }
  switch (final_byte) {
    case 'a': Emit(EditingKey(EditKey::kUp, kCtrl), keys); return;  // rxvt: Ctrl with the arrows
    case 'b': Emit(EditingKey(EditKey::kDown, kCtrl), keys); return;
    case 'c': Emit(EditingKey(EditKey::kRight, kCtrl), keys); return;
    case 'd': Emit(EditingKey(EditKey::kLeft, kCtrl), keys); return;
    case 'M': Emit(kKeyEnter, keys); return;  // keypad Enter
    case 'X': Emit('=', keys); return;
    default: break;
  }
  // The keypad in application mode: ESC O j .. ESC O y are * + , - . / 0-9.
  if (final_byte >= 'j' && final_byte <= 'y' && modifiers == 0) {
    Emit("*+,-./0123456789"[final_byte - 'j'], keys);
  }
}

void KeyDecoder::Timeout(std::vector<int>& keys) {
  if (state_ == State::kEscape) keys.push_back(kKeyEsc);
  if (state_ == State::kDoubleEscape) {
    keys.push_back(kKeyEsc);
    keys.push_back(kKeyEsc);
  }
  state_ = State::kGround;
}

std::vector<int> DecodeKeys(std::span<const std::uint8_t> bytes, bool utf8) {
  KeyDecoder decoder(utf8);
  std::vector<int> keys;
  for (const std::uint8_t byte : bytes) decoder.Feed(byte, keys);
  decoder.Timeout(keys);
  return keys;
}

}  // namespace sw
