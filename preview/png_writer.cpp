/*
 * Writes an 8-bit grey PNG in bands, so the whole image need not be in memory. Open writes the
 * header, WriteRows appends rows from the top down, and Close ends the image and the file, in that
 * order. A libpng failure jumps back into the guarded step, which returns false, and Fail then
 * keeps the message and releases encoder and file. After that, WriteRows and Close return false
 * until the next Open.
 */
#include "preview/png_writer.h"

#include <cerrno>
#include <cstring>

namespace sw::preview {
namespace {

constexpr std::size_t kMessageSize = 200;

// libpng reports a failure by jumping back to the last setjmp. Each guarded
// step below is a plain function that holds nothing needing destruction, so
// the jump skips no destructor.
void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<char*>(png_get_error_ptr(png));
  // The message is cut to fit the writer's buffer. This handler must not return to libpng, hence
  // the jump.
  std::snprintf(sink, kMessageSize, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool GuardedHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32 width, png_uint_32 height,
                   png_uint_32 pixels_per_metre) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, pixels_per_metre, pixels_per_metre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  return true;
}

bool GuardedRows(png_structp png, const std::uint8_t* rows, int count, std::size_t stride) {
  // Each step sets its own jump target, because the frame of an earlier step is gone once it has
  // returned.
  if (setjmp(png_jmpbuf(png))) return false;
  for (int row = 0; row < count; ++row) png_write_row(png, rows + static_cast<std::size_t>(row) * stride);
  return true;
}

bool GuardedEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

}  // namespace

GreyPngWriter::~GreyPngWriter() { Release(); }

void GreyPngWriter::Release() {
  // The encoder goes before the file it writes to. Cleared pointers make a second call harmless,
  // as when the destructor follows Fail.
  if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  info_ = nullptr;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

bool GreyPngWriter::Open(const std::string& path, int width, int height, int dpi) {
  Release();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error_ = std::strerror(errno);
    return false;
  }
  // libpng keeps the address of this buffer, so it must not be resized while the encoder lives.
  // The zeros mean no message yet.
  message_.assign(kMessageSize, '\0');
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, message_.data(), OnPngError, OnPngWarning);
  if (png_ != nullptr) info_ = png_create_info_struct(png_);
  if (png_ == nullptr || info_ == nullptr) {
    error_ = "out of memory for the PNG encoder";
    Release();
    return false;
  }
  // PNG stores pixels per metre; 300 dpi gives 11811.02, rounded to 11811.
  const auto pixels_per_metre = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
  if (!GuardedHeader(png_, info_, file_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     pixels_per_metre)) {
    return Fail();
  }
  return true;
}

bool GreyPngWriter::WriteRows(const GreyImage& band) {
  if (png_ == nullptr) return false;
  // The band's width serves as the row stride and must equal the width given to Open.
  if (!GuardedRows(png_, band.pixels.data(), band.height, static_cast<std::size_t>(band.width)))
    return Fail();
  return true;
}

bool GreyPngWriter::Close() {
  if (png_ == nullptr) return false;
  if (!GuardedEnd(png_, info_)) return Fail();
  png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  info_ = nullptr;
  // Buffered bytes may fail to reach the disk only now. The flush's errno is saved because fclose
  // can overwrite it.
  const bool flushed = std::fflush(file_) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed) {
    error_ = std::strerror(flushed ? errno : flush_errno);
    return false;
  }
  return true;
}

bool GreyPngWriter::Fail() {
  // Going through c_str drops the zeros that fill the rest of the buffer.
  error_ = message_.c_str();
  if (error_.empty()) error_ = "PNG encoder failed";
  Release();
  return false;
}

}  // namespace sw::preview
