/*
 * Answers each printer call from its own queue of statuses, falling back to a fixed status once
 * the queue is empty. A fault bit in the answer to a byte, a drain or a job end leads to Wait,
 * while a status query waits before its answer is drawn.
 */
#include "scripted_port.h"

namespace sw {
namespace {

std::uint8_t Next(std::deque<std::uint8_t>& answers, std::uint8_t otherwise) {
  if (answers.empty()) return otherwise;
  const std::uint8_t answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

void ScriptedPort::Wait() {
  for (int step = 0; step < wait_steps; ++step) {
    ++waits;
    if (on_wait) on_wait();
    // An unset watch never ends the wait. The refused step is already counted: a no at the second
    // of three steps leaves waits 2 higher.
    if (watch && !watch()) return;
  }
}

std::uint8_t ScriptedPort::PortPrintByte(std::uint8_t byte) {
  offered.push_back(byte);
  // Runs before the answer is drawn, so the callback can still change it.
  if (on_print) on_print();
  const std::uint8_t answer = Next(print_answers, print_status);
  if ((answer & kStatusFaultMask) == 0) {
    bytes.push_back(byte);
  } else {
    Wait();
  }
  return answer;
}

std::uint8_t ScriptedPort::PortStatus() {
  ++status_queries;
  Wait();
  return Next(status_answers, status);
}

std::uint8_t ScriptedPort::PortDrain() {
  ++drains;
  const std::uint8_t answer = Next(drain_answers, drain_status);
  if ((answer & kStatusFaultMask) != 0) Wait();
  return answer;
}

std::uint8_t ScriptedPort::PortEndJob() {
  ++job_ends;
  const std::uint8_t answer = Next(end_job_answers, end_job_status);
  if ((answer & kStatusFaultMask) != 0) Wait();
  return answer;
}

}  // namespace sw
