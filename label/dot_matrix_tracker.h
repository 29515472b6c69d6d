#pragma once
// Where an Epson-compatible dot-matrix printer stands in the ESC/P stream
// it has been given: between commands, or inside one (its parameters, or
// the graphics columns it still expects); and, once the label grid is
// known, where the paper stands on it. When the user gives a printer up in
// the middle of a label, this says what to send to finish the cut command
// harmlessly and to feed to the next label's top, so that the next job
// starts on a printer in a known state, on the label grid, instead of
// having its first bytes taken as graphics or its labels straddling two
// pieces of stock.

#include <cstddef>
#include <cstdint>
#include <string>

#include "channel/command_tracker.h"
#include "label/label_grid.h"

namespace sw {

class DotMatrixTracker : public CommandTracker {
 public:
  // Without a grid (one that is not Known), a give-up only finishes the
  // command it cut; with one, the paper is taken to stand on its first
  // label's top now.
  explicit DotMatrixTracker(const LabelGrid& grid = {}) : grid_(grid) {}

  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<DotMatrixTracker>(*this); }
  void Take(std::uint8_t byte) override;
  // What finishes the unfinished command: its missing parameters as 0 (no
  // feed, no columns), the graphics columns still owed as blank (0)
  // columns; ESC "H" and ESC "U" 0 where a darker label left double-strike
  // or one-way printing on. Without a grid, a line end follows when there was a command
  // to finish, and between commands nothing is owed. With a grid, a line
  // end follows when the line holds anything not yet printed, and then
  // ESC "J" feeds to the next label's top; nothing is owed on a label's
  // top.
  std::string Completion() const override;
  // Zero bytes as many as the longest graphics command taken has, its
  // parameters included (each finishes whatever of a command is open and
  // is nothing between commands), a carriage return, then the feed to the
  // next label's top from where the paper stands as followed.
  std::string UnsureCompletion() const override;

  // True while a command is unfinished.
  bool InCommand() const { return state_ != State::kText; }

 private:
  enum class State { kText, kEscape, kParameters, kGraphics };

  // The paper fed so far, in the grid's units.
  std::int64_t Fed() const;
  // Sends `more`: appends it to `bytes` and takes it.
  void Send(std::string& bytes, std::string_view more);
  // Sends the ESC "J" feeds from where the paper
  // stands to the next label's top.
  void FeedToNextTop(std::string& bytes);

  State state_ = State::kText;
  char command_ = 0;
  // The parameters read so far and how many the command has.
  std::uint8_t parameters_[3] = {};
  std::size_t have_ = 0;
  std::size_t want_ = 0;
  // Graphics bytes still to come.
  std::size_t owed_ = 0;
  // The longest command taken with graphics, its parameters included.
  std::size_t longest_command_ = 0;

  // Paper motion: ESC "J" n and line feeds at the spacing of ESC "3" n count
  // in the printer's units; line feeds at the printer's own 1/6 inch (at
  // power-on and after ESC "2") in sixths of an inch.
  std::int64_t fed_units_ = 0;
  std::int64_t fed_sixths_ = 0;
  int spacing_units_ = kSixthOfAnInch;
  static constexpr int kSixthOfAnInch = -1;
  // ESC "U" 1 and ESC "G" in force: set back by a completion.
  bool one_way_ = false;
  bool double_strike_ = false;
  // Characters or graphics on the line since the carriage last returned.
  bool line_open_ = false;
  LabelGrid grid_;
};

}  // namespace sw
