/*
 * Turns rows of labels and of the test pattern into the byte strings a dot-matrix printer takes,
 * without sending them. Row starts with the paper at the row's top edge, feeds the top offset,
 * then prints names, symbol passes and readable text across all labels at once, keeping the
 * paper's position in y; rows of 2-D symbols go through MatrixRow. The advance to the next row is
 * a separate call that has to follow, and it assumes the height the row reached, so the two must
 * agree. The object holds nothing but the steps in an inch and a bar label's height; callers give
 * the row's index, and its edges are worked out from that.
 */
#include "label/dot_matrix_language.h"

#include <algorithm>
#include <cassert>

#include "label/dot_matrix_tracker.h"
#include "label/printer_commands.h"
#include "label/stock_placement.h"

namespace sw {
namespace {

// A label is laid out at ESC "3" 2: a line end moves the paper 2 steps.
constexpr int kLabelSpacing = 2;
// The test pattern: a space and up to 32 asterisks on each of up to five
// rows at the printer's own 1/6-inch spacing.
constexpr int kPatternRows = 5;
constexpr int kPatternStars = 32;
// ESC "$" places the head in 1/60 inch from the left margin.
constexpr int kAbsoluteStep = kDrawingUnitsPerInch / 60;
// ESC "J" feeds at most 255 steps at once.
constexpr std::int64_t kLongestFeed = 255;

// The line ends from `y` steps to the nearest place they reach to `target`
// drawing units (halves downwards), none when it is above.
std::int64_t LineEndsTo(int y, int target, int units_per_step) {
  // With 5 units to a step a line end covers 10 units: a rest of 15 is exactly halfway and gives 1
  // line end, a rest of 16 gives 2.
  const int rest = target - y * units_per_step;
  const int line = kLabelSpacing * units_per_step;
  return rest <= 0 ? 0 : (2 * rest + line - 1) / (2 * line);
}

}  // namespace

DotMatrixLanguage::DotMatrixLanguage(int steps_per_inch, int label_steps)
    : steps_per_inch_(steps_per_inch), label_steps_(label_steps) {}

std::string DotMatrixLanguage::Line(std::string bytes) {
  bytes += kLineEnd;
  return bytes;
}

// Only the first part can be placed with spaces, since those count from the left margin; later
// parts need the absolute command, which doesn't depend on how wide the parts before them came
// out. An empty later part adds no bytes.
std::string DotMatrixLanguage::PlaceAcross(const std::vector<Placed>& parts) {
  std::string line;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Placed& part = parts[i];
    // A line's first part is placed with spaces when it starts on a
    // character position, as on one-across stock it always does.
    if (i == 0 && part.x % kCharacterWidth == 0) {
      line.append(static_cast<std::size_t>(part.x / kCharacterWidth), ' ');
    } else if (!part.bytes.empty()) {
      // ESC "$" can't express anything finer than its own step, so a place off that grid would be
      // cut down by the division. ColumnLefts gives multiples of the step; the offsets added to
      // them must keep to it too.
      assert(part.x % kAbsoluteStep == 0);
      const int position = part.x / kAbsoluteStep;
      line += kAbsolutePosition;
      // Low byte first: position 300 goes out as 44, then 1.
      line += static_cast<char>(position & 0xFF);
      line += static_cast<char>(position >> 8);
    }
    line += part.bytes;
  }
  return line;
}

// The pass carries its own placing bytes, so after the carriage return the second strike finds the
// same columns again.
std::string DotMatrixLanguage::Struck(const std::string& pass, PrintDensity density) {
  if (density == PrintDensity::kNormal) return pass;
  return pass + '\r' + pass;
}

std::string DotMatrixLanguage::TextLine(const std::string& text, PrintDensity density) {
  if (density == PrintDensity::kNormal) return text;
  return std::string(kDoubleStrikeOn) + text + std::string(kDoubleStrikeOff);
}

