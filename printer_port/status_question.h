#pragma once
// What a printer that answers is asked about its own state, and what its
// answer means. The question and its answer belong to the printer's
// language; the port only sends the question and reads an answer of the
// length the question says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sw {

// What an answer said: the status a port answers with (exactly 0x90 for a
// ready printer) and, when the printer is not ready, why.
struct StatusReading {
  std::uint8_t status = 0;
  std::string reason;
};

class StatusQuestion {
 public:
  virtual ~StatusQuestion() = default;
  // The question, as sent.
  virtual std::string_view Question() const = 0;
  // How many bytes of `answer` the whole answer takes; 0 while it is still
  // arriving.
  virtual std::size_t AnswerLength(std::string_view answer) const = 0;
  // What the whole answer says; a status with a fault bit and a reason
  // for an answer that cannot be read.
  virtual StatusReading Read(std::string_view answer) const = 0;
};

}  // namespace sw
