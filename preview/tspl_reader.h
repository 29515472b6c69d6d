#pragma once
// Reads a TSPL stream of the program's own as the printer would and gives
// every label row it prints (each PRINT) as a drawing of the thermal
// renderer (zpl_renderer.h draws both languages: text, Code 39 and Code
// 128 bars, QR codes and boxes in whole dots). Only what the program sends
// is read: SIZE, GAP, BLINE, DIRECTION, DENSITY, SPEED, CLS, TEXT, BLOCK,
// BAR, BOX, BARCODE "39S" and "128M", QRCODE and PRINT 1,1, every line
// ending in CR LF and strings in double quotes with \["] for a quote.
// Anything else is refused with the byte offset of its line; a row is
// bounded as a ZPL row is (a side at most 22 in, the row 100 square in).

#include <string_view>

#include "preview/zpl_reader.h"

namespace sw::preview {

ZplReading ReadTspl(std::string_view stream, int dpi);

}  // namespace sw::preview
