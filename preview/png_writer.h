#pragma once
// Writes an 8-bit grey PNG a band of rows at a time, so that a long strip of
// paper never has to be held whole in memory.

#include <cstdio>
#include <string>

#include <png.h>

#include "preview/paper_renderer.h"

namespace sw::preview {

class GreyPngWriter {
 public:
  GreyPngWriter() = default;
  GreyPngWriter(const GreyPngWriter&) = delete;
  GreyPngWriter& operator=(const GreyPngWriter&) = delete;
  ~GreyPngWriter();

  // Creates the file and writes the header; dpi goes into the image's
  // physical size.
  bool Open(const std::string& path, int width, int height, int dpi);
  // Appends the rows of a band as wide as the image.
  bool WriteRows(const GreyImage& band);
  // Writes the end of the image and closes the file.
  bool Close();

  const std::string& error() const { return error_; }

 private:
  void Release();
  bool Fail();  // takes the encoder's message and gives everything up

  std::FILE* file_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::string message_;  // libpng writes its error text here
  std::string error_;
};

}  // namespace sw::preview
