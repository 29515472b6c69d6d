#pragma once
// Draws a ZPL label row as the thermal printer burns it: one pixel per dot
// of the head, bars exactly as the printer builds them from its barcode
// command, text in the system's sans-serif font.

#include <string>

#include "preview/paper_renderer.h"
#include "preview/zpl_reader.h"

namespace sw::preview {

// The row's printable width (^PW) by its length (^LL), in dots.
GreyImage RenderZplLabel(const ZplDrawing& drawing);

// Every label row one below the other as one grey PNG at the head's
// resolution, as wide as the widest row. On failure, error says why.
bool WriteZplPng(const ZplReading& reading, const std::string& path, int dpi, std::string& error);
// One PDF page per label row, the size of the row.
bool WriteZplPdf(const ZplReading& reading, const std::string& path, int dpi, std::string& error);

}  // namespace sw::preview