// The switch on and the switch off bracket the passes as writes of their own, which is why callers
// collect the passes in a separate list before adding them here.
void DotMatrixLanguage::AddSymbolPasses(PrinterWrites& writes, PrinterWrites passes, PrintDensity density) {
  const bool one_way = density == PrintDensity::kDouble;
  if (one_way) writes.emplace_back(kUnidirectionalOn);
  for (std::string& pass : passes) writes.push_back(std::move(pass));
  if (one_way) writes.emplace_back(kUnidirectionalOff);
}

std::vector<int> DotMatrixLanguage::ColumnLefts(const LabelStock& stock, std::size_t count) {
  std::vector<int> lefts;
  for (std::size_t column = 0; column < count; ++column) {
    const std::int64_t left = ColumnLeftNm(stock, static_cast<int>(column));
    // Rounds to the 1/60-inch grid first and scales to drawing units after, so that every left
    // edge is a place ESC "$" can reach.
    lefts.push_back(static_cast<int>(NearestSteps(left, 60)) * kAbsoluteStep);
  }
  return lefts;
}

void DotMatrixLanguage::AddFeed(PrinterWrites& writes, std::int64_t steps) {
  if (steps <= 0) return;
  std::string feed;
  // A feed of 600 steps becomes runs of 255, 255 and 90, all in one write.
  for (; steps > 0; steps -= kLongestFeed) {
    feed += kFeed;
    feed += static_cast<char>(std::min(steps, kLongestFeed));
  }
  writes.push_back(std::move(feed));
}

// Each line end is its own write, unlike AddFeed's single one. How far it moves the paper depends
// on the spacing in force, which the caller must have set.
void DotMatrixLanguage::AddLineEnds(PrinterWrites& writes, std::int64_t count) {
  for (; count > 0; --count) writes.push_back(Line({}));
}

DotMatrixLanguage::RowSteps DotMatrixLanguage::StepsOfRow(const LabelStock& stock, std::int64_t index) const {
  // Each edge is converted from the whole distance to it, so rounding doesn't add up from row to
  // row. The next edge of row n is the same product as the top of row n + 1, so the rows meet
  // without gap or overlap.
  return {NearestSteps(index * stock.pitch_nm, steps_per_inch_),
          NearestSteps(index * stock.pitch_nm + stock.top_nm, steps_per_inch_),
          NearestSteps((index + 1) * stock.pitch_nm, steps_per_inch_)};
}

PrinterWrites DotMatrixLanguage::Row(const LabelSetup& setup, const LabelRow& row) const {
  assert(!row.labels.empty());
  const LabelStock& stock = setup.stock;
  const PrintDensity density = setup.print_density;
  if (row.labels.front().bars.symbol.IsMatrix()) return MatrixRow(stock, row, density);
  const auto [top, start, next] = StepsOfRow(stock, row.index);
  const std::vector<int> lefts = ColumnLefts(stock, row.labels.size());
  // The first label's bars and readable line set the heights for the whole row, because one pass
  // or text line prints every label across.
  const DrawnBars& bars = row.labels.front().bars;

  PrinterWrites writes;
  writes.reserve(40);
  AddFeed(writes, start - top);
  std::vector<Placed> names;
  std::vector<Placed> cells;
  std::vector<Placed> readables;
  for (std::size_t i = 0; i < row.labels.size(); ++i) {
    const LabelDrawing& label = row.labels[i];
    names.push_back({lefts[i] + label.name.x, label.name.text});
    cells.push_back({lefts[i] + label.bars.x, BarCells(label.bars)});
    readables.push_back({lefts[i] + label.readable.x, label.readable.text});
  }

  // The name line sets the label's spacing; line ends then take the paper
  // to the bars.
  writes.push_back(Line(std::string(kLabelLineSpacing) + TextLine(PlaceAcross(names), density)));
  // The name line's own line end has already moved the paper 2 steps.
  int y = kLabelSpacing;
  const std::int64_t to_bars = LineEndsTo(y, bars.y, UnitsPerStep());
  AddLineEnds(writes, to_bars);
  y += static_cast<int>(to_bars) * kLabelSpacing;
  PrinterWrites passes;
  // BarCells gives the same graphics for every pass, so the line is built and struck once and
  // AddPasses repeats it down the height of the bars.
  y += AddPasses(passes, Struck(PlaceAcross(cells), density), bars, y);
  AddSymbolPasses(writes, std::move(passes), density);

  // The spacing set again on the first line end to the readable line.
  const std::int64_t to_readable = LineEndsTo(y, row.labels.front().readable.y, UnitsPerStep());
  // The spacing is restored by a line end that is written whatever the distance, so at least one
  // must be due or y would fall behind the paper.
  assert(to_readable >= 1);
  writes.push_back(Line(std::string(kLabelLineSpacing)));
  AddLineEnds(writes, to_readable - 1);
  y += static_cast<int>(to_readable) * kLabelSpacing;
  writes.push_back(Line(TextLine(PlaceAcross(readables), density)));
  y += kLabelSpacing;
  // RowAdvance and RowReach take label_steps_ as the height of a row of bars, so a layout that
  // ends elsewhere would shift the next row.
  assert(y == label_steps_);
  return writes;
}

