// The capture-file and FIFO port against real files and FIFOs in a
// temporary folder.

#include "printer_port/file_printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "port_test_helpers.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using namespace sw::test;
namespace fs = std::filesystem;

// These tests run the port against real files and FIFOs, and for a FIFO the test itself plays the
// reader. Port and reader share one thread, so nothing is read while a port call runs: a test
// prints, then reads, then asks the port again. What the reader received is compared with what the
// port accepted, which shows a lost or doubled byte. The order of reading, closing and draining is
// therefore part of what each FIFO test checks.
class FilePrinterPortTest : public ::testing::Test {
 protected:
  FilePrinterPort PortOn(const fs::path& path, std::chrono::milliseconds time_out = kShortTimeOut) {
    return FilePrinterPort(CaptureFileTarget{path.string()}, time_out);
  }
  // A FIFO in the folder, and a reader on it with the smallest pipe, so that
  // a reader that stops holds the writer up soon.
  fs::path MakeFifo() {
    const fs::path fifo = folder_.path() / "printer.fifo";
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function
    // returns a path.
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
  }
  static int OpenReader(const fs::path& fifo) {
    // Without O_NONBLOCK this open would wait for a writer, and the port that will write is opened
    // later on this same thread.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
    // The size belongs to the pipe and not to this descriptor, so it limits what the port can
    // write ahead of the reader.
    fcntl(reader, F_SETPIPE_SZ, 4096);
    return reader;
  }

  TempFolder folder_;
};

TEST_F(FilePrinterPortTest, CaptureFileIsCreatedAndThenAppendedTo) {
  const fs::path capture = folder_.path() / "labels.prn";
  std::string every_byte;
  // All 256 values, so that a translated line end, a NUL taken for an end or a lost high bit would
  // show.
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  {
    FilePrinterPort port = PortOn(capture);
    EXPECT_EQ(port.PortStatus(), 0x90);
    EXPECT_TRUE(fs::exists(capture));
    for (const char c : every_byte) ASSERT_EQ(port.PortPrintByte(static_cast<std::uint8_t>(c)), 0x90);
    EXPECT_EQ(port.PortDrain(), (PortAnswer{0x90, ""}));
  }
  EXPECT_EQ(ReadFile(capture), every_byte);

  // A second port on a file that already holds 256 bytes: truncating on open would leave only
  // "de".
  FilePrinterPort again = PortOn(capture);
  EXPECT_EQ(again.PortPrintByte('d'), 0x90);
  EXPECT_EQ(again.PortPrintByte('e'), 0x90);
  EXPECT_EQ(ReadFile(capture), every_byte + "de");
}

TEST_F(FilePrinterPortTest, DeletedCaptureFileIsMadeAgainAtTheNextStatusQuery) {
  const fs::path capture = folder_.path() / "labels.prn";
  FilePrinterPort port = PortOn(capture);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  fs::remove(capture);
  // Removing the file takes away its name only, and a descriptor still open on it would go on
  // taking bytes nobody can find. The status query has to notice this, so the new file holds "b"
  // alone.
  EXPECT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(port.PortPrintByte('b'), 0x90);
  EXPECT_EQ(ReadFile(capture), "b");
}

TEST_F(FilePrinterPortTest, PortCloseClosesTheFileAndTheNextCallOpensItAgain) {
  const fs::path capture = folder_.path() / "labels.prn";
  FilePrinterPort port = PortOn(capture);
  ASSERT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(DescriptorsOpenOn(capture.string()), 1);
  port.PortClose();
  EXPECT_EQ(DescriptorsOpenOn(capture.string()), 0);
  // No status query comes first here: printing a byte has to open the file by itself.
  EXPECT_EQ(port.PortPrintByte('x'), 0x90);
  EXPECT_EQ(DescriptorsOpenOn(capture.string()), 1);
  EXPECT_EQ(ReadFile(capture), "x");
}

