// Reading a label list file: regular files, FIFOs, pipes and standard input,
// and what is refused, against real kernel objects.

#include "system/list_file.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace sw {
namespace {
using Texts = std::vector<std::string>;

class ListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable string; afterwards that string
    // holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "label-list-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Just one test makes locked.txt. In the others this call fails, and the error code keeps that
    // from throwing in the clean-up.
    std::filesystem::permissions(dir_ / "locked.txt", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Binary mode and the explicit length write the bytes as given, and a file of the same name is
  // replaced. The path comes back so that the call can stand where a path is wanted.
  std::string Write(const char* name, std::string_view bytes) const {
    const std::string path = Path(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(ListFileTest, ReadsAFileWholeAndNamesItByItsPath) {
  // The CR LF and the missing last line end must both come through, since reading does not split
  // or tidy the lines.
  const std::string path = Write("list.txt", "ABC\r\nDEF");
  const ListFile file = ReadListFile(path);
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.bytes, "ABC\r\nDEF");
  EXPECT_EQ(file.name, path);
}

TEST_F(ListFileTest, RefusesWhatIsNotAFileOrAPipeNamingThePathAndTheReason) {
  const std::string socket_path = Path("printer.sock");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short of the array, so the path always
  // ends in NUL. The bind below creates the socket file; nothing needs to listen on it.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    std::string error;
  };
  // The file "plain" is used as a folder to get the "not a directory" error. The last case has ESC
  // and BEL in its name, which the message must spell out as code points so that printing it
  // cannot send a control sequence to a terminal.
  const Case cases[] = {
      {Path("missing.txt"), Path("missing.txt") + ": no such file or directory"},
      {Path("missing/list.txt"), Path("missing/list.txt") + ": no such file or directory"},
      {Write("plain", "A") + "/list.txt", Path("plain") + "/list.txt: not a directory"},
      {dir_.string(), dir_.string() + ": is a directory"},
      {"/dev/null", "/dev/null: is a device, not a file or a pipe"},
      {socket_path, socket_path + ": is a socket, not a file or a pipe"},
      {"", ": no such file or directory"},
      {Path("\x1B]0;owned\x07.txt"), Path("") + "<U+001B>]0;owned<U+0007>.txt: no such file or directory"},
  };
  for (const Case& c : cases) {
    const ListFile file = ReadListFile(c.path);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.bytes, "") << c.path;
  }
  close(listener);
}

TEST_F(ListFileTest, RefusesAFileItMayNotRead) {
  // Permission bits do not hold root back, so the refusal cannot be brought about there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = Write("locked.txt", "ABC\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_EQ(ReadListFile(path).error, path + ": permission denied");
}

TEST_F(ListFileTest, RefusesAFileOverTheLimitOfItsLabelCount) {
  // For two labels this is 2 * 64 + 3 = 131 bytes, the figure in the message below.
  EXPECT_EQ(ListByteLimit(2), 2 * kListBytesPerLabel + 3);
  const std::string at_limit = Write("at.txt", std::string(ListByteLimit(2), '\n'));
  // The limit itself is allowed: 131 bytes are read whole, and 132 are refused.
  EXPECT_EQ(ReadListFile(at_limit, 2).error, "");
  EXPECT_EQ(ReadListFile(at_limit, 2).bytes.size(), ListByteLimit(2));
  const std::string over = Write("over.txt", std::string(ListByteLimit(2) + 1, '\n'));
  EXPECT_EQ(ReadListFile(over, 2).error,
            over + ": more than 131 bytes, too large for a list of at most 2 labels");
}

TEST_F(ListFileTest, ReadsAFifoOnceItsWriterComes) {
  const std::string path = Path("list.fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] {
    // The reader opens first and waits for this writer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int fd = open(path.c_str(), O_WRONLY);
    (void)!write(fd, "ABC\n", 4);
    // During this pause the pipe is empty but its writer is still there. The reader must wait on
    // and take the end of the list only from the close, or "DEF" would be lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!write(fd, "DEF\n", 4);
    close(fd);
  });
  const ListFile file = ReadListFile(path);
  writer.join();
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.bytes, "ABC\nDEF\n");
}

// A signal handler may write a volatile sig_atomic_t; an ordinary int gives no such promise.
volatile sig_atomic_t stop_signals = 0;
void CountStop(int) { stop_signals = stop_signals + 1; }

