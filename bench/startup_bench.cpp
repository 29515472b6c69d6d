// What starting the program costs, and what a spooler target adds: the time
// to the first frame and the peak resident memory of `--version`, of the
// full-screen program up to its first menu frame, and of a command-line run
// of fifty labels, to a capture file and to a queue of a private scheduler.
// The spooler library is loaded only once a spooler target is used, and
// the print server's HTTP library only by `serve`, so every run that does
// not print through a spooler costs what the program without a spooler and
// without the server cost. With STRIPEWRIGHT_BASELINE naming another build
// of the program (one without the server, say), the cases without a
// spooler run it too, side by side ("/baseline").
//
// Peak memory is what /usr/bin/time (Debian package time) reports for one
// more run: a child of this process would count this process's own memory
// as its peak.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "job_listener.h"
#include "menu_driver.h"
#include "private_scheduler.h"
#include "pty_session.h"

extern char** environ;

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLabels = 50;

struct Run {
  double seconds = 0;
  bool ok = false;
};

// The program measured: this build's, or the baseline's (empty when none).
std::string Program(const benchmark::State& state) {
  if (state.range(0) == 0) return STRIPEWRIGHT_BINARY;
  const char* baseline = std::getenv("STRIPEWRIGHT_BASELINE");
  return baseline == nullptr ? std::string() : std::string(baseline);
}

// Runs `argv` with `extra` added to the environment, standard input from
// `input`, its output thrown away: how long until it ended.
Run Spawn(const std::vector<std::string>& argv_text, const std::vector<std::string>& extra,
          const std::string& input) {
  std::vector<std::string> args = argv_text;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
  env_text.insert(env_text.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
      run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The peak resident memory of one run, in KiB; 0 when it cannot be told.
double PeakKib(std::vector<std::string> argv, const std::vector<std::string>& extra,
               const std::string& input) {
  const std::string report = fs::temp_directory_path() / ("stripewright-peak-" + std::to_string(getpid()));
  argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
  if (access("/usr/bin/time", X_OK) != 0 || !Spawn(argv, extra, input).ok) return 0;
  double kib = 0;
  std::ifstream(report) >> kib;
  fs::remove(report);
  return kib;
}

// Times `arguments` run by the program of `state`, and counts its peak memory.
void Measure(benchmark::State& state, const std::vector<std::string>& arguments,
             const std::vector<std::string>& extra, const std::string& input = "/dev/null") {
  const std::string program = Program(state);
  if (program.empty()) {
    state.SkipWithError("no baseline (STRIPEWRIGHT_BASELINE)");
    return;
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  for (auto _ : state) {
    const Run run = Spawn(argv, extra, input);
    if (!run.ok) {
      state.SkipWithError("the run failed");
      return;
    }
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_rss_kib"] = PeakKib(argv, extra, input);
}

// A private scheduler with the raw queue "labels", for the spooler cases.
struct Spooler {
  Spooler() {
    if (scheduler.failure().empty()) ok = scheduler.AddRawQueue("labels", listener.DeviceUri());
  }
  std::vector<std::string> Environment() const {
    return {"CUPS_SERVER=" + scheduler.Server(), "STRIPEWRIGHT_PRINTER=cups:labels"};
  }
  test::PrivateScheduler scheduler;
  test::JobListener listener;
  bool ok = false;
};

// This build, the baseline beside it, and this build with a spooler target.
void SideBySide(benchmark::internal::Benchmark* cases) {
  cases->Args({0, 0})
      ->Args({1, 0})
      ->Args({0, 1})
      ->ArgNames({"baseline", "spooler"})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void BM_Version(benchmark::State& state) { Measure(state, {"--version"}, {}); }
BENCHMARK(BM_Version)->Arg(0)->Arg(1)->ArgName("baseline")->UseManualTime()->Unit(benchmark::kMillisecond);

// The full-screen program, from its start to the first menu frame on the
// pseudo-terminal; spooler:1, the printer is a spooler queue (which nothing
// asks before a job starts).
void BM_FirstMenuFrame(benchmark::State& state) {
  const std::string program = Program(state);
  if (program.empty()) {
    state.SkipWithError("no baseline (STRIPEWRIGHT_BASELINE)");
    return;
  }
  std::unique_ptr<Spooler> spooler;
  if (state.range(1) == 1) {
    spooler = std::make_unique<Spooler>();
    if (!spooler->ok) {
      state.SkipWithError("no private scheduler");
      return;
    }
  }
  for (auto _ : state) {
    test::PtySession::Options options;
    if (spooler) {
      options.environment["CUPS_SERVER"] = spooler->scheduler.Server();
      options.environment["STRIPEWRIGHT_PRINTER"] = "cups:labels";
    } else {
      options.environment["STRIPEWRIGHT_PRINTER"] = "/dev/null";
    }
    const auto start = Clock::now();
    test::PtySession session({program}, options);
    if (!session.WaitFor(test::MenuShown, 10000ms)) {
      state.SkipWithError("no menu");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    test::EndProgram(session);
  }
}
BENCHMARK(BM_FirstMenuFrame)->Apply(SideBySide);

// `print` of fifty labels, from the start to the end of the program;
// spooler:1, to a spooler queue (the job closed, not yet printed), else to
// a capture file.
void BM_FiftyLabelsFromTheCommandLine(benchmark::State& state) {
  char dir[] = "/tmp/stripewright-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string list = std::string(dir) + "/list.txt";
  {
    std::ofstream out(list);
    for (int i = 0; i < kLabels; ++i) out << "PART-" << 1000 + i << "\n";
  }
  std::unique_ptr<Spooler> spooler;
  std::vector<std::string> environment{"STRIPEWRIGHT_PRINTER=" + std::string(dir) + "/labels.prn"};
  if (state.range(1) == 1) {
    spooler = std::make_unique<Spooler>();
    if (!spooler->ok) {
      state.SkipWithError("no private scheduler");
      fs::remove_all(dir);
      return;
    }
    environment = spooler->Environment();
  }
  Measure(state, {"print", "--name", "STOCKROOM", list}, environment);
  fs::remove_all(dir);
}
BENCHMARK(BM_FiftyLabelsFromTheCommandLine)->Apply(SideBySide);

}  // namespace
}  // namespace sw