TEST_F(FilePrinterPortTest, FifoWhoseReaderStopsTimesOutAndTakesTheByteOnceItReads) {
  const fs::path fifo = MakeFifo();
  const int reader = OpenReader(fifo);
  FilePrinterPort port = PortOn(fifo);
  ASSERT_EQ(port.PortStatus(), 0x90);

  const auto start = std::chrono::steady_clock::now();
  const std::string taken = PrintUntilRefused(port);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound + 2s);
  // The remainder keeps the value within a byte: after 4096 bytes taken it is 4096 % 251 = 80.
  const auto refused = static_cast<std::uint8_t>(taken.size() % 251);
  const PortAnswer answer = port.PortPrintByte(refused);
  EXPECT_TRUE(answer.status & kStatusTimeOut);
  EXPECT_EQ(answer.reason, fifo.string() + ": the FIFO's reader is not reading");
  EXPECT_TRUE(port.PortDrain().status & kStatusTimeOut) << "a pipe full of unread bytes has not drained";

  // Emptying the pipe makes room, so the same byte is now accepted. It must arrive once although
  // it was offered before, so a refused byte may not be kept and sent later.
  std::string received = ReadAvailable(reader);
  EXPECT_EQ(port.PortPrintByte(refused), (PortAnswer{0x90, ""}));
  received += ReadAvailable(reader);
  EXPECT_EQ(port.PortDrain(), 0x90);
  close(reader);
  EXPECT_TRUE(SameStream(received, taken + static_cast<char>(refused)));
}

TEST_F(FilePrinterPortTest, FifoWithoutReaderIsNotReadyAndRaisesNoSignal) {
  const fs::path fifo = MakeFifo();
  int reader = OpenReader(fifo);
  FilePrinterPort port = PortOn(fifo);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  // The byte is read before the reader leaves, so nothing is owed to the next reader and the drain
  // below can succeed.
  ASSERT_EQ(ReadAvailable(reader), "a");
  close(reader);

  EXPECT_FALSE(Ready(port.PortStatus()));
  // SIGPIPE would end the test here.
  EXPECT_EQ(port.PortPrintByte('b'), (PortAnswer{kStatusIoError, fifo.string() + ": nobody reads this FIFO"}));
  EXPECT_EQ(port.PortDrain(), 0x90) << "everything it was given was read";

  reader = OpenReader(fifo);
  EXPECT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(port.PortPrintByte('b'), 0x90);
  EXPECT_EQ(ReadAvailable(reader), "b");
  close(reader);
}

// A reader that leaves with bytes unread in the pipe: the next reader gets
// exactly the rest of the stream, whether the port stayed open meanwhile
// (the pipe keeps the bytes) or the job ended and closed it (the port
// writes them again).
enum class Meanwhile { kPortHeldOpen, kPortClosed, kFifoMadeAnew };

struct LeavingReaderCase {
  const char* what;
  Meanwhile meanwhile;
};

// GoogleTest finds this function by its parameter's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const LeavingReaderCase& c, std::ostream* out) { *out << c.what; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FifoReaderLeavingTest : public FilePrinterPortTest,
                              public ::testing::WithParamInterface<LeavingReaderCase> {};

TEST_P(FifoReaderLeavingTest, NextReaderGetsExactlyTheRest) {
  const fs::path fifo = MakeFifo();
  int reader = OpenReader(fifo);
  FilePrinterPort port = PortOn(fifo);
  const std::string stream = Stream(3000);
  // 2,000 bytes fit into the 4,096 of the pipe, so they are all accepted with nobody reading yet.
  ASSERT_TRUE(PrintPatiently(port, stream.substr(0, 2000)));
  std::string first_read(700, '\0');
  ASSERT_EQ(read(reader, first_read.data(), first_read.size()), 700);
  close(reader);  // 1,300 bytes unread

  EXPECT_EQ(port.PortStatus(), kStatusIoError);
  // This byte is refused and so still belongs to the caller, which is why printing resumes at
  // index 2000 and not 2001.
  EXPECT_EQ(port.PortPrintByte(static_cast<std::uint8_t>(stream[2000])), kStatusIoError);
  EXPECT_EQ(port.PortDrain(), (PortAnswer{kStatusIoError, fifo.string() + ": nobody reads this FIFO"}));
  if (GetParam().meanwhile == Meanwhile::kPortClosed) {
    // With the reader gone too, closing the last descriptor makes the kernel discard the 1,300
    // unread bytes. Only the port can supply them again.
    port.PortClose();
    EXPECT_EQ(DescriptorsOpenOn(fifo.string()), 0);
  }
  if (GetParam().meanwhile == Meanwhile::kFifoMadeAnew) {
    // The new FIFO has the same path but is another pipe, so bytes left in the old one cannot
    // reach its reader.
    ASSERT_TRUE(fs::remove(fifo));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }

  reader = OpenReader(fifo);
  ASSERT_TRUE(PrintPatiently(port, stream.substr(2000)));
  // The 1,300 bytes left over and the 1,000 new ones make 2,300, which again fit the pipe unread.
  // With the 700 read first they give the 3,000 of the stream, and a repeated or missing part
  // would break the comparison.
  const std::string rest = ReadAvailable(reader);
  EXPECT_EQ(port.PortDrain(), 0x90);
  close(reader);
  EXPECT_TRUE(SameStream(first_read + rest, stream));
}

