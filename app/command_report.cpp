#include "app/command_report.h"

#include "system/outside_text.h"

namespace sw {

void CommandReport::Progress(std::uint64_t number, std::string_view text) {
  if (!host_.TellsATerminal()) return;
  std::string line = unit_ + " " + std::to_string(number) + "/" + std::to_string(total_);
  if (!text.empty()) line += "  " + ShowText(text);
  // A line as wide as the terminal would wrap, and \r would then redraw
  // only its last row.
  const int columns = host_.TerminalColumns();
  if (columns > 1 && line.size() >= static_cast<std::size_t>(columns)) line.resize(static_cast<std::size_t>(columns) - 1);
  // Blanks over what is left of a longer line before.
  const std::size_t width = line.size();
  if (width < progress_width_) line.append(progress_width_ - width, ' ');
  host_.Tell("\r" + line);
  progress_width_ = width;
}

void CommandReport::EndProgressLine() {
  if (progress_width_ == 0) return;
  host_.Tell("\n");
  progress_width_ = 0;
}

void CommandReport::Say(std::string_view line) {
  EndProgressLine();
  host_.Tell(line);
}

void CommandReport::Cut(std::uint64_t number, const PrinterChannel::CutLabel& cut) {
  using Left = PrinterChannel::CutLabel::Left;
  if (cut.left == Left::kNothing) return;
  std::string line = "stripewright: " + unit_ + " " + std::to_string(number) + " was cut after " +
                     std::to_string(cut.bytes) + (cut.bytes == 1 ? " byte" : " bytes");
  switch (cut.left) {
    case Left::kTakenBack: line += ", which were taken out of the capture file again"; break;
    case Left::kFinished: line += "; the printer got what finishes it and feeds to the next label"; break;
    default:
      line +=
          ": the printer may still be inside a command and the stock off the label grid; "
          "switch the printer off and on and line the stock up (stripewright test-pattern) before "
          "going on";
  }
  Say(line + "\n");
}

void CommandReport::Summary(std::uint64_t printed, std::string_view job) {
  const std::uint64_t to_print = total_ - skipped_;
  std::string line = "printed " + std::to_string(printed) + " of " + std::to_string(to_print) + " " + unit_ +
                     (to_print == 1 ? "" : "s");
  if (skipped_ > 0) line += " after skipping " + std::to_string(skipped_) + " of " + std::to_string(total_);
  // A run that printed nothing of a list it began at its start is run
  // again as it was; one that skipped labels goes on from where it began.
  if ((printed > 0 || skipped_ > 0) && printed < to_print) {
    line += "; resume with --skip " + std::to_string(skipped_ + printed);
  }
  if (!job.empty()) line += "; " + std::string(job);
  Say(line + "\n");
}

}  // namespace sw
