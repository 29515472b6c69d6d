// The print server under a stream of small jobs: 1,000 one-label jobs
// posted through the API by ten clients at once to a capture file. Figures:
// jobs accepted per second, the latency of one POST (each answered only
// once its job is on the disk), labels printed per second to the last one,
// and the server's peak resident memory.

#include <signal.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server_process.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kJobs = 1000;
constexpr int kClients = 10;

// VmHWM of /proc/PID/status, in MiB.
double PeakMemoryMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void BM_ThousandOneLabelJobsThroughTheApi(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string pattern = (fs::temp_directory_path() / "stripewright-server-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      state.SkipWithError("no temporary directory");
      return;
    }
    const fs::path dir = pattern;
    test::ServerProcess server((dir / "labels.prn").string(), (dir / "state").string());
    if (!server.Started()) {
      state.SkipWithError("the server did not start");
      return;
    }
    state.ResumeTiming();

    std::mutex mutex;
    std::vector<double> latencies_ms;
    long long last = 0;
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        for (int j = 0; j < kJobs / kClients; ++j) {
          const auto sent = Clock::now();
          const long long id = server.PostJob({{"texts", {"PART-" + std::to_string(c * 1000 + j)}}});
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
          std::lock_guard lock(mutex);
          latencies_ms.push_back(ms);
          last = std::max(last, id);
        }
      });
    }
    for (std::thread& client : clients) client.join();
    const double accepted_s = std::chrono::duration<double>(Clock::now() - start).count();
    server.WaitForJob(last, "printed", std::chrono::minutes(5));
    const double printed_s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(printed_s);

    state.counters["jobs_accepted_per_s"] = kJobs / accepted_s;
    state.counters["labels_printed_per_s"] = kJobs / printed_s;
    state.counters["post_p50_ms"] = Percentile(latencies_ms, 0.50);
    state.counters["post_p90_ms"] = Percentile(latencies_ms, 0.90);
    state.counters["post_p99_ms"] = Percentile(latencies_ms, 0.99);
    state.counters["post_max_ms"] = Percentile(latencies_ms, 1.0);
    state.counters["peak_rss_MiB"] = PeakMemoryMiB(server.Pid());
    state.PauseTiming();
    server.Signal(SIGTERM);
    server.Wait();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThousandOneLabelJobsThroughTheApi)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw
