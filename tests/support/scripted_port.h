#pragma once
// A printer port for tests and benchmarks: it records every byte it takes
// and answers from scripted lists of statuses. It can also wait as a real
// port waits for a slow printer, asking the channel's watch at every step.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printer_port/printer_port.h"

namespace sw {

class ScriptedPort : public PrinterPort, public PrinterJobPort {
 public:
  // Status answers for each byte offered, one per byte, then print_status;
  // the bytes of a run are offered one by one until one is refused.
  std::deque<std::uint8_t> print_answers;
  std::uint8_t print_status = 0x90;
  // Status answers for PortStatus, one per call, then status.
  std::deque<std::uint8_t> status_answers;
  std::uint8_t status = 0x90;
  // Answers for PortDrain, one per call, then drain_status.
  std::deque<std::uint8_t> drain_answers;
  std::uint8_t drain_status = 0x90;
  // Answers for PortEndJob, one per call, then end_job_status.
  std::deque<std::uint8_t> end_job_answers;
  std::uint8_t end_job_status = 0x90;
  // What PortJobLost says.
  bool job_lost = false;
  // The reason of every answer that is not a ready one.
  std::string reason;
  // What the last look at a give-up finds still on this side: the last
  // `give_up_queue.bytes` bytes taken, dropped from `bytes` unless a reader
  // holds them.
  PortQueue give_up_queue;
  int give_ups = 0;
  // A capture file: a cut label's bytes are taken back out of `bytes`.
  bool takes_back = false;
  std::vector<std::uint64_t> taken_back;

  // What PortJobSummary says after a close.
  std::string job_summary;
  // Every title a job was given, in order.
  std::vector<std::string> titles;

  // Every byte taken (answered without a fault bit), in order.
  std::vector<std::uint8_t> bytes;
  // Every byte offered, taken or not.
  std::vector<std::uint8_t> offered;
  int status_queries = 0;
  int drains = 0;
  int job_ends = 0;
  int closes = 0;
  // The drains done before each call that said the job's closing bytes come.
  std::vector<int> closing_after_drains;
  // Called at every byte offered before it is answered; tests use it to
  // look at the screen or type keys at a chosen point of a job.
  std::function<void()> on_print;

  // A refused byte, a refused drain and every status query first wait this
  // many steps; at each, on_wait is called and then the watch is asked, and
  // a watch that says no ends the wait.
  int wait_steps = 0;
  std::function<void()> on_wait;
  int waits = 0;
  PortWatch watch;

  PortPrinted PortPrintBytes(std::span<const std::uint8_t> run) override;
  PortAnswer PortStatus() override;
  PortAnswer PortDrain() override;
  PrinterJobPort* Jobs() override { return this; }
  PortAnswer PortEndJob() override;
  void PortClosingBytes() override { closing_after_drains.push_back(drains); }
  bool PortJobLost() const override { return job_lost; }
  void PortClose() override { ++closes; }
  PortQueue PortGiveUp() override {
    ++give_ups;
    const PortQueue queue = give_up_queue;
    if (!queue.reader_holds) bytes.resize(bytes.size() - std::min<std::size_t>(queue.bytes, bytes.size()));
    give_up_queue = {};
    return queue;
  }
  bool PortTakeBack(std::uint64_t count) override {
    if (!takes_back || count > bytes.size()) return false;
    bytes.resize(bytes.size() - count);
    taken_back.push_back(count);
    return true;
  }
  void SetWatch(PortWatch port_watch) override { watch = std::move(port_watch); }
  void PortJobTitle(std::string_view title) override { titles.emplace_back(title); }
  std::string PortJobSummary() const override { return job_summary; }

 protected:
  // The scripted wait of a refusal (wait_steps, on_wait, the watch).
  void Wait();
  // `status` with `reason` when it is not a ready one.
  PortAnswer Answer(std::uint8_t answer_status) const;
};

}  // namespace sw
