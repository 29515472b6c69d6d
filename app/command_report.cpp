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
  const std::string label = unit_ + " " + std::to_string(number);
  if (cut.waiting && cut.whole) {
    Say("stripewright: " + label + " waits whole in the pipe its reader holds open: it may still print\n");
    return;
  }
  if (cut.may_have_printed) {
    Say("stripewright: " + label + " was cut inside the line end of its print command: the printer may have "
        "printed it\n");
    return;
  }
  if (cut.left == Left::kNothing) return;
  std::string line = "stripewright: " + label + " was cut after " + std::to_string(cut.bytes) +
                     (cut.bytes == 1 ? " byte" : " bytes");
  switch (cut.left) {
    case Left::kTakenBack: line += ", which were taken out of the capture file again"; break;
    case Left::kFinished: line += "; the printer got what finishes it and feeds to the next label"; break;
    default:
      if (cut.waiting) {
        line +=
            ", which wait in the pipe its reader holds open: the printer may still get them and stop inside "
            "the label; line the stock up (stripewright test-pattern) before going on";
      } else {
        line +=
            ": the printer may still be inside a command and the stock off the label grid; "
            "switch the printer off and on and line the stock up (stripewright test-pattern) before "
            "going on";
      }
  }
  Say(line + "\n");
}

void CommandReport::Summary(std::uint64_t printed, std::string_view job, const PrinterChannel::CutLabel& cut,
                            std::string_view reason, std::string_view advice) {
  using Left = PrinterChannel::CutLabel::Left;
  const std::uint64_t to_print = total_ - skipped_;
  std::string line = "printed " + std::to_string(printed) + " of " + std::to_string(to_print) + " " + unit_ +
                     (to_print == 1 ? "" : "s");
  if (skipped_ > 0) line += " after skipping " + std::to_string(skipped_) + " of " + std::to_string(total_);
  // A thermal printer out of paper holds the formats it took whole: they
  // count, and print once it is ready.
  if (cut.printer_holds && printed > 0) {
    line += reason.ends_with("paper out") ? "; the printer holds the labels it took until its paper is back"
                                          : "; the printer holds the labels it took until it is ready again";
  }
  const std::string resume = "--skip " + std::to_string(skipped_ + printed);
  const std::string next = unit_ + " " + std::to_string(skipped_ + printed + 1);
  if (!advice.empty()) {
    // Said after the job's words, which name the labels it is about.
  } else if (cut.waiting && cut.whole) {
    // Its reader may still read it: either way is said.
    line += "; " + next + " may still print: resume with --skip " + std::to_string(skipped_ + printed + 1) +
            " once it has, or " + resume + " if it does not";
  } else if (cut.may_have_printed) {
    // The printer took the row's print command but for its last byte: it
    // may have printed the row or not, and either way is said.
    const std::uint64_t first = skipped_ + printed + 1;
    const std::uint64_t last = first + cut.labels - 1;
    const std::string named = cut.labels == 1 ? next
                                              : unit_ + "s " + std::to_string(first) + " to " + std::to_string(last);
    line += "; " + named + " may have printed (the printer took " + (cut.labels == 1 ? "its" : "their") +
            " print command): resume with --skip " + std::to_string(last) + " if " +
            (cut.labels == 1 ? "it" : "they") + " did, or " + resume + " if not";
  } else if (cut.left == Left::kInside) {
    line += "; " + next + " was cut: line the stock up (stripewright test-pattern), then resume with " + resume;
  } else if ((printed > 0 || skipped_ > 0) && printed < to_print) {
    // A run that printed nothing of a list it began at its start is run
    // again as it was; one that skipped labels goes on from where it began.
    line += "; resume with " + resume;
  }
  if (!job.empty()) line += "; " + std::string(job);
  if (!advice.empty()) line += "; " + std::string(advice);
  Say(line + "\n");
}

}  // namespace sw
