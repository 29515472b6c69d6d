/*
 * Splits the bytes a client sends into ZPL formats and answers host status queries on the
 * listener's connection. Take reads byte by byte under the mutex, keeps formats and faults, and
 * queues answers with a due time; the listener fetches them through Due. The queue is dropped by
 * the listener's third callback, but an open format is kept. Tests set the flags and read copies
 * of the records.
 */
#include "zpl_test_printer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sw::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string Flag(bool on) { return on ? "1" : "0"; }

// Builds the three lines of the answer, each between STX and ETX and ended by CR LF. The literals
// are split after \x02 because a hex escape takes in every hex digit that follows it, so "\x02030"
// would not be STX and then 030.
std::string AnswerTo(const ZplHostStatus& s) {
  return "\x02" "030," + Flag(s.paper_out) + "," + Flag(s.paused) + ",1218,000," + Flag(s.buffer_full) +
         ",0,0,000,0,0,0\x03\r\n\x02" "000,0," + Flag(s.head_open) + "," + Flag(s.ribbon_out) +
         ",1,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n";
}

// A format counts as a label when it holds a text field or a box; one with settings alone does
// not.
bool DrawsALabel(const std::string& format) {
  return format.find("^FD") != std::string::npos || format.find("^GB") != std::string::npos;
}

}  // namespace

ZplTestPrinter::ZplTestPrinter()
    : listener_({[this](const char* bytes, std::size_t size) {
                   Take(bytes, size);
                   // Nothing is answered at once, even with no delay: the answer waits in the
                   // queue until Due hands it out.
                   return std::string();
                 },
                 [this] { return Due(); },
                 [this] {
                   // Answers go back on the connection that asked.
                   const std::lock_guard lock(mutex_);
                   answers_.clear();
                 }}) {}

void ZplTestPrinter::SetStatus(const ZplHostStatus& status) {
  const std::lock_guard lock(mutex_);
  status_ = status;
}

void ZplTestPrinter::SetSilentWhileOut(bool silent) {
  const std::lock_guard lock(mutex_);
  silent_while_out_ = silent;
}

void ZplTestPrinter::SetAnswerDelay(std::chrono::milliseconds delay) {
  const std::lock_guard lock(mutex_);
  delay_ = delay;
}

std::vector<std::string> ZplTestPrinter::Formats() const {
  const std::lock_guard lock(mutex_);
  return formats_;
}

std::vector<std::string> ZplTestPrinter::LabelFormats() const {
  std::vector<std::string> labels;
  // Formats takes the lock and returns a copy. Holding the mutex here as well would lock it twice,
  // which std::mutex does not allow.
  for (const std::string& format : Formats()) {
    if (DrawsALabel(format)) labels.push_back(format);
  }
  return labels;
}

std::string ZplTestPrinter::Received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> ZplTestPrinter::Faults() const {
  const std::lock_guard lock(mutex_);
  return faults_;
}

bool ZplTestPrinter::WaitForLabels(std::size_t count, int seconds) const {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    if (LabelFormats().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void ZplTestPrinter::Take(const char* bytes, std::size_t size) {
  {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < size; ++i) {
      const char c = bytes[i];
      received_ += c;
      if (in_format_) open_ += c;
      // The last three bytes of the whole stream are compared, so a command split between chunks
      // is still recognised.
      const std::string_view tail = std::string_view(received_).substr(received_.size() >= 3 ? received_.size() - 3 : 0);
      if (tail == "~HS") {
        ++queries_;
        // A question left unanswered has still been counted. The answer is composed now, so a
        // later SetStatus does not change one already waiting.
        if (!(silent_while_out_ && (status_.paper_out || status_.ribbon_out))) {
          // With a delay of 200 ms for the first question and 0 for a second asked 50 ms later,
          // the second still waits until the first is due.
          const auto due = Clock::now() + delay_;
          // In order: never before the answer to an earlier question.
          answers_.push_back({answers_.empty() ? due : std::max(due, answers_.back().due), AnswerTo(status_)});
        }
        // The query's three bytes were added to the open format above; they are taken off so that
        // the kept format reads as if no question had come in between. They stay in received_.
        if (in_format_) open_.resize(open_.size() - 3);
      } else if (tail == "~JX") {
        in_format_ = false;
        open_.clear();
      } else if (tail == "^XA") {
        // The offset is that of the caret: if 120 bytes came before, the size is now 123 and the
        // fault says byte 120. The unfinished format is then replaced by the new one.
        if (in_format_) faults_.push_back("^XA inside a format at byte " + std::to_string(received_.size() - 3));
        in_format_ = true;
        open_ = "^XA";
      } else if (tail == "^XZ") {
        if (!in_format_) {
          faults_.push_back("^XZ outside a format at byte " + std::to_string(received_.size() - 3));
        } else {
          formats_.push_back(open_);
        }
        in_format_ = false;
        open_.clear();
      }
    }
  }
}

std::string ZplTestPrinter::Due() {
  std::string due;
  const std::lock_guard lock(mutex_);
  // Due times never fall along the queue, so the first answer not yet due ends the search.
  while (!answers_.empty() && answers_.front().due <= Clock::now()) {
    due += answers_.front().answer;
    answers_.pop_front();
  }
  return due;
}

}  // namespace sw::test
