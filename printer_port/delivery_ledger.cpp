/*
 * Keeps two records, bytes handed to the current stream and bytes owed from lost ones. A loss
 * turns the undelivered tail into debt; handing debt on puts it back in the handed record, so a
 * second loss owes it again.
 */
#include "printer_port/delivery_ledger.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sw {

void DeliveryLedger::Handed(std::span<const std::uint8_t> bytes) {
  handed_.insert(handed_.end(), bytes.begin(), bytes.end());
}

void DeliveryLedger::Delivered() {
  handed_.clear();
  trim_at_ = kFirstTrim;
}

void DeliveryLedger::StreamLost(std::size_t undelivered) {
  const std::size_t count = std::min(undelivered, handed_.size());
  // With ABCD handed, 2 undelivered and EF still owed, CDEF becomes owed: the order first given.
  std::vector<std::uint8_t> owed(handed_.end() - static_cast<std::ptrdiff_t>(count), handed_.end());
  owed.insert(owed.end(), owed_.begin() + static_cast<std::ptrdiff_t>(owed_from_), owed_.end());
  owed_ = std::move(owed);
  owed_from_ = 0;
  Delivered();
}

void DeliveryLedger::Forget() {
  owed_.clear();
  owed_from_ = 0;
  Delivered();
}

std::span<const std::uint8_t> DeliveryLedger::Owed() const {
  return std::span<const std::uint8_t>(owed_).subspan(owed_from_);
}

void DeliveryLedger::OwedHanded(std::size_t count) {
  const std::span<const std::uint8_t> handed = Owed().first(std::min(count, Owed().size()));
  handed_.insert(handed_.end(), handed.begin(), handed.end());
  // Advancing an offset spares shifting the remaining bytes after each partial write.
  owed_from_ += handed.size();
  if (owed_from_ == owed_.size()) {
    owed_.clear();
    owed_from_ = 0;
  }
}

void DeliveryLedger::Trim(std::size_t still_queued) {
  if (still_queued < handed_.size()) {
    handed_.erase(handed_.begin(), handed_.end() - static_cast<std::ptrdiff_t>(still_queued));
  }
  // 100 KiB left waits for 200; 10 KiB waits for the 64 KiB floor.
  trim_at_ = std::max(kFirstTrim, 2 * handed_.size());
}

}  // namespace sw
