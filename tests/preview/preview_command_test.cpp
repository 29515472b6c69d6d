// The command line of stripewright-preview: usage, input from a file, a
// pipe or a FIFO, PNG and PDF output, the inputs it refuses (a directory, a
// missing or unreadable file, an empty, endless or too long stream), the
// version, the pins of the printer, and the progress bar.

#include "preview/preview_command.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sw::preview {
namespace {

using namespace std::chrono_literals;

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Writes bytes to a pipe or FIFO from a thread of its own, as a program at
// the other end of a shell pipe would: once and then closes, or once and
// then holds the stream open until released, or over and over until the
// reader goes away or it is released.
class StreamWriter {
 public:
  enum class Mode { kOnceThenClose, kOnceThenHold, kEndless };

  // Writes on fd, which the writer then owns.
  StreamWriter(int fd, std::string bytes, Mode mode) : StreamWriter(std::move(bytes), mode) {
    thread_ = std::thread([this, fd] { Write(fd); });
  }
  // Opens the FIFO at path for writing as soon as a reader has it open.
  StreamWriter(const std::string& path, std::string bytes, Mode mode) : StreamWriter(std::move(bytes), mode) {
    thread_ = std::thread([this, path] {
      int fd = -1;
      while (fd < 0 && !released_) {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(5ms);  // ENXIO: no reader yet
      }
      if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        Write(fd);
      }
    });
  }
  ~StreamWriter() {
    Release();
    thread_.join();
  }
  void Release() { released_ = true; }
  // True while the writer still holds its end open.
  bool Holding() const { return holding_; }

 private:
  StreamWriter(std::string bytes, Mode mode) : bytes_(std::move(bytes)), mode_(mode) {}

  void Write(int fd) {
    // A reader that goes away makes the next write fail with EPIPE; the
    // signal it also raises is kept to this thread.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    holding_ = true;
    do {
      for (std::size_t at = 0; at < bytes_.size() && !released_;) {
        const ssize_t wrote = ::write(fd, bytes_.data() + at, bytes_.size() - at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
          released_ = true;
          break;
        }
        at += static_cast<std::size_t>(wrote);
      }
    } while (mode_ == Mode::kEndless && !released_);
    while (mode_ == Mode::kOnceThenHold && !released_) std::this_thread::sleep_for(5ms);
    holding_ = false;
    ::close(fd);
  }

  std::string bytes_;
  Mode mode_;
  std::atomic<bool> released_{false};
  std::atomic<bool> holding_{false};
  std::thread thread_;
};

// Runs the command with standard input on a pipe that carries standard_input.
Outcome Preview(const std::vector<std::string>& args, const std::string& standard_input = {},
                bool err_is_terminal = false) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {-1, "", "pipe failed"};
  Outcome run;
  {
    const StreamWriter writer(ends[1], standard_input, StreamWriter::Mode::kOnceThenClose);
    std::ostringstream out;
    std::ostringstream err;
    run.status = RunPreview(args, ends[0], out, err, err_is_terminal);
    run.out = out.str();
    run.err = err.str();
    ::close(ends[0]);
  }
  return run;
}

// Runs the command in a child process, so that a crash shows as the exit
// status a shell would report (128 + the signal). An unprivileged child
// gives up root first, so that file permissions apply to it as to a user.
Outcome PreviewInChild(const std::vector<std::string>& args, bool unprivileged = false) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {-1, "", "pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    if (unprivileged && ::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
    }
    const int no_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunPreview(args, no_input, out, err, false);
    const std::string said = out.str() + err.str();
    if (::write(report[1], said.data(), said.size()) < 0) ::_exit(98);
    ::_exit(status);
  }
  ::close(report[1]);
  Outcome run;
  char buffer[4096];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    run.err.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return run;
}

std::string TempPath(const std::string& name) { return testing::TempDir() + "preview_command_" + name; }

std::string WriteStream(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A FIFO made afresh at a temporary path.
std::string MakeFifo(const std::string& name) {
  const std::string path = TempPath(name);
  std::filesystem::remove(path);
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  return path;
}

// One line of text, one graphics column, and one inch of paper.
const std::string kSmallStream = std::string("AB\x1bL\x01", 5) + '\0' + "\xff" + "\x1bJ\xd8";

TEST(PreviewCommand, HelpGoesToStandardOutput) {
  for (const char* word : {"--help", "-h"}) {
    const Outcome run = Preview({word});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("Usage: stripewright-preview [--pins 9|24] [--dpi N] [--max-size N] FILE -o "
                           "OUT.png|OUT.pdf"),
              0u);
    EXPECT_TRUE(run.err.empty());
  }
}

