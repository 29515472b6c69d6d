/*
 * Moves print bytes and status questions to a target through one retrying write loop, leaving
 * opening, writing and waiting to virtual steps. Printing and draining both reach the target and
 * hand over owed bytes first, so older data stays ahead of new. A call passes a single wait
 * through all its steps, so time spent reaching the target leaves less for writing.
 */
#include "printer_port/transport_port.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "printer_port/broken_pipe_held.h"

namespace sw {
namespace {

// A printer answers within a second or two or not at all.
constexpr std::chrono::seconds kAnswerGivenUpAfter{10};
// Questions sent at once at most, however many are unanswered.
constexpr std::size_t kMostQuestionsAtOnce = 4;

}  // namespace

PortPrinted TransportPort::PortPrintBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return {0, Answer(not_ready)};
  if (const std::uint8_t refused = HandOwed(wait)) return {0, Answer(refused)};
  std::uint8_t status = 0;
  const std::size_t written = Write(bytes.data(), bytes.size(), wait, status);
  if (written == 0) return {0, Answer(status)};
  taken_ += written;
  if (Queues()) {
    // Only the written part is recorded, since the caller offers the rest again: of 1000 bytes
    // with 600 written, the ledger gets the first 600 and the caller is told 600.
    ledger_.Handed(bytes.first(written));
    if (ledger_.WantsTrim()) ledger_.Trim(QueuedBytes());
  }
  // What the target did not take in this write is offered again by the
  // caller, in a call (and a wait) of its own.
  return {written, Answer(Answered(kStatusTaken))};
}

std::uint8_t TransportPort::Drain() {
  // A closed target with nothing owed is not opened just to be drained; with bytes owed, it is
  // reached below to deliver them.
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
    // Emptiness is tested before DrainEnded in each round, so a reader that takes the last byte
    // and then leaves still counts as having received everything.
    if (!Queues() || QueuedBytes() == 0) {
      ledger_.Delivered();
      return Answered(kStatusTaken);
    }
    if (const std::uint8_t ended = DrainEnded()) return ended;
    if (!wait.LookAgain()) return Refused(kStatusTimedOut, NotDraining());
  }
}

PortQueue TransportPort::PortGiveUp() {
  PortQueue queue{.bytes = ledger_.Owed().size(), .reader_holds = false};
  const std::size_t queued = IsOpen() && Queues() ? QueuedBytes() : 0;
  queue.bytes += queued;
  queue.reader_holds = queued > 0 && ReaderHolds();
  // A live reader may still read the queue, so queue and ledger are then left alone. Otherwise
  // both are given up, though the count returned still includes them: 300 owed and 200 queued give
  // 500.
  if (!queue.reader_holds) {
    if (queued > 0) DropQueued();
    ledger_.Forget();
  }
  return queue;
}

std::size_t TransportPort::Write(const std::uint8_t* bytes, std::size_t count, PortWait& wait,
                                 std::uint8_t& status) {
  if (const std::uint8_t held = MayWrite(wait)) {
    status = held;
    return 0;
  }
  std::optional<BrokenPipeHeld> pipe_held;
  if (MayBreakPipe()) pipe_held.emplace();
  for (;;) {
    const ssize_t written = WriteOnce(bytes, count);
    if (written > 0) return static_cast<std::size_t>(written);
    // A write of 0 bytes sets no errno, so it is treated as no room and waits instead of acting on
    // a stale error.
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      if (WaitForRoom(wait)) continue;
      status = NoRoom();
      return 0;
    }
    if (error == EPIPE && pipe_held) pipe_held->Raised();
    status = WriteFailed(error);
    return 0;
  }
}

std::optional<std::string> TransportPort::Ask(int answer_fd, std::string_view question,
                                              const std::function<std::size_t(std::string_view)>& answer_length,
                                              PortWait& wait) {
  // A question not answered in all that time was dropped by the printer.
  const auto now = PortWait::Clock::now();
  while (!unanswered_.empty() && now - unanswered_.front() > kAnswerGivenUpAfter) unanswered_.pop_front();
  // With 2 questions unanswered, 3 copies go out, 2 answers are skipped and the third is returned;
  // 2 entries then remain for the next call to allow for. The cap keeps this at 4 copies even when
  // 6 are unanswered.
  const std::size_t earlier = std::min(unanswered_.size(), kMostQuestionsAtOnce - 1);
  std::string questions;
  for (std::size_t i = 0; i <= earlier; ++i) questions += question;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(questions.data());
  for (std::size_t sent = 0; sent < questions.size();) {
    std::uint8_t status = 0;
    const std::size_t written = Write(bytes + sent, questions.size() - sent, wait, status);
    if (written == 0) return std::nullopt;
    sent += written;
  }
  for (std::size_t i = 0; i <= earlier; ++i) unanswered_.push_back(now);
  std::string answer;
  std::size_t answers = 0;
  for (;;) {
    // A hang-up or error also goes on to read, which returns data still buffered or ends the call.
    if ((wait.ForEvents(answer_fd, POLLIN) & (POLLIN | POLLHUP | POLLERR)) == 0) return std::nullopt;
    char chunk[512];
    const ssize_t got = read(answer_fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) return std::nullopt;
    answer.append(chunk, static_cast<std::size_t>(got));
    // One read may bring several answers or part of one: whole ones are taken off the front, and a
    // partial one stays until more bytes arrive.
    for (std::size_t length = answer_length(answer); length > 0; length = answer_length(answer)) {
      if (!unanswered_.empty()) unanswered_.pop_front();
      if (answers++ == earlier) return answer.substr(0, length);
      answer.erase(0, length);
    }
  }
}

std::uint8_t TransportPort::HandOwed(PortWait& wait) {
  return ledger_.HandOwed([&](const std::uint8_t* bytes, std::size_t count, std::uint8_t& status) {
    return Write(bytes, count, wait, status);
  });
}

}  // namespace sw
