#pragma once
// An Epson-compatible 24-pin printer: paper motion in 1/180 inch, the bars
// in 24-dot graphics at 360 columns per inch (ESC "*" 40).

#include "label/dot_matrix_language.h"

namespace sw {

class TwentyFourPinLanguage : public DotMatrixLanguage {
 public:
  TwentyFourPinLanguage();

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
