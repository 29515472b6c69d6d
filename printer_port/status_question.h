#pragma once
// What a printer that answers is asked about its own state, and what its
// answer means. The question and its answer belong to the printer's
// language; the port only sends the question and reads an answer of the
// length the question says.

#include <cstddef>
#include <string_view>

#include "printer_port/printer_port.h"

namespace sw {

class StatusQuestion {
 public:
  virtual ~StatusQuestion() = default;
  // The question, as sent.
  virtual std::string_view Question() const = 0;
  // How many bytes of `answer` the whole answer takes; 0 while it is still
  // arriving.
  virtual std::size_t AnswerLength(std::string_view answer) const = 0;
  // What the whole answer says, as a port answers: ready, or not ready
  // with the printer's reason; refused with a reason for an answer that
  // cannot be read.
  virtual PortAnswer Read(std::string_view answer) const = 0;
};

}  // namespace sw