std::optional<QrLabelGrid> DotMatrixLanguage::QrGrid() const {
  const MatrixDots head = MatrixHead();
  return QrLabelGrid{.across_per_inch = kDrawingUnitsPerInch,
          .down_per_inch = steps_per_inch_,
          .module_across = head.columns * MatrixColumnUnits(),
          .module_down = head.dot_rows * DotRowSteps(),
          .place_across = kAbsoluteStep,
          .text_height = TextSteps(),
          .character_width = kCharacterWidth};
}

std::vector<QrLabelPlaces> DotMatrixLanguage::MatrixPlaces(const LabelStock& stock, const LabelRow& row) const {
  // The tallest symbol has to be known before any label is placed, as every placement takes it.
  // The result keeps the order of the labels, and MatrixRow indexes it by label.
  int tallest = 0;
  for (const LabelDrawing& label : row.labels) tallest = std::max(tallest, label.bars.symbol.matrix.rows);
  std::vector<QrLabelPlaces> places;
  for (const LabelDrawing& label : row.labels) {
    const std::optional<QrLabelPlaces> placed =
        PlaceQrLabel(*QrGrid(), stock, label.bars.symbol.matrix.rows, tallest, label.readable.text.size());
    assert(placed);
    places.push_back(placed.value_or(QrLabelPlaces{}));
  }
  return places;
}

int DotMatrixLanguage::MatrixRowPasses(const LabelRow& row) const {
  int passes = 0;
  for (const LabelDrawing& label : row.labels) {
    passes = std::max(passes, MatrixPasses(label.bars.symbol.matrix, MatrixHead()));
  }
  return passes;
}

int DotMatrixLanguage::RowReach(const LabelStock& stock, const LabelRow& row) const {
  if (row.labels.empty() || !row.labels.front().bars.symbol.IsMatrix()) return label_steps_;
  const std::vector<QrLabelPlaces> places = MatrixPlaces(stock, row);
  for (const QrLabelPlaces& place : places) {
    if (place.readable) return place.readable_y + kLabelSpacing;
  }
  // With no readable line the row ends under its last pass: a symbol at step 20 drawn in 3 passes
  // of 8 pins, 3 steps apart, reaches 20 + 72 = 92.
  return places.front().symbol_y + MatrixRowPasses(row) * MatrixHead().pins * DotRowSteps();
}

