#pragma once
// Pseudo-terminals for tests: a terminal of a given size whose output a
// reader thread feeds to a VtermScreen, so a test can send keys as a
// terminal sends them, wait until the screen shows something, and read the
// cells back.
//
// PtyTerminal alone is a terminal for code running inside the test process
// (its slave side is handed to the code under test); PtySession runs a
// command on one, as its controlling terminal.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vterm_screen.h"

namespace sw::test {

using namespace std::chrono_literals;

class PtyTerminal {
 public:
  // A terminal whose slave side stays open here, for code in this process.
  PtyTerminal(int rows, int columns);
  virtual ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The slave side (-1 for a PtySession, whose child holds it).
  int SlaveFd() const { return slave_fd_; }
  int MasterFd() const { return master_fd_; }

  // Bytes as the terminal sends them for keys.
  void Send(std::string_view bytes);
  // Presses keys of the numeric keypad (see VtermScreen::KeypadKey) and
  // returns what the terminal sent for them.
  std::string PressKeypad(std::string_view keys);
  // New size: the emulator first, then the kernel, which signals the
  // terminal's foreground process group with SIGWINCH.
  void Resize(int rows, int columns);

  // Waits until `done` holds for the screen; false on timeout.
  bool WaitFor(const std::function<bool(const VtermScreen&)>& done,
               std::chrono::milliseconds timeout = 5000ms);
  // Waits until `text` stands at (column, row), 1-based as the screens
  // are described.
  bool WaitForText(int column, int row, std::string_view text, std::chrono::milliseconds timeout = 5000ms);
  // Waits until no output has come for `quiet`, counted from the call at the
  // earliest (at most `timeout`).
  void WaitQuiet(std::chrono::milliseconds quiet = 50ms, std::chrono::milliseconds timeout = 2000ms);

  // Runs `look` on the screen with the reader held off.
  template <class Look>
  auto Inspect(Look&& look) const {
    std::lock_guard lock(mutex_);
    return look(screen_);
  }
  // 1-based, column first.
  TerminalCell Cell(int column, int row) const;
  std::string Text(int column, int row, int length) const;
  std::string Dump() const;
  // Everything the program has written to the terminal so far.
  std::size_t BytesReceived() const;
  // The terminal's modes (the master side reports the slave's).
  termios Modes() const;

 protected:
  PtyTerminal(int rows, int columns, int master_fd);
  void StartReader();
  void StopReader();
  // True once the slave side is closed and everything written has been read.
  bool WaitForEnd(std::chrono::milliseconds timeout);

 private:
  void ReadLoop();

  int master_fd_ = -1;
  int slave_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  VtermScreen screen_;
  std::size_t bytes_received_ = 0;
  std::chrono::steady_clock::time_point last_output_;
  bool ended_ = false;
  std::thread reader_;
};

class PtySession : public PtyTerminal {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    // Set in the command's environment (over the test's own); a value of
    // nullopt removes the variable. TERM is xterm-256color, the locale
    // C.UTF-8, and LINES, COLUMNS and NO_COLOR are removed unless given.
    std::map<std::string, std::optional<std::string>> environment;
  };

  // Starts `argv` (argv[0] a path) on a new terminal.
  PtySession(const std::vector<std::string>& argv, const Options& options);
  PtySession(const std::vector<std::string>& argv) : PtySession(argv, Options{}) {}
  // Kills the command if it still runs.
  ~PtySession() override;

  pid_t Pid() const { return pid_; }
  void Signal(int signal_number);
  // The command's wait status once it has ended and its output has been
  // read; nullopt on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = 10000ms);
  // The modes the terminal had when the command started.
  const termios& ModesAtStart() const { return modes_at_start_; }

 private:
  struct Spawned {
    int master_fd;
    pid_t pid;
    termios modes;
  };
  static Spawned Spawn(const std::vector<std::string>& argv, const Options& options);
  PtySession(const Spawned& spawned, const Options& options);

  pid_t pid_ = -1;
  std::optional<int> status_;
  termios modes_at_start_{};
};

// Compares the modes a program may change (input, output, control and
// local flags, and the read minimum and timeout); empty when alike, else
// what differs.
std::string DescribeModeDifference(const termios& expected, const termios& actual);

}  // namespace sw::test
