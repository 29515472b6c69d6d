#pragma once
// What a command run tells the user on standard error: on a terminal a
// progress line redrawn in place (`label 37/120  SKU-0036`), messages on
// lines of their own, and one summary line at the end
// (`printed 36 of 120 labels; resume with --skip 36`).

#include <cstdint>
#include <string>
#include <string_view>

#include "channel/printer_channel.h"
#include "system/command_host.h"

namespace sw {

class CommandReport {
 public:
  // `unit` names one of what is printed ("label", "test pattern"); of the
  // `total`, the first `skipped` are left out (--skip).
  CommandReport(CommandHost& host, std::string_view unit, std::uint64_t total, std::uint64_t skipped = 0)
      : host_(host), unit_(unit), total_(total), skipped_(skipped) {}

  // On a terminal: the progress line for number `number` (1-based) of the
  // whole list, `text` beside it, cut to the terminal's width. Nothing on a
  // pipe or a file.
  void Progress(std::uint64_t number, std::string_view text);
  // A message of one line, ending in its line end.
  void Say(std::string_view line);
  // How far the run came: it printed `printed` of those it was to print,
  // after the ones it skipped; when it stopped short after printing some,
  // or after skipping some, how to go on from there; then where the job went when the printer
  // told (`job`: "job labels-42 queued on labels").
  // A label the run was given up inside (`cut`) changes the advice: one
  // that may still print is said with both ways to resume, and one cut off
  // the label grid asks for the stock to be lined up first.
  // `reason` is why the printer was given up; `advice`, said after the
  // job, takes the place of the resume advice (labels in doubt named in
  // `job` and printed again by themselves).
  void Summary(std::uint64_t printed, std::string_view job = {}, const PrinterChannel::CutLabel& cut = {},
               std::string_view reason = {}, std::string_view advice = {});
  // Before the summary of a run given up inside number `number` (1-based):
  // how much of it the printer got and what that leaves to do.
  void Cut(std::uint64_t number, const PrinterChannel::CutLabel& cut);

 private:
  void EndProgressLine();

  CommandHost& host_;
  std::string unit_;
  std::uint64_t total_;
  std::uint64_t skipped_;
  std::size_t progress_width_ = 0;  // the progress line on the screen, 0: none
};

}  // namespace sw
