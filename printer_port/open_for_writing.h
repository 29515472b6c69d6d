#pragma once
// Opening a printer target that is a path.

#include <sys/stat.h>

#include <string>

namespace sw {

// Opens `path` with `flags` (O_WRONLY and the rest; a file O_CREAT makes is
// 0644), again when a signal cuts the call short, and says what it opened.
// The descriptor, or -1 with errno set.
int OpenForWriting(const std::string& path, int flags, struct stat& info);

}  // namespace sw
