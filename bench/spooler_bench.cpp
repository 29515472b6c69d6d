// What a spooler queue costs beside a capture file: fifty typed labels
// through the printer channel and the job output the program uses, from
// the first byte to the job closed (for the spooler: every label handed to
// a private scheduler on the loopback interface as a document of its own,
// and the job closed so that it prints), and for the spooler also to the
// whole job arriving at the printer behind the queue.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "channel/printer_channel.h"
#include "job_listener.h"
#include "jobs/job_output.h"
#include "printer_port/printer_port_factory.h"
#include "printer_port/printer_target.h"
#include "private_scheduler.h"
#include "recording_watch.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLabels = 50;

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (int i = 0; i < kLabels; ++i) texts.push_back("PART-" + std::to_string(1000 + i));
  return texts;
}

// The job as the menu's typed-label job prints it, on `port`.
void PrintJob(PrinterPort& port) {
  test::RecordingWatch watch;
  PrinterChannel printer(port, watch);
  printer.TitleJob(JobTitle("STOCKROOM", LabelCount(kLabels)));
  for (const std::string& text : Texts()) PrintTypedRow(printer, LabelSetup{}, "STOCKROOM", std::array{std::string_view(text)}, 0);
  EndLabelJob(printer);
}

void BM_FiftyLabelsToACaptureFile(benchmark::State& state) {
  const fs::path capture =
      fs::temp_directory_path() / ("stripewright-bench-" + std::to_string(getpid()) + ".prn");
  for (auto _ : state) {
    fs::remove(capture);
    const std::unique_ptr<PrinterPort> port = MakePrinterPort(PrinterTargetFromEnvironment(capture.c_str()));
    const auto start = Clock::now();
    PrintJob(*port);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(capture));
  fs::remove(capture);
}
BENCHMARK(BM_FiftyLabelsToACaptureFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FiftyLabelsToASpoolerQueue(benchmark::State& state) {
  test::PrivateScheduler scheduler;
  test::JobListener listener;
  if (!scheduler.failure().empty() || !scheduler.AddRawQueue("labels", listener.DeviceUri())) {
    state.SkipWithError("no private scheduler");
    return;
  }
  const std::string queue = scheduler.QueueUri("labels");
  double to_printer = 0;
  std::size_t jobs = 0;
  for (auto _ : state) {
    const std::unique_ptr<PrinterPort> port = MakePrinterPort(PrinterTargetFromEnvironment(queue.c_str()));
    const auto start = Clock::now();
    PrintJob(*port);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    listener.WaitForJobs(++jobs);
    to_printer += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  state.counters["to_printer_ms"] = benchmark::Counter(to_printer, benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(listener.Jobs().back().size());
}
BENCHMARK(BM_FiftyLabelsToASpoolerQueue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace sw
