#pragma once
// A small record kept in a file of one size, written over its start again
// and again without a flush to the disk: what a process that is killed
// leaves for its next start (the kernel keeps what was written), at the
// cost of one write call each time, where a flush would cost a disk round
// trip. A power failure may leave an older value.

#include <string>
#include <string_view>

namespace sw {

class UnflushedRecord {
 public:
  UnflushedRecord() = default;
  ~UnflushedRecord() { Close(); }
  UnflushedRecord(const UnflushedRecord&) = delete;
  UnflushedRecord& operator=(const UnflushedRecord&) = delete;

  // Opens `path` (made, mode 0600, when missing); false when it cannot be.
  bool Open(const std::string& path);
  // Writes `bytes` over the start of the file, in one write; nothing when
  // the file is not open.
  void Put(std::string_view bytes);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace sw
