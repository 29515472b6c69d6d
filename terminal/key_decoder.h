#pragma once
// Turns the bytes a terminal sends for the keys into the PC's key codes (see
// console_backend.h): a plain key is its byte, a cursor or function key is
// kExtendedKey | its scan code. Knows the sequences of xterm and the
// terminals that follow it (modifiers as "1;5"), the Linux console, rxvt and
// screen/tmux; anything it does not know is dropped whole.
//
// Plain bytes: Backspace reads as 8 whether the terminal sends 127 or 8;
// Ctrl-Backspace is 127 where the terminal tells it apart (CSI 127;5u or
// CSI 27;5;127~). Ctrl-@ (byte 0) is the PC's extended 3. A character
// outside ASCII gives its code page 437 code or is dropped. Alt with a plain
// key is dropped. Shift with a cursor key is the key itself, as on the PC.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sw {

class KeyDecoder {
 public:
  // `utf8`: bytes above 127 are UTF-8; otherwise each is a Latin-1 character.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Takes the next byte from the terminal; appends the keys it completes.
  void Feed(std::uint8_t byte, std::vector<int>& keys);
  // No byte came within the escape delay: a lone Esc is the Esc key, a
  // sequence cut off is dropped.
  void Timeout(std::vector<int>& keys);
  // True while an escape sequence or a UTF-8 character is unfinished, so
  // the caller waits the escape delay before calling Timeout.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kUtf8, kEscape, kDoubleEscape, kCsi, kCsiBracket, kSs3, kSkip };

  void Ground(std::uint8_t byte, std::vector<int>& keys);
  void FinishCsi(char final_byte, std::vector<int>& keys);
  void FinishSs3(char final_byte, std::vector<int>& keys);
  void StartSequence(State state, bool alt);

  bool utf8_;
  State state_ = State::kGround;
  bool alt_ = false;    // the sequence came after an extra Esc (rxvt's Alt)
  std::string params_;  // the parameter bytes of the sequence being read
  char32_t code_point_ = 0;
  char32_t utf8_minimum_ = 0;
  int utf8_left_ = 0;
};

// Decodes a burst of bytes; its end counts as the escape delay running out.
std::vector<int> DecodeKeys(std::span<const std::uint8_t> bytes, bool utf8 = true);

}  // namespace sw
