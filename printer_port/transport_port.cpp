#include "printer_port/transport_port.h"

namespace sw {

std::uint8_t TransportPort::PortPrintByte(std::uint8_t byte) {
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  if (const std::uint8_t refused = HandOwed(wait)) return refused;
  std::uint8_t status = 0;
  if (Write(&byte, 1, wait, status) == 0) return status;
  if (Queues()) {
    ledger_.Handed(byte);
    if (ledger_.WantsTrim()) ledger_.Trim(QueuedBytes());
  }
  return Answered(kStatusTaken);
}

std::uint8_t TransportPort::PortDrain() {
  if (!IsOpen() && ledger_.Owed().empty()) return Answered(kStatusTaken);
  if (IsOpen() && !Queues()) return Answered(kStatusTaken);
  PortWait wait = StartWait();
  if (IsOpen()) {
    if (const std::uint8_t ended = DrainEnded()) return ended;
  }
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  if (const std::uint8_t refused = HandOwed(wait)) return refused;
  // No kernel queue tells anyone when it empties: it is looked at again and
  // again.
  for (;;) {
    if (!Queues() || QueuedBytes() == 0) {
      ledger_.Delivered();
      return Answered(kStatusTaken);
    }
    if (const std::uint8_t ended = DrainEnded()) return ended;
    if (!wait.LookAgain()) return Refused(kStatusTimedOut, NotDraining());
  }
}

std::uint8_t TransportPort::HandOwed(PortWait& wait) {
  return ledger_.HandOwed([&](const std::uint8_t* bytes, std::size_t count, std::uint8_t& status) {
    return Write(bytes, count, wait, status);
  });
}

}  // namespace sw
