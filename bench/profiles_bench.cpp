// What reading printers.conf costs at every start: both files read, every
// key checked (the stock with the layout's own check, each target read),
// for a desk's few profiles and for a machine file of many.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "profiles/printer_profiles.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

void BM_ReadPrinterProfiles(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("stripewright-profiles-bench-" + std::to_string(getpid()));
  fs::create_directories(dir / "user" / "stripewright");
  std::ofstream user(dir / "user" / "stripewright" / "printers.conf");
  user << "default = p0\n";
  for (int i = 0; i < state.range(0); ++i) {
    user << "[p" << i << "]\ntarget = socket://printer" << i << ".example:9100\nkind = 24-pin\n"
         << "stock = 3.9in x 25mm\nacross = 2\ncolumn-pitch = 4in\nleft = 1/16in\ntop = 1mm\n";
  }
  user.close();
  const ProfileFiles files = FindProfileFiles((dir / "user").c_str(), nullptr, (dir / "none.conf").c_str());
  for (auto _ : state) {
    const PrinterProfiles profiles = ReadPrinterProfiles(files);
    if (!profiles.fault.empty()) state.SkipWithError(profiles.fault.c_str());
    benchmark::DoNotOptimize(profiles.profiles.data());
  }
  state.SetLabel(std::to_string(state.range(0)) + " profiles");
  fs::remove_all(dir);
}
BENCHMARK(BM_ReadPrinterProfiles)->Arg(3)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