PrinterWrites DotMatrixLanguage::MatrixRow(const LabelStock& stock, const LabelRow& row,
                                           PrintDensity density) const {
  const auto [top, start, next] = StepsOfRow(stock, row.index);
  const std::vector<int> lefts = ColumnLefts(stock, row.labels.size());
  const std::vector<QrLabelPlaces> places = MatrixPlaces(stock, row);
  const MatrixDots head = MatrixHead();
  const int pass_steps = head.pins * DotRowSteps();

  PrinterWrites writes;
  AddFeed(writes, start - top);
  std::vector<Placed> names;
  for (std::size_t i = 0; i < row.labels.size(); ++i) {
    names.push_back({lefts[i] + row.labels[i].name.x, row.labels[i].name.text});
  }
  writes.push_back(Line(std::string(kLabelLineSpacing) + TextLine(PlaceAcross(names), density)));
  int y = kLabelSpacing;

  // ESC "J" to the symbols' top; then every pass moves the paper its pins'
  // height, ESC "J" and the line end together (a pass struck twice goes
  // back to the left margin between its strikes).
  const int symbol_y = places.front().symbol_y;
  // One feed serves all labels, so they must share the first label's symbol_y.
  AddFeed(writes, symbol_y - y);
  y = symbol_y;
  // The line end supplies the last 2 steps of a pass and a restrike its own share. For a pass of
  // 24 steps with a restrike of 1, the feed here is 21: 1 + 21 + 2 = 24.
  const std::string feed =
      std::string(kFeed) + static_cast<char>(pass_steps - head.restrike_steps - kLabelSpacing);
  const int passes = MatrixRowPasses(row);
  PrinterWrites pass_writes;
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<Placed> cells;
    for (std::size_t i = 0; i < row.labels.size(); ++i) {
      const SymbolMatrix& matrix = row.labels[i].bars.symbol.matrix;
      // A shorter symbol is finished before the tallest one; its neighbours still land right, as
      // each cell is placed from the left margin.
      if (pass >= MatrixPasses(matrix, head)) continue;
      const std::string columns = MatrixPassColumns(matrix, head, pass);
      // The graphics command counts columns, not bytes: at three bytes a column, 300 bytes are 100
      // columns.
      const std::size_t count = columns.size() / static_cast<std::size_t>(head.BytesPerColumn());
      cells.push_back({lefts[i] + places[i].symbol_x, MatrixGraphics(count) + columns});
    }
    const std::string placed = Struck(PlaceAcross(cells), density);
    // The same pass is printed first at its own height, then again restrike_steps lower by the
    // line below.
    if (head.restrike_steps > 0) {
      pass_writes.push_back(placed + '\r' + std::string(kFeed) + static_cast<char>(head.restrike_steps));
    }
    pass_writes.push_back(Line(placed + feed));
    y += pass_steps;
  }
  AddSymbolPasses(writes, std::move(pass_writes), density);

  std::vector<Placed> readables;
  int readable_y = 0;
  for (std::size_t i = 0; i < row.labels.size(); ++i) {
    if (!places[i].readable) continue;
    readables.push_back({lefts[i] + places[i].symbol_x, row.labels[i].readable.text});
    // The last label with readable text sets the height here, while RowReach takes the first, so
    // all of them must share one readable_y.
    readable_y = places[i].readable_y;
  }
  if (!readables.empty()) {
    AddFeed(writes, readable_y - y);
    writes.push_back(Line(TextLine(PlaceAcross(readables), density)));
    y = readable_y + kLabelSpacing;
  }
  assert(y == RowReach(stock, row));
  return writes;
}

PrinterWrites DotMatrixLanguage::RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const {
  return AdvanceFrom(stock, index, job, label_steps_);
}

PrinterWrites DotMatrixLanguage::AdvanceAfter(const LabelStock& stock, const LabelRow& row, LabelJobKind job) const {
  return AdvanceFrom(stock, row.index, job, RowReach(stock, row));
}

// Line ends as far as one-inch stock has them after its label, ESC "J" for
// what a longer pitch adds (or an odd step).
PrinterWrites DotMatrixLanguage::AdvanceFrom(const LabelStock& stock, std::int64_t index, LabelJobKind job,
                                             int row_steps) const {
  const auto [top, start, next] = StepsOfRow(stock, index);
  // At 216 steps an inch, a row that reached 150 on a 1.5-inch pitch with no top offset has 174
  // steps to go: 66 by 33 line ends and 108 by ESC "J". A row taller than an inch leaves no line
  // ends, and the feed does it all.
  const int after_label = std::max(0, steps_per_inch_ - row_steps);
  PrinterWrites writes;
  writes.reserve(static_cast<std::size_t>(after_label / kLabelSpacing) + 2);
  if (job == LabelJobKind::kTyped) writes.emplace_back(kLabelLineSpacing);
  const std::int64_t advance = std::max<std::int64_t>(0, next - (start + row_steps));
  const std::int64_t line_ends = std::min<std::int64_t>(advance, after_label) / kLabelSpacing;
  AddFeed(writes, advance - line_ends * kLabelSpacing);
  AddLineEnds(writes, line_ends);
  return writes;
}

