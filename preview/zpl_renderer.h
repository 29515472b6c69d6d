#pragma once
// Draws a ZPL label row as the thermal printer burns it: one pixel per dot
// of the head, bars exactly as the printer builds them from its barcode
// command, text in the system's sans-serif font.

#include "preview/paper_renderer.h"
#include "preview/zpl_reader.h"

namespace sw::preview {

// The row's printable width (^PW) by its length (^LL), in dots.
GreyImage RenderZplLabel(const ZplDrawing& drawing);

}  // namespace sw::preview
