// What the terminal backend costs the terminal: the bytes it writes for the
// first menu frame and for one key echoed in the option field, and the time
// from starting the program to its first frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/main_menu.h"
#include "app/program.h"
#include "app/startup.h"
#include "terminal/console.h"
#include "scripted_console.h"
#include "scripted_port.h"
#include "terminal/terminal_backend.h"
#include "pty_session.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The main menu's first frame exactly as the program draws it.
ScreenModel FirstMenuFrame() {
  ScriptedConsole backend(true);
  Console console(backend);
  ScriptedPort port;
  Program program(console, port);
  StartUp(program.screen);
  try {
    RunMainMenu(program);
  } catch (const ScriptExhausted&) {
  }
  return backend.last_frame;
}

// The field cell of the menu: column 49 of row 18.
constexpr int kFieldCell = 2 * (17 * kScreenColumns + 48);

// The backend on an 80x25 pseudo-terminal (xterm-256color, UTF-8).
struct BackendOnPty {
  BackendOnPty() : pty(25, 80) {
    setenv("LC_ALL", "C.UTF-8", 1);
    in = fdopen(dup(pty.SlaveFd()), "r");
    out = fdopen(dup(pty.SlaveFd()), "w");
    TerminalBackend::Options options;
    options.in = in;
    options.out = out;
    options.terminal_type = "xterm-256color";
    options.handle_signals = false;
    backend = std::make_unique<TerminalBackend>(options);
    pty.WaitQuiet(10ms);
  }
  ~BackendOnPty() {
    backend.reset();
    std::fclose(in);
    std::fclose(out);
  }
  test::PtyTerminal pty;
  FILE* in;
  FILE* out;
  std::unique_ptr<TerminalBackend> backend;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FirstMenuFrameBytes(benchmark::State& state) {
  const ScreenModel menu = FirstMenuFrame();
  double frame_bytes = 0;
  double start_bytes = 0;
  for (auto _ : state) {
    BackendOnPty terminal;
    const std::size_t before = terminal.pty.BytesReceived();
    const auto start = Clock::now();
    terminal.backend->Show(menu);
    state.SetIterationTime(Seconds(Clock::now() - start));
    terminal.pty.WaitQuiet(10ms);
    frame_bytes += static_cast<double>(terminal.pty.BytesReceived() - before);
    start_bytes += static_cast<double>(before);
  }
  state.counters["frame_bytes"] = benchmark::Counter(frame_bytes, benchmark::Counter::kAvgIterations);
  state.counters["takeover_bytes"] = benchmark::Counter(start_bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstMenuFrameBytes)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

void BM_OneKeyEchoBytes(benchmark::State& state) {
  ScreenModel menu = FirstMenuFrame();
  BackendOnPty terminal;
  terminal.backend->Show(menu);
  terminal.pty.WaitQuiet(10ms);
  double bytes = 0;
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    menu.cells[kFieldCell] = typed ? '5' : '.';
    ++menu.version;
    const std::size_t before = terminal.pty.BytesReceived();
    const auto start = Clock::now();
    terminal.backend->Show(menu);
    state.SetIterationTime(Seconds(Clock::now() - start));
    terminal.pty.WaitQuiet(3ms);
    bytes += static_cast<double>(terminal.pty.BytesReceived() - before);
  }
  state.counters["bytes_per_key"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneKeyEchoBytes)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// The program itself: from starting it to its menu on the screen, then the
// bytes of the first frame and of one key typed in the option field.
void BM_ProgramStartToFirstFrame(benchmark::State& state) {
  double first_frame_bytes = 0;
  double key_bytes = 0;
  for (auto _ : state) {
    test::PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = "/dev/null";
    const auto start = Clock::now();
    test::PtySession session({STRIPEWRIGHT_BINARY}, options);
    if (!session.WaitForText(33, 18, "ENTER AN OPTION .")) {
      state.SkipWithError("the menu did not appear");
      break;
    }
    state.SetIterationTime(Seconds(Clock::now() - start));
    session.WaitQuiet(20ms);
    const std::size_t shown = session.BytesReceived();
    first_frame_bytes += static_cast<double>(shown);
    session.Send("5");
    session.WaitForText(49, 18, "5");
    session.WaitQuiet(20ms);
    key_bytes += static_cast<double>(session.BytesReceived() - shown);
    session.Send("\b4\r");
    session.WaitExit();
  }
  state.counters["first_frame_bytes"] =
      benchmark::Counter(first_frame_bytes, benchmark::Counter::kAvgIterations);
  state.counters["key_bytes"] = benchmark::Counter(key_bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgramStartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw
