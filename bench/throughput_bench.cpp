// How fast a large list goes to the printer: 100,000 short labels from the
// command line into a capture file and through standard output into a pipe,
// each beside `cat` of the same stream in the same run (what the machine
// itself takes to move those bytes).

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace sw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLabels = 100000;

std::size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Seconds the shell command took; negative when it failed.
double Seconds(const std::string& command) {
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? took : -1;
}

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/stripewright-throughput-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~Folder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// `to_pipe`: "print -p - LIST | cat >/dev/null"; otherwise into a capture file.
void Throughput(benchmark::State& state, bool to_pipe) {
  Folder folder;
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string list = folder.path() + "/list.txt";
  {
    std::ofstream out(list);
    for (int n = 1; n <= kLabels; ++n) out << "P" << n << "\n";
  }
  const std::string capture = folder.path() + "/labels.prn";
  const std::string program = std::string(STRIPEWRIGHT_BINARY) + " print --wait 60 ";
  double program_s = 0;
  double cat_s = 0;
  for (auto _ : state) {
    unlink(capture.c_str());
    if (to_pipe) {
      program_s = Seconds(program + "-p - '" + list + "' 2>/dev/null | cat > '" + capture + "'");
      cat_s = Seconds("cat '" + capture + "' | cat > /dev/null");
    } else {
      program_s = Seconds(program + "-p '" + capture + "' '" + list + "' 2>/dev/null");
      cat_s = Seconds("cat '" + capture + "' > '" + capture + ".copy'");
    }
    if (program_s < 0 || cat_s < 0) {
      state.SkipWithError("the program or cat failed");
      return;
    }
    state.SetIterationTime(program_s);
  }
  const std::size_t bytes = FileSize(capture);
  state.counters["labels_per_s"] = kLabels / program_s;
  state.counters["stream_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["cat_s"] = cat_s;
  state.counters["times_cat"] = program_s / cat_s;
}

void BM_HundredThousandLabelsToACaptureFile(benchmark::State& state) { Throughput(state, false); }
void BM_HundredThousandLabelsThroughAPipe(benchmark::State& state) { Throughput(state, true); }

BENCHMARK(BM_HundredThousandLabelsToACaptureFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_HundredThousandLabelsThroughAPipe)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sw
