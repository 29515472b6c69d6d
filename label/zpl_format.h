#pragma once
// ZPL II for thermal label printers: one format (^XA ... ^XZ) per row of
// labels, each symbol drawn with the printer's own command for it (bars as
// boxes for a symbology it has none for), so the bars come out in whole
// dots of the print head whatever its resolution.
// Every part of a label stands where the label's drawing (and so the
// dot-matrix label) has it: the name on the top line, the bars 32/216 inch
// below the label's top, the readable line with its stars at 136/216 inch.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/label_drawing.h"
#include "label/label_setup.h"
#include "label/label_stock.h"
#include "label/qr_label_layout.h"
#include "label/zpl_media.h"

namespace sw {

// The Code 39 module a head draws: the narrow element and the wide one in
// whole dots, and the ratio that asks the printer for exactly that wide
// element (it rounds narrow × ratio down to whole dots).
struct ZplModule {
  int narrow_dots = 0;
  int wide_dots = 0;
  // As ^BY takes it, in tenths: 30 is 3.0.
  int ratio_tenths = 0;
};

// The narrowest module no narrower than 0.19 mm (7.5 mil) at `dpi`, with a
// wide element of 2.5 to 3.0 times it in whole dots (3.0 where the head's
// dots allow it).
ZplModule ChooseZplModule(int dpi);

// A whole number of dots from a length, to the nearest dot.
std::int64_t DotsFrom(std::int64_t nanometres, int dpi);

// The longest text, in the symbology's symbol characters between start and
// stop, whose bars fit one label of the setup's stock at `dpi` with the
// symbology's quiet zone on either side, at the head's narrowest module.
std::size_t LongestZplText(const LabelSetup& setup, int dpi);

// The format of one row: labels[j] goes to column j (a row may hold fewer
// labels than the stock has across), each part where the drawing places it
// (the name centred across the label, the bars from their left edge unless
// they would then reach the label's right edge, when they are centred, the
// readable line centred under them). `row` is the row's number in the job,
// from 0, so that on continuous media the lengths of the rows add up to
// k × pitch without drifting.
std::string ZplRowFormat(int dpi, const LabelStock& stock, std::int64_t row, const std::vector<LabelDrawing>& labels);

// The grid of a QR label at `dpi`: every place in dots, the module ^BQ's
// magnification, text 1/8 inch tall as on the Code 39 label.
QrLabelGrid ZplQrGrid(int dpi);

// How far down a label's drawing reaches, in dots: its readable line's
// foot.
std::int64_t ZplLabelDots(int dpi);

// Sent once before a job's first label: the media settings the profile
// gives, in a format that prints nothing, and the darkness (an absolute
// setting; ^MD would be relative to what the printer has stored). Empty
// when the profile gives none. Nothing is stored on the printer.
std::string ZplJobStart(const ZplMedia& media);

// A test pattern row: every label of the row framed and crossed, so that a
// user sees where the printer puts each one.
std::string ZplTestPatternFormat(int dpi, const LabelStock& stock, std::int64_t row);

// What leaves a printer given up inside a format clean without printing the
// part it has: ~JX cancels the format being received and nothing else.
inline constexpr std::string_view kZplCancelPartialFormat = "~JX";

// The second letter that makes a command name cut after its prefix and
// first letter (`begun`, "^X") one that changes nothing the next job does
// not set again; "S" for a first letter the program never sends.
std::string_view ZplHarmlessSecondLetter(std::string_view begun);

// What every job starts with, whatever an earlier job or run left the
// printer inside: "FS" ends a lone ^ cut off as
// a harmless ^FS (and is nothing between commands), and ~JX then drops a
// format left open, printing nothing of it. It is sent always rather than
// only when the printer's status says a format is half received, because
// a capture file, a pipe or a spooler queue cannot be asked.
inline constexpr std::string_view kZplClearCut = "FS~JX";

// A field's data as ^FH and ^FB read it: every character but the printable
// ASCII ones and the three ZPL takes as its own (^ ~ _) written as _ and
// two hex digits, so that no text starts a command; and every backslash
// doubled, which ^FB reads as one (it reads \& as a line break).
std::string ZplFieldText(std::string_view text);

}  // namespace sw
