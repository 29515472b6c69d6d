#pragma once
// A printer port for tests and benchmarks: it records every byte it takes
// and answers from scripted lists of statuses.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/printer_port.h"

namespace sw {

class ScriptedPort : public PrinterPort {
 public:
  // Status answers for PortPrintByte, one per call, then print_status.
  std::deque<std::uint8_t> print_answers;
  std::uint8_t print_status = 0x90;
  // Status answers for PortStatus, one per call, then status.
  std::deque<std::uint8_t> status_answers;
  std::uint8_t status = 0x90;

  // Every byte taken (answered without a fault bit), in order.
  std::vector<std::uint8_t> bytes;
  // Every byte offered, taken or not.
  std::vector<std::uint8_t> offered;
  int status_queries = 0;
  // Called at every PortPrintByte before it answers; tests use it to look at
  // the screen or type keys at a chosen point of a job.
  std::function<void()> on_print;

  std::uint8_t PortPrintByte(std::uint8_t byte) override;
  std::uint8_t PortStatus() override;
};

}  // namespace sw
