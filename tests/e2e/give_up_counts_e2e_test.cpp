// What a command run counts when it gives a printer up, from end to end:
// the real binary against FIFOs of a small pipe and a loopback printer that
// stops reading. Bytes still on this side at the give-up (a pipe's unread
// bytes, a socket's unacknowledged ones) are not counted as printed; the
// label they cut is named, and the advice lines the stock up before it; a
// label that waits whole in a live reader's pipe may still print, and both
// ways to resume are said.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "fifo_printer.h"
#include "label_streams.h"
#include "loopback_printer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GiveUpCountsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-counts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

std::vector<std::string> Texts(int count) {
  std::vector<std::string> texts;
  for (int n = 1; n <= count; ++n) texts.push_back("A" + std::to_string(n));
  return texts;
}

std::string ListOf(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += text + "\n";
  return list;
}

// The stream of the first `count` labels.
std::size_t BytesOfLabels(const std::vector<std::string>& texts, std::size_t count) {
  return test::TypedJobBytes("", std::vector<std::string>(texts.begin(), texts.begin() + count)).size();
}

// A FIFO whose reader reads three labels and a part of the fourth, then
// leaves with the rest of the fourth unread in the pipe: the fourth is
// named as cut after exactly the bytes the reader read, and the advice
// lines the stock up before resuming at it.
TEST_F(GiveUpCountsE2eTest, AReaderThatLeavesInsideALabelLeavesItNamedCut) {
  const fs::path fifo = dir_ / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> texts = Texts(6);
  const std::size_t read_of_fourth = 500;
  const std::size_t to_read = BytesOfLabels(texts, 3) + read_of_fourth;
  std::string received;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    fcntl(fd, F_SETPIPE_SZ, 4096);
    char buffer[512];
    while (received.size() < to_read) {
      const ssize_t n = read(fd, buffer, std::min(sizeof buffer, to_read - received.size()));
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
  });
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "1", "-p", fifo.string()},
                           {.environment = {}, .input = ListOf(texts)});
  const auto status = child.Wait();
  reader.join();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1);
  const std::string errors = child.Errors();
  EXPECT_NE(errors.find("label 4 was cut after " + std::to_string(read_of_fourth) + " bytes: "), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("printed 3 of 6 labels; label 4 was cut: line the stock up (stripewright test-pattern), "
                        "then resume with --skip 3\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(received.size(), to_read);
}

// A reader that stops after the first label and holds the FIFO open, with
// the second label whole in its pipe: the second may still print, and does
// once the reader reads again; the summary gives both ways to resume.
TEST_F(GiveUpCountsE2eTest, ALabelWholeInALiveReadersPipeMayStillPrint) {
  test::FifoPrinter printer((dir_ / "printer").string());
  const std::vector<std::string> texts = Texts(4);
  printer.PauseAfter(BytesOfLabels(texts, 1));
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "1", "-p", printer.Path()},
                           {.environment = {}, .input = ListOf(texts)});
  const auto status = child.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1);
  const std::string errors = child.Errors();
  EXPECT_NE(errors.find("label 2 waits whole in the pipe its reader holds open: it may still print\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("printed 1 of 4 labels; label 2 may still print: resume with --skip 2 once it has, "
                        "or --skip 1 if it does not\n"),
            std::string::npos)
      << errors;
  printer.GoOn();
  const std::size_t two = BytesOfLabels(texts, 2);
  ASSERT_TRUE(printer.WaitForBytes(two, 10));
  EXPECT_EQ(printer.Received(), test::TypedJobBytes("", {texts[0], texts[1]}));
}

// A network printer that takes the connection and never reads: what its
// stack acknowledged is all a raw-TCP client can count as printed, and the
// run counts exactly that: the whole labels, and the bytes of the cut one.
// What the program's own send queue still held is never sent.
TEST_F(GiveUpCountsE2eTest, ASocketPrinterThatStopsReadingIsCountedToTheByteItsStackTook) {
  test::LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  std::size_t acknowledged = 0;
  std::thread server([&] {
    ASSERT_TRUE(printer.Accept());
    std::this_thread::sleep_for(1500ms);
    acknowledged = printer.UnreadOnceSettled();
  });
  const std::vector<std::string> texts = Texts(20);
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "2", "-p", printer.Value()},
                           {.environment = {}, .input = ListOf(texts)});
  const auto status = child.Wait();
  server.join();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1);
  const std::string errors = child.Errors();
  const std::size_t at = errors.find("printed ");
  ASSERT_NE(at, std::string::npos) << errors;
  const auto printed = static_cast<std::size_t>(std::stoul(errors.substr(at + 8)));
  ASSERT_LT(printed, texts.size()) << errors;
  // The cut label is named (and finished over a new connection, which the
  // printer reads after the old one, or left for the stock to be lined up).
  std::size_t cut = 0;
  const std::string cut_said = "label " + std::to_string(printed + 1) + " was cut after ";
  if (const std::size_t cut_at = errors.find(cut_said); cut_at != std::string::npos) {
    cut = std::stoul(errors.substr(cut_at + cut_said.size()));
  }
  EXPECT_EQ(BytesOfLabels(texts, printed) + cut, acknowledged) << errors;
}

}  // namespace
}  // namespace sw