INSTANTIATE_TEST_SUITE_P(Fifo, FifoReaderLeavingTest,
                         ::testing::Values(LeavingReaderCase{"port held open", Meanwhile::kPortHeldOpen},
                                           LeavingReaderCase{"port closed between jobs",
                                                             Meanwhile::kPortClosed},
                                           LeavingReaderCase{"FIFO made anew", Meanwhile::kFifoMadeAnew}));

TEST_F(FilePrinterPortTest, ClosedWhileItsReaderStillHoldsUnreadBytesTheyAreNotWrittenTwice) {
  const fs::path fifo = MakeFifo();
  const int reader = OpenReader(fifo);
  FilePrinterPort port = PortOn(fifo);
  ASSERT_TRUE(PrintPatiently(port, "first job "));
  // The reader stays open, so the pipe and its unread bytes outlive the port's descriptor. Writing
  // them again, as is right once the reader has left, would double the first job here.
  port.PortClose();
  ASSERT_TRUE(PrintPatiently(port, "second job"));
  EXPECT_EQ(ReadAvailable(reader), "first job second job");
  EXPECT_EQ(port.PortDrain(), 0x90);
  close(reader);
}

TEST_F(FilePrinterPortTest, WatchEndsTheWaitForAStalledReader) {
  const fs::path fifo = MakeFifo();
  const int reader = OpenReader(fifo);
  // Another writer fills the pipe, so that the port's next byte must wait.
  const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'f');
  // The loop ends when the non-blocking write fails on the full pipe; a blocking one would hang
  // here.
  while (write(filler, block.data(), block.size()) > 0) {
  }
  // The time-out is long so that an early return can only be the watch's doing.
  FilePrinterPort port = PortOn(fifo, 20s);
  ExpectWatchEndsTheWait(port, [&] { return port.PortPrintByte('x'); });
  ExpectWatchEndsTheWait(port, [&] { return port.PortDrain(); });
  close(filler);
  close(reader);
}

// A capture file given up inside a label is cut back by the label's bytes,
// whether the port still holds it open or a failed write closed it; a
// FIFO's bytes belong to its reader and are not taken back.
TEST_F(FilePrinterPortTest, ACaptureFileTakesTheCutLabelBackAndAFifoDoesNot) {
  const fs::path capture = folder_.path() / "labels.prn";
  FilePrinterPort port = PortOn(capture);
  for (const char c : std::string("whole|cut"))
    ASSERT_EQ(port.PortPrintByte(static_cast<std::uint8_t>(c)), 0x90);
  // The file holds 9 bytes, so taking back 10 is refused and must leave it whole: the next call
  // cuts 9 to 6.
  EXPECT_FALSE(port.PortTakeBack(10));  // more than the file holds
  EXPECT_TRUE(port.PortTakeBack(3));
  EXPECT_EQ(ReadFile(capture), "whole|");
  port.PortClose();
  EXPECT_TRUE(port.PortTakeBack(1));
  EXPECT_EQ(ReadFile(capture), "whole");
  // The byte has to land at the new end, offset 5, with no gap where the cut bytes stood.
  ASSERT_EQ(port.PortPrintByte('!'), 0x90);
  EXPECT_EQ(ReadFile(capture), "whole!");

  const fs::path fifo = MakeFifo();
  const int reader = OpenReader(fifo);
  FilePrinterPort pipe = PortOn(fifo);
  ASSERT_EQ(pipe.PortPrintByte('x'), 0x90);
  EXPECT_FALSE(pipe.PortTakeBack(1));
  char got = 0;
  // The refused take-back must leave the byte in the pipe. The reader does not block, so a missing
  // byte fails the check instead of hanging the test.
  EXPECT_EQ(read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'x');
  close(reader);
}

}  // namespace
}  // namespace sw
