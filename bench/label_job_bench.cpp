// What printing costs: labels per second through the whole typed-label job
// of the real program, printing to a capture file with the terminal backend
// on a pseudo-terminal, the bytes it writes to the terminal per label, and
// its peak resident memory; and the label layout alone, through the printer
// channel to a scripted port.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "label/label_drawing.h"
#include "label/label_stock.h"
#include "label/printer_language.h"
#include "label_streams.h"
#include "program_fixture.h"
#include "pty_session.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLabels = 50;

std::size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Fifty typed labels: from the 50th entry, which starts the printing, to
// the last byte of the job.
void BM_TypedJobToCaptureFile(benchmark::State& state) {
  char dir[] = "/tmp/stripewright-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string capture = std::string(dir) + "/labels.prn";
  std::vector<std::string> texts;
  for (int i = 0; i < kLabels; ++i) texts.push_back("PART-" + std::to_string(1000 + i));
  const std::size_t job_bytes = test::TypedJobBytes("STOCKROOM", texts).size() + 2;

  double terminal_bytes = 0;
  for (auto _ : state) {
    unlink(capture.c_str());
    test::PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = capture;
    test::PtySession session({STRIPEWRIGHT_BINARY}, options);
    session.WaitForText(33, 18, "ENTER AN OPTION .");
    session.Send("2\r");
    session.WaitForText(15, 12, "PLACE STANDARD");
    session.Send(" ");
    session.WaitForText(23, 10, "ENTER NAME");
    session.Send("STOCKROOM\r");
    session.WaitForText(22, 13, "ENTER BAR CODE TO PRINT:");
    for (int i = 0; i + 1 < kLabels; ++i) session.Send(texts[i] + "\r");
    session.WaitQuiet(100ms);
    const std::size_t before = session.BytesReceived();
    const auto start = Clock::now();
    // The 50th entry starts the printing by itself.
    session.Send(texts.back() + "\r");
    while (FileSize(capture) < job_bytes && Clock::now() - start < 60s) std::this_thread::sleep_for(100us);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    session.WaitForText(33, 18, "ENTER AN OPTION .");
    session.WaitQuiet(50ms);
    terminal_bytes += static_cast<double>(session.BytesReceived() - before);
    session.Send("4\r");
    session.WaitExit();
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["labels_per_s"] =
      benchmark::Counter(kLabels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["terminal_bytes_per_label"] =
      benchmark::Counter(terminal_bytes / kLabels, benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
  std::system(("rm -rf " + std::string(dir)).c_str());
}
BENCHMARK(BM_TypedJobToCaptureFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One label through the layout and the channel to a scripted port, for a
// printer of the argument's pins.
void BM_PrintLabel(benchmark::State& state) {
  const PrinterKind kind = state.range(0) == 24 ? PrinterKind::kTwentyFourPin : PrinterKind::kNinePin;
  test::ScriptedProgram sp;
  for (auto _ : state) {
    sp.port.bytes.clear();
    sp.port.offered.clear();
    const LabelRow row{{DrawLabel("STOCKROOM", "PART-0042")}, 0};
    for (const std::string& write : LanguageFor(kind).Row(LabelSetup{}, row)) sp.printer.Write(write);
    benchmark::DoNotOptimize(sp.port.bytes.data());
  }
  state.counters["bytes_per_label"] = static_cast<double>(sp.port.bytes.size());
}
BENCHMARK(BM_PrintLabel)->Arg(9)->Arg(24)->Unit(benchmark::kMicrosecond);

// The same label on a thermal printer at 203 dpi: ZPL (0) or EPL2 (1).
void BM_PrintThermalLabel(benchmark::State& state) {
  LabelSetup setup;
  setup.kind = state.range(0) == 0 ? PrinterKind::kZpl203 : PrinterKind::kEpl203;
  test::ScriptedProgram sp;
  for (auto _ : state) {
    sp.port.bytes.clear();
    sp.port.offered.clear();
    const LabelRow row{{DrawLabel("STOCKROOM", "PART-0042", setup)}, 0};
    for (const std::string& write : LanguageFor(setup.kind).Row(setup, row)) sp.printer.Write(write);
    benchmark::DoNotOptimize(sp.port.bytes.data());
  }
  state.counters["bytes_per_label"] = static_cast<double>(sp.port.bytes.size());
}
BENCHMARK(BM_PrintThermalLabel)->ArgName("epl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
