// What a delimited file costs beside a plain list of the same texts: the
// whole check of 100,000 rows in the process, and the real program printing
// all of them to a capture file, with its time and peak resident memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lists/csv_list.h"
#include "lists/label_list.h"
#include "program_run.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kRows = 100'000;

std::string Text(std::size_t row) { return "PART-" + std::to_string(100'000 + row); }

// An inventory export: a header, a quoted description with a delimiter in
// it, the part number and a count.
std::string CsvBytes() {
  std::string bytes = "desc,sku,qty\r\n";
  for (std::size_t row = 0; row < kRows; ++row) {
    bytes += "\"bolt, " + std::to_string(row % 50) + " mm\"," + Text(row) + ",1\r\n";
  }
  return bytes;
}

std::string ListBytes() {
  std::string bytes;
  for (std::size_t row = 0; row < kRows; ++row) bytes += Text(row) + "\n";
  return bytes;
}

CsvLayout ExportLayout() {
  CsvLayout layout;
  layout.header = true;
  layout.text = {0, "sku"};
  layout.copies = CsvColumn{0, "qty"};
  return layout;
}

void BM_CheckCsvRows(benchmark::State& state) {
  const std::string bytes = CsvBytes();
  for (auto _ : state) {
    const LabelListResult result = ReadCsvList(bytes, "stock.csv", ExportLayout());
    if (result.texts.size() != kRows) state.SkipWithError(result.error.c_str());
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(kRows * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckCsvRows)->Unit(benchmark::kMillisecond);

void BM_CheckListLines(benchmark::State& state) {
  const std::string bytes = ListBytes();
  for (auto _ : state) {
    const LabelListResult result = ReadLabelList(bytes, "list.txt");
    if (result.texts.size() != kRows) state.SkipWithError(result.error.c_str());
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(kRows * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckListLines)->Unit(benchmark::kMillisecond);

// 100,000 labels from the command line into a capture file (about 240 MB):
// argument 1 a CSV export, 0 a plain list of the same texts.
void BM_CsvOrListOfAHundredThousandToACaptureFile(benchmark::State& state) {
  const bool csv = state.range(0) == 1;
  const fs::path dir = fs::temp_directory_path() / ("stripewright-csv-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path input = dir / (csv ? "stock.csv" : "list.txt");
  const fs::path capture = dir / "labels.prn";
  std::ofstream(input, std::ios::binary) << (csv ? CsvBytes() : ListBytes());
  std::vector<std::string> arguments{STRIPEWRIGHT_BINARY, "print", "--name", "STOCKROOM", "-p", capture.string()};
  if (csv) {
    for (const char* word : {"--csv", "", "--column", "sku", "--copies-column", "qty"}) arguments.emplace_back(word);
    arguments[7] = input.string();
  } else {
    arguments.push_back(input.string());
  }
  long peak_kib = 0;
  for (auto _ : state) {
    fs::remove(capture);
    const auto start = Clock::now();
    peak_kib = bench::RunProgram(arguments);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (peak_kib < 0) state.SkipWithError("the program did not print the labels");
  }
  state.counters["peak_rss_kib"] = static_cast<double>(peak_kib);
  state.counters["capture_mb"] = static_cast<double>(fs::file_size(capture)) / 1e6;
  fs::remove_all(dir);
}
BENCHMARK(BM_CsvOrListOfAHundredThousandToACaptureFile)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sw
