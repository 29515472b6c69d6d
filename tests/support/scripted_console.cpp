/*
 * Feeds scripted keys to the program and keeps the frames it shows. With gradual typing, typed_
 * says how many keys at the front of keys_ count as typed: KeyWaiting and Pause raise it, ReadKey
 * lowers it, and it must not exceed the queue's length.
 */
#include "scripted_console.h"

namespace sw {

void ScriptedConsole::Type(std::string_view text) {
  for (const char c : text) keys_.push_back(static_cast<std::uint8_t>(c));
}

void ScriptedConsole::TypeOneMore() {
  if (typed_ < keys_.size()) ++typed_;
}

int ScriptedConsole::ReadKey() {
  if (record_frames_at_key_reads) frames_at_key_reads.push_back(last_frame);
  if (on_read_key) on_read_key();
  if (keys_.empty()) throw ScriptExhausted();
  if (gradual_typing) {
    // The queue is not empty here, so this makes typed_ 1 and the decrement cannot wrap.
    if (typed_ == 0) TypeOneMore();
    --typed_;
  }
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedConsole::KeyWaiting() {
  if (!gradual_typing) return !keys_.empty();
  if (++polls_ % 3 == 0) TypeOneMore();
  return typed_ > 0;
}

void ScriptedConsole::Pause(int milliseconds) {
  clock_ms += milliseconds;
  if (gradual_typing) TypeOneMore();
}

void ScriptedConsole::Show(const ScreenModel& screen) {
  ++frames_shown;
  last_frame = screen;
  if (on_show) on_show(screen);
}

int ScriptedConsole::Beeps() const {
  int beeps = 0;
  // Adding to i keeps the test right with fewer than three tones, where size() - 2 would wrap.
  for (std::size_t i = 0; i + 2 < tones.size(); ++i) {
    if (tones[i].hertz == 800 && tones[i + 1].hertz == 400 && tones[i + 2].hertz == 0) ++beeps;
  }
  return beeps;
}

}  // namespace sw
