#pragma once
// A one-line progress bar for a terminal: redrawn in place with a carriage
// return whenever the whole percentage changes, and wiped when done.

#include <ostream>

namespace sw::preview {

class ProgressBar {
 public:
  // Draws nothing at all unless enabled (standard error is a terminal and
  // the job is long enough to be worth watching).
  ProgressBar(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar() { Finish(); }

  void Update(int done, int total);
  // Wipes the bar, leaving the cursor at the start of an empty line.
  void Finish();

 private:
  std::ostream& out_;
  bool enabled_;
  bool shown_ = false;
  int percent_ = -1;
};

}  // namespace sw::preview
