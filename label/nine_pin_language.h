#pragma once
// An Epson-compatible 9-pin printer: paper motion in 1/216 inch, the bars
// in 8-dot graphics at 120 columns per inch (ESC "L").

#include "label/dot_matrix_language.h"

namespace sw {

class NinePinLanguage : public DotMatrixLanguage {
 public:
  NinePinLanguage();

 protected:
  int ColumnsPerInch() const override;
  std::string BarCells(const DrawnBars& bars) const override;
  int AddPasses(PrinterWrites& writes, const std::string& pass, const DrawnBars& bars, int y) const override;
  MatrixDots MatrixHead() const override;
  std::string MatrixGraphics(std::size_t columns) const override;
  int MatrixColumnUnits() const override;
  int DotRowSteps() const override;
  int TextSteps() const override;
};

}  // namespace sw
