#include "scripted_port.h"

namespace sw {

std::uint8_t ScriptedPort::PortPrintByte(std::uint8_t byte) {
  offered.push_back(byte);
  if (on_print) on_print();
  std::uint8_t answer = print_status;
  if (!print_answers.empty()) {
    answer = print_answers.front();
    print_answers.pop_front();
  }
  if ((answer & kStatusFaultMask) == 0) bytes.push_back(byte);
  return answer;
}

std::uint8_t ScriptedPort::PortStatus() {
  ++status_queries;
  if (status_answers.empty()) return status;
  const std::uint8_t answer = status_answers.front();
  status_answers.pop_front();
  return answer;
}

}  // namespace sw
