// The print server's HTTP library is loaded when `serve` starts, so every
// other start of the program goes without it and the TLS library behind it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "child_process.h"

namespace sw {
namespace {

using test::ChildProcess;

TEST(LinkedLibrariesE2eTest, TheProgramIsNotLinkedWithTheServersLibraries) {
  ChildProcess ldd({"/usr/bin/ldd", STRIPEWRIGHT_BINARY}, {});
  const std::optional<int> status = ldd.Wait();
  ASSERT_TRUE(status.has_value());
  ASSERT_EQ(test::ExitStatus(*status), 0) << ldd.Errors();
  EXPECT_NE(ldd.Output().find("libc.so"), std::string::npos) << ldd.Output();
  for (const char* library : {"libmicrohttpd", "libgnutls"}) {
    EXPECT_EQ(ldd.Output().find(library), std::string::npos) << library << " is linked:\n" << ldd.Output();
  }
}

}  // namespace
}  // namespace sw
