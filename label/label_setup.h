#pragma once
// Everything a job's labels are laid out by besides their name and text:
// the printer's kind, the label stock, the symbology with its options (the
// Code 39 variant), for a thermal printer its media settings and for a
// dot-matrix one its print density. Chosen once
// for a run (from the environment, a profile or the command line) and
// handed to every job.

#include "label/code39_options.h"
#include "label/label_stock.h"
#include "label/print_density.h"
#include "label/printer_kind.h"
#include "label/qr_code.h"
#include "label/symbology.h"
#include "label/zpl_media.h"

namespace sw {

struct LabelSetup {
  PrinterKind kind = PrinterKind::kNinePin;
  LabelStock stock;
  Code39Options code39;
  // A thermal printer's media settings, sent at the start of every job.
  ZplMedia zpl_media;
  // Never null: a row of the symbology table. Its options are the fields
  // above that only it reads (code39, qr_level).
  const Symbology* symbology = &DefaultSymbology();
  // How much of a QR code may be lost and still read back.
  QrLevel qr_level = kDefaultQrLevel;
  // A dot-matrix printer's strike: double for a worn ribbon.
  PrintDensity print_density = PrintDensity::kNormal;

  bool operator==(const LabelSetup&) const = default;
};

}  // namespace sw