std::size_t DotMatrixLanguage::LongestText(const LabelSetup& setup) const {
  if (setup.symbology->IsMatrix()) return LongestMatrixText(setup);
  const Symbology& symbology = *setup.symbology;
  const std::size_t most = symbology.MaxLength(setup);
  // The seed stock keeps the 28 Code 39 characters its labels have always
  // carried; a stock named (a profile's or --stock) holds every symbol to
  // its label.
  const bool seed = setup.stock.across == 1 && setup.stock.width_nm == LabelStock{}.width_nm;
  if (seed && !symbology.DotMatrixHeldToLabelWidth()) return most;
  const int columns = ColumnsPerInch();
  const ModuleDots module = symbology.DotMatrixModule(columns);
  const std::int64_t label = setup.stock.width_nm * columns / kNanometresPerInch;
  auto fits = [&](std::size_t length) {
    // The margin is counted in characters, ten to the inch: 3 characters at 120 columns an inch
    // are 36 columns. It depends on the length, so each length is tried with its own margin.
    const auto margin = static_cast<std::int64_t>(LabelMargin(length).size()) * columns / 10;
    return margin + symbology.WidthDots(length, module) + std::int64_t{symbology.QuietModules()} * module.dots <= label;
  };
  // Stays 0 when not even one character fits.
  std::size_t longest = 0;
  while (longest < most && fits(longest + 1)) ++longest;
  return longest;
}

// Row leaves the 2-step spacing set, so this puts the 1/6-inch one back.
PrinterWrites DotMatrixLanguage::EndLabels() const { return {std::string(kSpacingOneSixth)}; }

// TestPatternRow counts on this spacing for its line ends and doesn't set it itself, so this has
// to be sent first.
PrinterWrites DotMatrixLanguage::StartTestPattern(const LabelSetup& setup) const {
  static_cast<void>(setup);
  return {std::string(kSpacingOneSixth)};
}

std::unique_ptr<CommandTracker> DotMatrixLanguage::Tracker(const LabelStock& stock) const {
  return std::make_unique<DotMatrixTracker>(LabelGrid{.units_per_inch = steps_per_inch_, .pitch_nm = stock.pitch_nm});
}

PrinterWrites DotMatrixLanguage::TestPatternRow(const LabelStock& stock, std::int64_t index) const {
  const auto [top, start, next] = StepsOfRow(stock, index);
  // At 216 steps an inch a line is 36 steps and a character 27. Five rows need 4 * 36 + 27 = 171
  // and fit a one-inch label; a half-inch one of 108 steps takes three, which need 99.
  const int line = steps_per_inch_ / 6;
  const int character_height = steps_per_inch_ / 8;

  PrinterWrites writes;
  AddFeed(writes, start - top);
  // As many rows as stand on the label, five on one-inch stock.
  int rows = kPatternRows;
  while (rows > 1 && (rows - 1) * line + character_height > next - start) --rows;
  // The mark fits the label: a space and the asterisks.
  const std::int64_t positions = stock.width_nm * 10 / kNanometresPerInch;
  // At ten positions an inch, a 2-inch label gets 19 asterisks; a 3.5-inch one would have room for
  // 34 and is held to 32. The narrowest still gets one.
  const std::string mark =
      " " + std::string(static_cast<std::size_t>(std::clamp<std::int64_t>(positions - 1, 1, kPatternStars)), '*');
  std::vector<Placed> marks;
  const auto across = static_cast<std::size_t>(std::max(1, stock.across));
  for (const int left : ColumnLefts(stock, across)) marks.push_back({left, mark});
  const std::string pattern_line = Line(PlaceAcross(marks));
  for (int r = 0; r < rows; ++r) writes.push_back(pattern_line);

  // Blank lines at 1/6 inch, ESC "J" for the rest.
  const std::int64_t rest = std::max<std::int64_t>(0, next - (start + rows * line));
  AddLineEnds(writes, rest / line);
  AddFeed(writes, rest % line);
  return writes;
}

}  // namespace sw