TEST(PreviewCommand, VersionIsTheProjectsVersion) {
  const std::string cmake = ReadFile(std::string(STRIPEWRIGHT_SOURCE_DIR) + "/CMakeLists.txt");
  std::smatch version;
  ASSERT_TRUE(
      std::regex_search(cmake, version, std::regex(R"(project\(stripewright[^)]*VERSION ([0-9.]+))")));
  // Other words do not matter once --version is given.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"in.prn", "--version"}}) {
    const Outcome run = Preview(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "stripewright-preview " + version[1].str() + "\n");
    EXPECT_TRUE(run.err.empty());
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* complaint;
};

// A case by its name, as its test is named.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, IsRefusedWithTheUsageOnStandardError) {
  const Outcome run = Preview(GetParam().args);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
  EXPECT_TRUE(run.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PreviewCommand, Usage,
    testing::Values(
        UsageCase{"Nothing", {}, "no stream given"},
        UsageCase{"NoOutput", {"in.prn"}, "no output file given"},
        UsageCase{"OutputWithoutName", {"in.prn", "-o"}, "-o needs a file name"},
        UsageCase{"OtherFormat", {"in.prn", "-o", "out.jpg"}, "must end in .png or .pdf"},
        UsageCase{"TwoStreams", {"a.prn", "b.prn", "-o", "out.png"}, "only one stream"},
        UsageCase{"DpiTooLow", {"in.prn", "-o", "out.png", "--dpi", "10"}, "--dpi takes a whole number"},
        UsageCase{"DpiNotANumber", {"in.prn", "-o", "out.png", "--dpi=3x"}, "--dpi takes a whole number"},
        UsageCase{"DpiMissing", {"in.prn", "-o", "out.png", "--dpi"}, "--dpi needs a number"},
        UsageCase{"UnknownOption", {"-x", "in.prn", "-o", "out.png"}, "unknown option -x"},
        UsageCase{"PinsOfNoHead", {"in.prn", "-o", "out.png", "--pins", "18"}, "--pins takes 9 or 24"},
        UsageCase{"PinsWithSpace", {"in.prn", "-o", "out.png", "--pins= 24"}, "--pins takes 9 or 24"},
        UsageCase{"PinsMissing", {"in.prn", "-o", "out.png", "--pins"}, "--pins takes 9 or 24"},
        UsageCase{"MaxSizeZero", {"in.prn", "-o", "out.png", "--max-size", "0"}, "--max-size takes"},
        UsageCase{"MaxSizeOtherUnit", {"in.prn", "-o", "out.png", "--max-size=10T"}, "--max-size takes"},
        UsageCase{"MaxSizeTwoUnits", {"in.prn", "-o", "out.png", "--max-size=10KB"}, "--max-size takes"},
        UsageCase{"MaxSizeNegative", {"in.prn", "-o", "out.png", "--max-size=-5"}, "--max-size takes"},
        UsageCase{"MaxSizeBeyondCounting",
                  {"in.prn", "-o", "out.png", "--max-size", "17179869184G"},
                  "--max-size takes"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PreviewCommand, DrawsAFileToPngAndPdfWhateverTheCaseOfTheExtension) {
  const std::string in = WriteStream("small.prn", kSmallStream);
  for (const char* name : {"small.png", "small.PDF", "small.pdf"}) {
    const std::string out = TempPath(name);
    std::filesystem::remove(out);
    const Outcome run = Preview({in, "-o", out, "--dpi", "50"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    EXPECT_GT(std::filesystem::file_size(out), 100u) << name;
  }
}

TEST(PreviewCommand, ReadsStandardInputForADash) {
  const std::string out = TempPath("stdin.png");
  std::filesystem::remove(out);
  const Outcome run = Preview({"--dpi=40", "-", "--output", out}, kSmallStream);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(PreviewCommand, ARefusedStreamIsReportedWithItsOffsetAndNothingIsWritten) {
  const std::string in =
      WriteStream("cut.prn", kSmallStream + "\x1bL\x15" + std::string(1, '\0') + "\xff\xff");
  const std::string out = TempPath("cut.png");
  std::filesystem::remove(out);
  const Outcome run = Preview({in, "-o", out});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "stripewright-preview: " + in + ": byte " + std::to_string(kSmallStream.size()) +
                         ": ESC \"L\" cut short: 21 columns announced, 2 follow; nothing drawn\n");
  EXPECT_FALSE(std::filesystem::exists(out));

  const Outcome piped = Preview({"-", "-o", out}, "AB\tC");
  EXPECT_EQ(piped.status, kExitRefused);
  EXPECT_EQ(piped.err.find("stripewright-preview: standard input: byte 2: control byte 0x09"), 0u)
      << piped.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Everything that is not a readable stream with something to draw: one line
// on standard error, status 1, and no picture.
TEST(PreviewCommand, InputsThatCannotBeDrawnAreRefusedInOneLine) {
  const std::string folder = TempPath("folder");
  std::filesystem::create_directories(folder);
  const std::string missing = TempPath("no-such-stream.prn");
  std::filesystem::remove(missing);
  const std::string unreadable = WriteStream("unreadable.prn", kSmallStream);
  ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
  const std::string empty = WriteStream("empty.prn", "");
  // 1 KiB of carriage returns is allowed by --max-size 1K, one more is not.
  const std::string too_long = WriteStream("too-long.prn", std::string(1025, '\r'));
  const std::string nine_pin_refuses_24 = WriteStream("24-pin.prn", std::string("\x1b*\x21\x00\x00", 5));

  struct Case {
    const char* name;
    std::vector<std::string> args;  // before -o OUT
    std::string message;
    bool unprivileged = false;
  };
  const std::string p = "stripewright-preview: ";
  const std::vector<Case> cases = {
      {"a directory", {folder}, p + "cannot read " + folder + ": Is a directory\n"},
      {"a missing file", {missing}, p + "cannot read " + missing + ": No such file or directory\n"},
      {"a file without permission",
       {unreadable},
       p + "cannot read " + unreadable + ": Permission denied\n",
       true},
      {"an empty file", {empty}, p + empty + ": nothing to draw: the stream is empty\n"},
      {"an empty standard input", {"-"}, p + "standard input: nothing to draw: the stream is empty\n"},
      {"an endless device",
       {"/dev/zero"},
       p + "/dev/zero: byte 0: control byte 0x00; only CR and LF are sent; nothing drawn\n"},
      {"a stream past --max-size",
       {too_long, "--max-size", "1K"},
       p + too_long + ": byte 1024: the stream is longer than 1024 bytes, the most --max-size allows; " +
           "nothing drawn\n"},
      {"24-pin graphics read as 9-pin",
       {nine_pin_refuses_24},
       p + nine_pin_refuses_24 +
           ": byte 0: unknown printer command ESC 0x2A ('*'); a 9-pin stream draws graphics with ESC \"L\" "
           "(is it a 24-pin stream?); nothing drawn\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = TempPath("refused.png");
    std::filesystem::remove(out);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    const Outcome run = PreviewInChild(args, c.unprivileged);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(std::filesystem::exists(out));
  }

  // The limit counts whole bytes: exactly 1 KiB is drawn.
  const std::string out = TempPath("at-limit.png");
  const Outcome at_limit = Preview(
      {WriteStream("at-limit.prn", std::string(1024, '\r')), "--max-size", "1k", "-o", out, "--dpi=20"});
  EXPECT_EQ(at_limit.status, 0) << at_limit.err;
  EXPECT_TRUE(std::filesystem::exists(out));
}

// The command on a FIFO, run on a thread of its own so that a command that
// never returns fails the test instead of hanging it: the writer is then
// released, which ends the stream.
Outcome PreviewFifo(StreamWriter& writer, const std::vector<std::string>& args) {
  auto running = std::async(std::launch::async, [&args] {
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.status = RunPreview(args, -1, out, err, false);
    run.err = err.str();
    return run;
  });
  const bool returned = running.wait_for(60s) == std::future_status::ready;
  EXPECT_TRUE(returned) << "the command waited for the end of the stream";
  if (!returned) writer.Release();
  return running.get();
}

TEST(PreviewCommand, ARefusedByteIsRefusedWhileTheStreamIsStillOpen) {
  const std::string fifo = MakeFifo("open.fifo");
  const std::string out = TempPath("open.png");
  std::filesystem::remove(out);
  StreamWriter writer(fifo, kSmallStream + "AB\x07", StreamWriter::Mode::kOnceThenHold);
  const Outcome run = PreviewFifo(writer, {fifo, "-o", out});
  EXPECT_TRUE(writer.Holding()) << "the stream ended before the command did";
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "stripewright-preview: " + fifo + ": byte " + std::to_string(kSmallStream.size() + 2) +
                         ": control byte 0x07; only CR and LF are sent; nothing drawn\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PreviewCommand, AnEndlessStreamStopsAtTheSizeLimit) {
  // Carriage returns are a stream the printer could take for ever.
  const std::string fifo = MakeFifo("endless.fifo");
  const std::string out = TempPath("endless.png");
  std::filesystem::remove(out);
  StreamWriter writer(fifo, std::string(100'000, '\r'), StreamWriter::Mode::kEndless);
  const Outcome run = PreviewFifo(writer, {fifo, "-o", out, "--max-size", "3M"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err,
            "stripewright-preview: " + fifo +
                ": byte 3145728: the stream is longer than 3145728 bytes, the most --max-size allows; "
                "nothing drawn\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PreviewCommand, PinsChooseHowTheStreamIsReadAndNineIsTheDefault) {
  // Line spacing 30 then 6 line feeds: a whole inch on a 24-pin printer, 5/6
  // of one on a 9-pin printer, with a column of 24-dot graphics on a 24-pin
  // printer and of 8-dot graphics on either.
  const std::string motion = std::string("\x1b\x33\x1e\x1bL\x01\x00\xff", 8) + std::string(6, '\n');
  const std::string in = WriteStream("motion.prn", motion);
  const std::string nine = TempPath("nine.png");
  const std::string nine_default = TempPath("nine-default.png");
  const std::string twenty_four = TempPath("twenty-four.png");
  ASSERT_EQ(Preview({in, "-o", nine, "--pins", "9", "--dpi", "100"}).status, 0);
  ASSERT_EQ(Preview({in, "-o", nine_default, "--dpi", "100"}).status, 0);
  ASSERT_EQ(Preview({in, "-o", twenty_four, "--pins=24", "--dpi", "100"}).status, 0);
  EXPECT_EQ(ReadFile(nine), ReadFile(nine_default));
  EXPECT_NE(ReadFile(nine), ReadFile(twenty_four));

  const std::string graphics = WriteStream("24-dot.prn", std::string("\x1b*\x21\x01\x00\xff\xff\xff", 8));
  EXPECT_EQ(Preview({graphics, "-o", twenty_four, "--pins", "24", "--dpi", "20"}).status, 0);
  EXPECT_EQ(Preview({graphics, "-o", nine, "--dpi", "20"}).status, kExitRefused);
}

TEST(PreviewCommand, FilesThatCannotBeWrittenFail) {
  const std::string in = WriteStream("ok.prn", kSmallStream);
  const Outcome unwritable = Preview({in, "-o", "/nonexistent-folder/out.png"});
  EXPECT_EQ(unwritable.status, kExitRefused);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-folder/out.png"), std::string::npos);
}

TEST(PreviewCommand, ALongStreamShowsAProgressBarOnATerminalOnly) {
  // Twelve inches of paper, in feeds of 216/216.
  std::string stream;
  for (int inch = 0; inch < 12; ++inch) stream += "X\x1bJ\xd8";
  const std::string in = WriteStream("long.prn", stream);
  const std::string out = TempPath("long.png");

  const Outcome terminal = Preview({in, "-o", out, "--dpi", "20"}, {}, true);
  EXPECT_EQ(terminal.status, 0);
  EXPECT_NE(terminal.err.find("rendering ["), std::string::npos);
  EXPECT_NE(terminal.err.find("100%"), std::string::npos);

  const Outcome redirected = Preview({in, "-o", out, "--dpi", "20"}, {}, false);
  EXPECT_EQ(redirected.status, 0);
  EXPECT_TRUE(redirected.err.empty());

  // A short one shows none even on a terminal.
  const Outcome short_run =
      Preview({WriteStream("short.prn", kSmallStream), "-o", out, "--dpi", "20"}, {}, true);
  EXPECT_TRUE(short_run.err.empty());
}

TEST(PreviewCommand, APngTallerThanAPngMayBeIsRefusedAtOnceSayingWhatToDo) {
  // 3,334 inches at 300 dpi are 1,000,200 rows.
  std::string stream = "X";
  for (int inch = 0; inch < 3334; ++inch) stream += "\x1bJ\xd8";
  const std::string in = WriteStream("tall.prn", stream);
  const std::string out = TempPath("tall.png");
  std::filesystem::remove(out);
  const Outcome tall = Preview({in, "-o", out});
  EXPECT_EQ(tall.status, kExitRefused);
  EXPECT_EQ(tall.err, "stripewright-preview: " + in +
                          ": 3334 inches of paper at 300 dpi make a PNG 1000200 rows high, more than the 1000000 "
                          "a PNG may have; draw it with --dpi 299 or lower, or as a PDF; nothing drawn\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(Preview({in, "-o", out, "--dpi", "20"}).status, 0);
}

// A thermal label larger than the drawing library draws, or than a label
// may be, is refused with its byte offset; it neither crashes the preview
// nor takes gigabytes. Run in a child, so that a crash shows as one.
TEST(PreviewCommand, AThermalLabelTooLargeToDrawIsRefusedWithItsOffset) {
  struct Case {
    const char* kind;
    std::string stream;
    std::string said;
  };
  for (const Case& c : {
           Case{"zpl-203", "^XA^PW32768^LL100^FO0,0^A0N,25,25^FDA^FS^XZ",
                "byte 3: ^PW: 32768 dots is more than the 4466 (22 in) a label may measure at 203 dpi"},
           Case{"zpl-300", "^XA^PW100^LL32768^FO0,0^A0N,25,25^FDA^FS^XZ",
                "byte 9: ^LL: 32768 dots is more than the 6600 (22 in) a label may measure at 300 dpi"},
           Case{"zpl-600", "^XA^PW6000^LL6001^FO0,0^GB10,10,1^FS^XZ",
                "byte 10: ^LL: a label of 6000 x 6001 dots covers more than the 100 square inches a label may at "
                "600 dpi"},
       }) {
    const std::string in = WriteStream("large.zpl", c.stream);
    const std::string out = TempPath("large.png");
    std::filesystem::remove(out);
    const Outcome run = PreviewInChild({"--kind", c.kind, in, "-o", out});
    EXPECT_EQ(run.status, kExitRefused) << c.stream;
    EXPECT_EQ(run.err, "stripewright-preview: " + in + ": " + c.said + "; nothing drawn\n");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A run ended by a signal while it draws leaves the picture there was
// before, and no temporary file beside it.
TEST(PreviewCommand, AStopSignalWhileDrawingLeavesNoPictureCutShort) {
  // 300 inches, each with a line of 480 graphics columns: seconds of drawing.
  std::string stream;
  for (int inch = 0; inch < 300; ++inch) {
    stream += std::string("\x1bL\xe0\x01", 4);
    for (int column = 0; column < 240; ++column) stream += "\xff\x55";
    stream += "\r\x1bJ\xd8";
  }
  const std::string in = WriteStream("stopped.prn", stream);
  const std::filesystem::path folder = TempPath("stopped_folder");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* name : {"out.png", "out.pdf"}) {
    SCOPED_TRACE(name);
    const std::string out = (folder / name).string();
    std::ofstream(out) << "the picture from before";
    const pid_t child = ::fork();
    if (child == 0) {
      std::ostringstream ignored;
      const int no_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      ::_exit(RunPreview(std::vector<std::string>{in, "-o", out, "--dpi", "100"}, no_input, ignored, ignored,
                         false));
    }
    // Once the temporary picture is being written, SIGTERM.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    bool drawing = false;
    while (!drawing && std::chrono::steady_clock::now() < deadline) {
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        drawing = drawing || entry.path().extension() == ".part";
      if (!drawing) std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(drawing);
    ::kill(child, SIGTERM);
    int wait_status = 0;
    ::waitpid(child, &wait_status, 0);
    ASSERT_TRUE(WIFSIGNALED(wait_status)) << wait_status;
    EXPECT_EQ(WTERMSIG(wait_status), SIGTERM);
    EXPECT_EQ(ReadFile(out), "the picture from before");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{name});
    std::filesystem::remove(out);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sw::preview
