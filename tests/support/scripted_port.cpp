/*
 * Plays a printer from scripted status bytes. Printing, draining, ending a job and asking for
 * status each draw on a list of their own through Next, which falls back to a standing status when
 * the list is empty. A fault bit in the answer sets off Wait, where the test's callback runs
 * before the watch is asked.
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
    if (watch && !watch()) return;
  }
}

PortAnswer ScriptedPort::Answer(std::uint8_t answer_status) const {
  if (IsReadyStatus(answer_status)) return {answer_status, {}};
  return {answer_status, reason};
}

PortPrinted ScriptedPort::PortPrintBytes(std::span<const std::uint8_t> run) {
  PortPrinted printed;
  for (; printed.taken < run.size(); ++printed.taken) {
    const std::uint8_t byte = run[printed.taken];
    offered.push_back(byte);
    if (on_print) on_print();
    const std::uint8_t answer = Next(print_answers, print_status);
    printed.answer = Answer(answer);
    // The refused byte stays in `offered` but is neither kept nor counted: if the third of five is
    // refused, `taken` is 2.
    if ((answer & kStatusFaultMask) != 0) {
      Wait();
      break;
    }
    bytes.push_back(byte);
  }
  return printed;
}

PortAnswer ScriptedPort::PortStatus() {
  ++status_queries;
  // The wait comes before the answer is picked, so on_wait can still change what this query
  // reports.
  Wait();
  return Answer(Next(status_answers, status));
}

PortAnswer ScriptedPort::PortDrain() {
  ++drains;
  const std::uint8_t answer = Next(drain_answers, drain_status);
  if ((answer & kStatusFaultMask) != 0) Wait();
  return Answer(answer);
}

PortAnswer ScriptedPort::PortEndJob() {
  ++job_ends;
  const std::uint8_t answer = Next(end_job_answers, end_job_status);
  if ((answer & kStatusFaultMask) != 0) Wait();
  return Answer(answer);
}

}  // namespace sw