// A stop signal (here SIGUSR1, caught as the command run catches SIGINT and
// SIGTERM, without restarting calls) ends a wait for a FIFO's writer or
// for more of a pipe, and the list reads as stopped.
TEST_F(ListFileTest, AStopSignalEndsTheWaitForAWriterOrForMore) {
  // The empty initialiser leaves sa_flags at 0, without SA_RESTART, so a blocked call comes back
  // with EINTR instead of going on waiting.
  struct sigaction action = {};
  struct sigaction before = {};
  action.sa_handler = CountStop;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  const std::string fifo = Path("nobody.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "A1\n", 3), 3);  // and never ended
  const auto stopped = [] { return stop_signals > 0; };
  for (const bool from_fifo : {true, false}) {
    SCOPED_TRACE(from_fifo ? "a FIFO without a writer" : "a pipe that does not end");
    stop_signals = 0;
    // The signal is aimed at the thread that reads. Sent to the whole process, it could be handled
    // in the stopper thread and leave the read asleep.
    const pthread_t reader = pthread_self();
    std::thread stopper([reader] {
      // The delay gives the reader time to be inside its wait when the signal comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_kill(reader, SIGUSR1);
    });
    const auto start = std::chrono::steady_clock::now();
    const ListFile file = from_fifo ? ReadListFile(fifo, kDefaultMaxLabels, 0, stopped)
                                    : ReadListFile("-", kDefaultMaxLabels, ends[0], stopped);
    stopper.join();
    EXPECT_TRUE(file.stopped);
    EXPECT_EQ(file.error, "");
    // The pipe had already delivered "A1\n", yet a stopped list hands out no part of itself.
    EXPECT_EQ(file.bytes, "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  close(ends[0]);
  close(ends[1]);
  sigaction(SIGUSR1, &before, nullptr);
}

// Writes to `fd` until the reader goes away; gives how much it wrote.
std::size_t WriteForever(int fd) {
  const std::string chunk(4096, 'A');
  std::size_t written = 0;
  // Once the last reader is gone, write fails with EPIPE and the loop ends. That needs SIGPIPE
  // ignored, as the test below arranges; by default the signal would end the process.
  for (ssize_t n; (n = write(fd, chunk.data(), chunk.size())) > 0;) written += static_cast<std::size_t>(n);
  close(fd);
  return written;
}

TEST_F(ListFileTest, StopsReadingAPipeThatNeverEndsAtTheLimit) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  // The limit, one read and what the pipe holds: far below this.
  constexpr std::size_t kReadAtMost = 1'000'000;

  const std::string path = Path("endless.fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::size_t written = 0;
  // Opening a FIFO for writing blocks until a reader opens it, so the open has to happen in the
  // writer's thread and not before ReadListFile is called.
  std::thread fifo_writer([&] { written = WriteForever(open(path.c_str(), O_WRONLY)); });
  EXPECT_EQ(ReadListFile(path, 1000).error,
            path + ": more than 64003 bytes, too large for a list of at most 1000 labels");
  // The count is a plain variable set by the writer's thread, so it may be read only after the
  // join.
  fifo_writer.join();
  EXPECT_LT(written, kReadAtMost);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread pipe_writer([&] { written = WriteForever(ends[1]); });
  EXPECT_EQ(ReadListFile("-", 1000, ends[0]).error,
            "standard input: more than 64003 bytes, too large for a list of at most 1000 labels");
  // ReadListFile leaves the caller's descriptor open, so the test closes the read end itself.
  // Joining first would hang, with the writer blocked on a full pipe that still has a reader.
  close(ends[0]);
  pipe_writer.join();
  EXPECT_LT(written, kReadAtMost);

  sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(ListFileTest, ReadsStandardInputFromAPipeOrAFile) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Left non-blocking by whoever started the program, and slow to come.
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  // The writer's delay makes an early read find the pipe empty, where a non-blocking descriptor
  // gives EAGAIN; that has to be waited out and not taken for an error or the end.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!write(ends[1], "SKU-1\n", 6);
    close(ends[1]);
  });
  const ListFile piped = ReadListFile("-", kDefaultMaxLabels, ends[0]);
  writer.join();
  close(ends[0]);
  EXPECT_EQ(piped.error, "");
  EXPECT_EQ(piped.bytes, "SKU-1\n");
  EXPECT_EQ(piped.name, "standard input");

  const int fd = open(Write("list.txt", "SKU-2\n").c_str(), O_RDONLY);
  const ListFile redirected = ReadListFile("-", kDefaultMaxLabels, fd);
  EXPECT_EQ(redirected.bytes, "SKU-2\n");
  // F_GETFD gives -1 for a closed descriptor, so this shows that the descriptor was left to its
  // owner.
  EXPECT_NE(fcntl(fd, F_GETFD), -1) << "standard input stays open";
  close(fd);
}

TEST_F(ListFileTest, RefusesATerminalOrASocketAsStandardInput) {
  int controller = -1;
  int terminal = -1;
  // A pseudo-terminal gives a real terminal descriptor even where the tests run without one.
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ReadListFile("-", kDefaultMaxLabels, terminal).error,
            "standard input: is a terminal; give a FILE or pipe the list in");
  close(terminal);
  close(controller);

  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(ReadListFile("-", kDefaultMaxLabels, pair[0]).error,
            "standard input: is a socket, not a file or a pipe");
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
}  // namespace sw
