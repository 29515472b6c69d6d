// The HTTP library is loaded by name when `serve` starts; a machine
// without it, or with one too old, is told which package to install.

#include "server/http_library.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

TEST(HttpLibrary, SaysWhatIsMissingAndNamesItsPackage) {
  struct Case {
    const char* file;
    std::string missing;  // empty: loaded
  };
  const Case cases[] = {
      {kHttpLibraryFile, ""},
      {"libmicrohttpd-not-here.so.12", "HTTP library missing (Debian package libmicrohttpd12)"},
      // A library that is there but is not the one: the first function it lacks.
      {"libc.so.6", "HTTP library lacks MHD_start_daemon (a newer Debian package libmicrohttpd12)"},
  };
  for (const Case& c : cases) {
    const HttpLibraryLoad load = LoadHttpLibraryFrom(c.file);
    EXPECT_EQ(load.loaded, c.missing.empty()) << c.file;
    EXPECT_EQ(load.missing, c.missing) << c.file;
  }
}

}  // namespace
}  // namespace sw
