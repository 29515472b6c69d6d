#pragma once
// A label list file as the command line names it, read whole: a regular
// file or a pipe, never a device, and never endlessly.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace sw {

// The most labels one list may hold unless the caller says otherwise.
inline constexpr std::size_t kDefaultMaxLabels = 100'000;
// What a list may take per label on average before it is refused unread:
// a text of 28 characters and a CR LF come to 30, the rest leaves room for
// blank lines and a byte order mark.
inline constexpr std::size_t kListBytesPerLabel = 64;

struct ListFile {
  // The whole file, when `error` is empty.
  std::string bytes;
  // How messages name the list: the path as ShowText gives it, or
  // "standard input" for "-".
  std::string name;
  // Empty when the list was read, otherwise one line naming the list and
  // the reason.
  std::string error;
  // True when a stop signal ended the reading (nothing else is set then).
  bool stopped = false;
};

// The largest list file that may hold up to `max_labels` labels, at
// `bytes_per_label` bytes a label on average.
std::size_t ListByteLimit(std::size_t max_labels, std::size_t bytes_per_label = kListBytesPerLabel);

// Reads the list at `path`, or `standard_input` for "-", whole. Only a
// regular file or a pipe (FIFO) is read: a directory, a device, a socket or
// a terminal is refused without being read, and a path that is a device
// when it is looked at is not opened (opening one can block or rewind it).
// A FIFO is opened as any reader opens one, waiting for its writer. More
// than ListByteLimit(max_labels) bytes is refused as soon as it is seen, so
// a pipe that never ends is read only that far. `standard_input` is left
// open; a file opened here is closed. A wait for a FIFO's writer or for
// more of a pipe ends when a signal comes and `stop_requested` then says
// true.
ListFile ReadListFile(std::string_view path, std::size_t max_labels = kDefaultMaxLabels,
                      int standard_input = 0, const std::function<bool()>& stop_requested = {},
                      std::size_t bytes_per_label = kListBytesPerLabel);

}  // namespace sw
