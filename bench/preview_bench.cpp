// The preview drawing the largest thermal label row it takes (100 square
// inches at 600 dpi: 6000 x 6000 dots, drawn whole a byte a dot), as a PNG
// and as a PDF, with its time and peak resident memory: the bound on a row
// is what keeps the memory of any stream it takes near these figures.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Argument 0: a PNG, 1: a PDF.
void BM_PreviewTheLargestThermalRow(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("stripewright-preview-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path stream = dir / "row.zpl";
  const fs::path picture = dir / (state.range(0) == 0 ? "row.png" : "row.pdf");
  std::ofstream(stream, std::ios::binary)
      << "^XA^PW6000^LL6000^FO100,100^A0N,50,50^FB2000,1,0,C,0^FDSTOCKROOM^FS"
         "^FO100,300^BY5,3.0,600^B3N,N,600,N,N^FDA1B2C3^FS^FO100,1000^GB5000,4000,5^FS^XZ";
  long peak_kib = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    peak_kib = bench::RunProgram({STRIPEWRIGHT_PREVIEW_BINARY, "--kind", "zpl-600", stream.string(), "-o",
                                  picture.string()});
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (peak_kib < 0) state.SkipWithError("the preview did not draw the row");
  }
  state.counters["peak_rss_kib"] = static_cast<double>(peak_kib);
  fs::remove_all(dir);
}
BENCHMARK(BM_PreviewTheLargestThermalRow)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw
