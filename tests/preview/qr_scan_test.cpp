// QR labels proved as a scanner reads them: each printer kind's stream is
// read back by the preview, drawn as the ribbon or the head marks it and
// decoded with zxing-cpp, at every error-correction level.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "label/dot_matrix_language.h"
#include "label/printer_language.h"
#include "label/zpl_format.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"

namespace sw::preview {
namespace {

constexpr int kDpi = 300;
constexpr std::int64_t kInch = kNanometresPerInch;

// The QR codes an image holds, as texts.
std::vector<std::string> DecodeQr(const GreyImage& image) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  std::vector<std::string> texts;
  for (const ZXing::Result& result :
       ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode))) {
    if (result.isValid()) texts.push_back(result.text());
  }
  return texts;
}

LabelStock Stock(std::int64_t width_nm, std::int64_t pitch_nm) {
  LabelStock stock;
  stock.width_nm = width_nm;
  stock.pitch_nm = pitch_nm;
  return stock;
}

TEST(QrScan, DotMatrixPassesScanAtEveryLevel) {
  const LabelStock stock = Stock(7 * kInch / 2, 3 * kInch);
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    const auto& language = static_cast<const DotMatrixLanguage&>(LanguageFor(kind));
    for (const QrLevel level : {QrLevel::kL, QrLevel::kM, QrLevel::kQ, QrLevel::kH}) {
      for (const std::string text : {"A1", "https://stock.example/bin/0042?rev=7"}) {
        SCOPED_TRACE(std::string(NameOf(kind)) + " " + QrLevelLetter(level) + " " + text);
        const std::optional<QrMatrix> matrix = EncodeQr(text, level);
        ASSERT_TRUE(matrix);
        std::string stream;
        for (const std::string& write : language.MatrixRow(stock, 0, {{{"BIN", 0, 0}, *matrix, text}})) stream += write;
        const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
        const PinKind pins = kind == PrinterKind::kNinePin ? PinKind::kNine : PinKind::kTwentyFour;
        const ParseResult parsed = ParsePrinterStream(bytes, pins);
        ASSERT_FALSE(parsed.error) << parsed.error->offset << ": " << parsed.error->message;
        const int steps = language.PaperStepsPerInch();
        EXPECT_EQ(DecodeQr(RenderBand(parsed.paper, kDpi, 0, 3 * steps, stock)), std::vector<std::string>{text});
      }
    }
  }
}

TEST(QrScan, ZplLabelsScanAtEveryResolutionAndLevel) {
  const LabelStock stock = Stock(7 * kInch / 2, 3 * kInch / 2);
  for (const int dpi : {203, 300, 600}) {
    for (const QrLevel level : {QrLevel::kL, QrLevel::kM, QrLevel::kQ, QrLevel::kH}) {
      for (const std::string text : {"A1", "https://stock.example/bin/0042?rev=7", "a^b~c_d"}) {
        SCOPED_TRACE(std::to_string(dpi) + " " + QrLevelLetter(level) + " " + text);
        std::string format = "^XA^PW" + std::to_string(DotsFrom(stock.width_nm, dpi)) + "^LL" +
                             std::to_string(DotsFrom(stock.pitch_nm, dpi)) + "^LH0,0";
        AddZplQrLabel(format, dpi, stock, 0, "BIN", *EncodeQr(text, level), level, text, text);
        format += "^XZ";
        const ZplReading reading = ReadZpl(format);
        ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
        ASSERT_EQ(reading.labels.size(), 1u);
        ASSERT_EQ(reading.labels[0].qr_codes.size(), 1u);
        EXPECT_EQ(reading.labels[0].qr_codes[0].level, QrLevelLetter(level));
        EXPECT_EQ(DecodeQr(RenderZplLabel(reading.labels[0])), std::vector<std::string>{text});
      }
    }
  }
}

}  // namespace
}  // namespace sw::preview
