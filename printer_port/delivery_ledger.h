#pragma once
// The bytes a port has handed to a stream that the kernel may still hold in
// a queue of its own (a socket's send queue, a pipe, a tty's output queue),
// so that no byte the port took is lost when that stream breaks or is closed
// before they reached the printer: the ones it still held are owed, and are
// written first on the next stream, before any new byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sw {

class DeliveryLedger {
 public:
  // Bytes handed to the current stream.
  void Handed(std::span<const std::uint8_t> bytes);
  void Handed(std::uint8_t byte) { handed_.push_back(byte); }
  // The current stream has delivered everything it was handed.
  void Delivered();
  // The current stream is gone; of what it was handed, the last
  // `undelivered` bytes never reached the printer. They are owed, ahead of
  // what was still owed from an earlier stream.
  void StreamLost(std::size_t undelivered);

  // The bytes owed, in order: to be written before any new byte.
  std::span<const std::uint8_t> Owed() const;
  // The first `count` owed bytes were handed to the current stream.
  void OwedHanded(std::size_t count);
  // Hands every owed byte on through `write(bytes, count, status)`, which
  // hands over some and returns how many, or 0 with `status` saying why it
  // could not. 0 once all are handed, else that status.
  template <class Write>
  std::uint8_t HandOwed(Write write);

  // Nothing is owed or handed any more: the bytes were given up.
  void Forget();

  // True when the record of handed bytes has grown enough to be trimmed.
  bool WantsTrim() const { return handed_.size() >= trim_at_; }
  // Keeps only the last `still_queued` handed bytes: the kernel has passed
  // the others on.
  void Trim(std::size_t still_queued);

 private:
  // Trimming costs a look at the kernel's queue and a copy; it is done when
  // the record has doubled since it was last trimmed, and not before this.
  static constexpr std::size_t kFirstTrim = 64 * 1024;

  std::vector<std::uint8_t> handed_;
  std::vector<std::uint8_t> owed_;
  std::size_t owed_from_ = 0;  // owed_[0, owed_from_) have been handed again
  std::size_t trim_at_ = kFirstTrim;
};

template <class Write>
std::uint8_t DeliveryLedger::HandOwed(Write write) {
  while (!Owed().empty()) {
    std::uint8_t status = 0;
    const std::size_t handed = write(Owed().data(), Owed().size(), status);
    if (handed == 0) return status;
    OwedHanded(handed);
  }
  return 0;
}

}  // namespace sw
