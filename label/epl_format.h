#pragma once
// EPL2 for desktop thermal label printers: one label form per row of
// labels (N clears the image buffer, q and Q give the row's width and the
// stock's length, A draws text, B a barcode, LO a bar as a black box, P1
// prints it), every command on a line of its own. Each part stands where
// the ZPL format puts it, in whole dots of the head: the name centred on
// top, the bars 32/216 inch down, the readable line at 136/216 inch.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/label_drawing.h"
#include "label/label_stock.h"
#include "label/zpl_media.h"

namespace sw {

// Every EPL2 command ends with a line feed.
inline constexpr std::string_view kEplLineEnd = "\n";

// The resident font the labels' text is drawn in (font 4: 14 by 24 dots at
// 203 dpi, as near 1/8 inch as the fonts come) and its cell.
inline constexpr int kEplFont = 4;
inline constexpr int kEplFontWidth = 14;
inline constexpr int kEplFontHeight = 24;

// The gap between die-cut labels and the black mark's height the Q command
// is given: 3 mm, the usual stock's, in dots at 203 dpi.
inline constexpr int kEplGapDots = 24;

// The row's form: N, q, Q, each label's text and bars, P1.
std::string EplRowForm(int dpi, const LabelStock& stock, std::int64_t row, const std::vector<LabelDrawing>& labels,
                       const ZplMedia& media);

// A test pattern row: every label framed and crossed.
std::string EplTestPatternForm(int dpi, const LabelStock& stock, std::int64_t row, const ZplMedia& media);

// Once at a job's start: a line end that ends a command line an earlier
// run cut (an empty line is no command), then darkness (D) and speed (S)
// where the profile gives them.
std::string EplJobStart(const ZplMedia& media);

// The speed command's value for a speed in inches a second: the fastest of
// the printer's speeds (1.5, 2, 2.5 and 3.5 in a second) no faster than it;
// 0 when the printer has none that slow or the speed is past its fastest.
int EplSpeedCode(int inches_per_second);

// Text as a quoted A or B data string: a double quote as \" and a
// backslash as \\, the only two escapes EPL2 reads in data. A control
// character has no escape and would end the command line, so it is written
// as a space, as the readable line writes it.
std::string EplQuoted(std::string_view text);

}  // namespace sw
