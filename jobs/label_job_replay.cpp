/*
 * Replays a label job into memory and reads off the state its commands leave a printer in. The
 * rows go through an ordinary PrinterChannel into a port that appends each write to one string,
 * and the before_row hook notes where the wanted row begins in it. A fresh tracker then takes the
 * stored bytes one by one, up to the cut.
 */
#include "jobs/label_job_replay.h"

#include <algorithm>
#include <string>

#include "label/printer_language.h"

namespace sw {
namespace {

// A printer that takes everything at once and keeps it.
class KeptBytesPort final : public PrinterPort {
 public:
  PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) override {
    kept.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {bytes.size(), {}};
  }
  PortAnswer PortStatus() override { return {}; }

  std::string kept;
};

// Nobody watches a run made again: the printer never refuses.
class NoWatch final : public PrinterWatch {
 public:
  void BeforeSending() override {}
  void AfterWrite() override {}
  void PrinterWaits() override {}
  void PrinterRefused(std::string_view, bool) override {}
  void PrinterTook() override {}
  bool WaitBeforeRetry(int) override { return true; }
  bool GivenUp() override { return true; }
  void CheckingPrinter() override {}
  ReadinessAnswer PrinterNotReady(std::string_view, bool) override { return ReadinessAnswer::kGiveUp; }
  void PrinterReady() override {}
};

}  // namespace

std::unique_ptr<CommandTracker> TrackerAfterSent(const LabelJob& job, std::uint64_t row, std::uint64_t bytes) {
  KeptBytesPort port;
  NoWatch watch;
  PrinterChannel channel(port, watch);
  channel.CheckPrinterReady();
  std::uint64_t row_start = 0;
  const LabelJobHooks hooks{
      // Up to the end of the row that was cut.
      .before_row =
          [&](std::uint64_t first, std::uint64_t, std::string_view) {
            // Must match a row's first label exactly, or row_start stays 0. The wanted row still
            // goes out whole; the hook stops the run at the next one.
            if (first == row) row_start = port.kept.size();
            return first <= row;
          },
  };
  PrintLabelRows(channel, job, hooks);
  // A count past the stored bytes stops at their end: row_start 900, bytes 300 and 1100 stored
  // give 1100, not 1200.
  const std::size_t until = static_cast<std::size_t>(std::min<std::uint64_t>(port.kept.size(), row_start + bytes));
  std::unique_ptr<CommandTracker> tracker = CommandTrackerFor(job.setup);
  for (std::size_t i = 0; i < until; ++i) tracker->Take(static_cast<std::uint8_t>(port.kept[i]));
  return tracker;
}

}  // namespace sw
