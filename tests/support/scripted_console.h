#pragma once
// A console backend for tests and benchmarks: keys come from a script, time
// is a virtual clock that only Pause moves, and everything the program asks
// of the display and the speaker is recorded.

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "terminal/console_backend.h"

namespace sw {

// Thrown by ReadKey when the script has no key left, so that a test can run
// the program up to a point and stop it there.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedConsole : public ConsoleBackend {
 public:
  struct Tone {
    int hertz;  // 0: the speaker was switched off
    std::int64_t at_ms;
  };

  explicit ScriptedConsole(bool has_colours = true) : has_colours_(has_colours) {}

  // Queues keys: plain codes, or ExtendedKey(scan).
  void Type(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  // Queues every byte of the text as a plain key.
  void Type(std::string_view text);
  std::size_t KeysLeft() const { return keys_.size(); }

  int ReadKey() override;
  bool KeyWaiting() override;
  void Show(const ScreenModel& screen) override;
  void Bell() override { ++bells; }
  void StartTone(int hertz) override { tones.push_back({hertz, clock_ms}); }
  void StopTone() override { tones.push_back({0, clock_ms}); }
  void Pause(int milliseconds) override;
  std::int64_t NowMs() override { return clock_ms; }
  bool HasColours() const override { return has_colours_; }

  // The Beeps heard so far: a Beep is 800 Hz then 400 Hz then off.
  int Beeps() const;

  int bells = 0;
  std::vector<Tone> tones;
  std::int64_t clock_ms = 0;
  int frames_shown = 0;
  ScreenModel last_frame;
  // With recording on, the screen as shown at every key read, before the
  // key is taken; tests use it to look at the screen at that moment.
  std::vector<ScreenModel> frames_at_key_reads;
  bool record_frames_at_key_reads = false;
  // Called at every ReadKey before the key is taken.
  std::function<void()> on_read_key;
  // Called with every frame shown.
  std::function<void(const ScreenModel&)> on_show;
  // Off: every scripted key counts as typed from the start. On: the keys are
  // typed one at a time as the program goes: one whenever it blocks for a
  // key with none typed, one at every Pause and one at every third poll.
  bool gradual_typing = false;

 private:
  void TypeOneMore();

  std::deque<int> keys_;
  std::size_t typed_ = 0;  // with gradual typing: keys typed and not yet read
  int polls_ = 0;
  bool has_colours_;
};

}  // namespace sw
