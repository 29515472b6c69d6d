// Writing --help and --version: an output that cannot take them is a
// failure with its reason, as a full disk or a closed descriptor.

#include "system/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace sw {
namespace {

// Runs WriteStandardOutput with standard output replaced by `fd` (-1: closed).
std::string WriteWithOutput(int fd, const std::string& text) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  const std::string fault = WriteStandardOutput(text);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return fault;
}

TEST(StandardOutputTest, AFullOrClosedOutputIsAWriteError) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(WriteWithOutput(full, "Usage: stripewright\n"), "no space left on device");
  close(full);
  EXPECT_EQ(WriteWithOutput(-1, "stripewright 1.0\n"), "bad file descriptor");

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(WriteWithOutput(ends[1], "stripewright 1.0\n"), "");
  char got[32] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), 17);
  EXPECT_EQ(std::string(got), "stripewright 1.0\n");
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace sw
