// TSPL labels proved as a printer and a scanner would take them: label
// jobs of each TSPL kind run on the scripted port, a small TSPL printer
// of the tests reads the stream back (tests/support/tspl_reader.h), and
// every label's symbol decodes with zxing-cpp to its text, on 2 x 1,
// 4 x 2 and 4 x 6 in stock. A quote or backslash in a name or text never
// ends a string; a label cut anywhere prints nothing and leaves the next
// one whole.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "jobs/job_output.h"
#include "jobs/label_job.h"
#include "label/code128_symbology.h"
#include "label/printer_language.h"
#include "label/qr_symbology.h"
#include "label/tspl_status.h"
#include "label/tspl_tracker.h"
#include "preview/tspl_reader.h"
#include "preview/zpl_renderer.h"
#include "program_fixture.h"
#include "tspl_reader.h"

namespace sw {
namespace {

constexpr std::int64_t kInch = kNanometresPerInch;
constexpr std::uint8_t kOffLine = 0x01 | 0x10;

struct Kind {
  PrinterKind kind;
  int dpi;
};
constexpr Kind kKinds[] = {{PrinterKind::kTspl203, 203}, {PrinterKind::kTspl300, 300}};

struct Stock {
  const char* name;
  std::int64_t width_nm;
  std::int64_t pitch_nm;
};
constexpr Stock kStocks[] = {{"2 x 1 in", 2 * kInch, kInch}, {"4 x 2 in", 4 * kInch, 2 * kInch},
                             {"4 x 6 in", 4 * kInch, 6 * kInch}};

std::vector<std::string> Decoded(const std::uint8_t* grey, int width, int height, ZXing::BarcodeFormat format) {
  const ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum);
  std::vector<std::string> texts;
  if (format != ZXing::BarcodeFormat::QRCode) {
    // One symbol a label: the reader's single answer.
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format));
    if (result.isValid()) texts.push_back(result.text());
    return texts;
  }
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(format))) {
    if (result.isValid()) texts.push_back(result.text());
  }
  return texts;
}

std::vector<std::string> Decoded(const test::TsplLabel& label, ZXing::BarcodeFormat format) {
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> grey = test::TsplGrey(label, 40, width, height);
  return Decoded(grey.data(), width, height, format);
}

// The label as the preview draws it, with a margin for the reader.
std::vector<std::string> PreviewDecoded(const preview::ZplDrawing& drawing, ZXing::BarcodeFormat format) {
  const preview::GreyImage image = preview::RenderZplLabel(drawing);
  const int margin = 40;
  const int width = image.width + 2 * margin;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(image.height + 2 * margin), 255);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) grey[static_cast<std::size_t>((y + margin) * width + x + margin)] = image.At(x, y);
  }
  return Decoded(grey.data(), width, image.height + 2 * margin, format);
}

std::string Printed(const LabelJob& job) {
  EXPECT_EQ(CheckLabelJob(job, 1000).message, "");
  test::ScriptedProgram program;
  EXPECT_EQ(RunLabelJob(program.printer, job, {}).printed, job.Total());
  return program.Printed();
}

LabelJob Job(const Kind& kind, const Stock& stock, const Symbology& symbology, std::vector<std::string> texts) {
  LabelJob job;
  job.name = "DOCK \"7\" C:\\IN";
  job.texts = std::move(texts);
  job.setup.kind = kind.kind;
  job.setup.stock.width_nm = stock.width_nm;
  job.setup.stock.pitch_nm = stock.pitch_nm;
  job.setup.symbology = &symbology;
  return job;
}

void ExpectLabelsScan(const LabelJob& job, int dpi, ZXing::BarcodeFormat format) {
  const std::string stream = Printed(job);
  const test::TsplReading reading = test::ReadTspl(stream, dpi);
  ASSERT_FALSE(reading.error_offset) << "byte " << *reading.error_offset << ": " << reading.error;
  ASSERT_EQ(reading.labels.size(), job.texts.size());
  for (std::size_t i = 0; i < job.texts.size(); ++i) {
    SCOPED_TRACE("label " + std::to_string(i + 1) + " '" + job.texts[i] + "'");
    const test::TsplLabel& label = reading.labels[i];
    EXPECT_EQ(label.height, static_cast<int>((job.setup.stock.pitch_nm * dpi + kInch / 2) / kInch));
    ASSERT_FALSE(label.texts.empty());
    EXPECT_EQ(label.texts.front().text, job.name);
    EXPECT_EQ(Decoded(label, format), std::vector<std::string>{job.texts[i]});
  }
  // The preview reads the same stream and draws labels that scan.
  const preview::ZplReading drawn = preview::ReadTspl(stream, dpi);
  ASSERT_FALSE(drawn.error) << "byte " << drawn.error->offset << ": " << drawn.error->message;
  ASSERT_EQ(drawn.labels.size(), job.texts.size());
  for (std::size_t i = 0; i < job.texts.size(); ++i) {
    EXPECT_EQ(PreviewDecoded(drawn.labels[i], format), std::vector<std::string>{job.texts[i]}) << "preview, label " << i + 1;
  }
}

TEST(TsplLabels, ThePreviewRefusesWhatTheProgramDoesNotSendWithItsOffset) {
  struct Case {
    std::string stream;
    std::size_t offset;
  };
  const std::string head = "SIZE 50.8 mm,25.4 mm\r\nCLS\r\n";
  const Case cases[] = {
      {head + "SOUND 1,1\r\n", head.size()},
      {head + "TEXT 1,1,\"3\",0,1,1,\"open\r\n", head.size()},
      {head + "BARCODE 1,1,\"EAN13\",40,0,0,2,6,\"1\"\r\n", head.size()},
      {head + "PRINT 1,1", head.size()},
      {"CLS\r\n", 0},
      {"SIZE 600 mm,600 mm\r\n", 0},
  };
  for (const Case& c : cases) {
    const preview::ZplReading reading = preview::ReadTspl(c.stream, 203);
    ASSERT_TRUE(reading.error) << c.stream;
    EXPECT_EQ(reading.error->offset, c.offset) << c.stream;
    EXPECT_TRUE(reading.labels.empty());
  }
}

TEST(TsplLabels, Code39AndCode128LabelsScanOnEveryStock) {
  for (const Kind& kind : kKinds) {
    for (const Stock& stock : kStocks) {
      SCOPED_TRACE(std::to_string(kind.dpi) + " dpi, " + stock.name);
      // Code 128's code sets: B, C for a run of digits, a quote and a
      // backslash inside the data.
      ExpectLabelsScan(Job(kind, stock, DefaultSymbology(), {"A1", "PART-0042"}), kind.dpi,
                       ZXing::BarcodeFormat::Code39);
      ExpectLabelsScan(Job(kind, stock, Code128Symbology(), {"AB123456", "x\"y\\z", "000123"}), kind.dpi,
                       ZXing::BarcodeFormat::Code128);
    }
  }
}

TEST(TsplLabels, QrLabelsScanOnEveryStockThatHoldsThem) {
  for (const Kind& kind : kKinds) {
    for (const Stock& stock : kStocks) {
      SCOPED_TRACE(std::to_string(kind.dpi) + " dpi, " + stock.name);
      ExpectLabelsScan(Job(kind, stock, QrSymbology(), {"A1", "https://s.example/b/\"42\"\\x"}), kind.dpi,
                       ZXing::BarcodeFormat::QRCode);
    }
  }
}

TEST(TsplLabels, EachRowIsAJobOfItsSizeMediaAndOnePrint) {
  const Kind kind = kKinds[0];
  LabelJob job = Job(kind, kStocks[1], DefaultSymbology(), {"A1"});
  struct Case {
    std::optional<ZplMedia::Tracking> tracking;
    std::string media;
  };
  const Case cases[] = {{std::nullopt, ""},
                        {ZplMedia::Tracking::kGap, "SIZE 101.6 mm,48.8 mm\r\nGAP 2 mm,0 mm\r\n"},
                        {ZplMedia::Tracking::kMark, "SIZE 101.6 mm,48.8 mm\r\nBLINE 2 mm,0 mm\r\n"},
                        {ZplMedia::Tracking::kContinuous, "SIZE 101.6 mm,50.8 mm\r\nGAP 0,0\r\n"}};
  for (const Case& c : cases) {
    job.setup.zpl_media.tracking = c.tracking;
    job.setup.zpl_media.darkness = 10;
    job.setup.zpl_media.speed = 4;
    const std::string stream = Printed(job);
    // DENSITY and SPEED once, before the row's job; the row's job starts
    // with its size and media and ends with its one PRINT.
    EXPECT_TRUE(stream.starts_with("DENSITY 10\r\nSPEED 4\r\n" +
                                   (c.media.empty() ? std::string("SIZE 101.6 mm,50.8 mm\r\n") : c.media) +
                                   "DIRECTION 0\r\nCLS\r\n"))
        << stream;
    EXPECT_TRUE(stream.ends_with("\r\nPRINT 1,1\r\n"));
    const test::TsplReading reading = test::ReadTspl(stream, kind.dpi);
    ASSERT_FALSE(reading.error_offset) << reading.error;
    EXPECT_EQ(reading.density, 10);
    EXPECT_EQ(reading.speed, 4);
  }
}

// Given up after any number of a row's bytes and ready again, the printer
// gets what finishes the line it was cut in, no PRINT: nothing of the cut
// row prints (its first rows are the only labels), and the next job's
// label prints whole and scans.
TEST(TsplLabels, AGiveUpAnywhereInARowPrintsNothingOfItAndTheNextJobIsWhole) {
  for (const Kind& kind : kKinds) {
    LabelSetup setup;
    setup.kind = kind.kind;
    setup.stock.width_nm = 2 * kInch;
    const std::string name = "N\"Q\\";
    test::ScriptedProgram scratch;
    PrintTypedRow(scratch.printer, setup, name, std::array{std::string_view("A1")}, 0);
    const std::size_t row_size = scratch.port.bytes.size();
    for (std::size_t taken = 0; taken < row_size; ++taken) {
      SCOPED_TRACE(std::to_string(kind.dpi) + " dpi, given up after " + std::to_string(taken) + " bytes");
      test::ScriptedProgram sp;
      sp.printer.FollowCommands(CommandTrackerFor(setup));
      sp.port.on_print = [&sp, taken] {
        if (sp.port.offered.size() == taken + 1) sp.port.print_status = kOffLine;
      };
      sp.port.wait_steps = 1;
      sp.port.on_wait = [&sp] {
        if (sp.backend.bells > 0) sp.backend.Type({kKeyEsc});
      };
      PrintTypedRow(sp.printer, setup, name, std::array{std::string_view("A1")}, 0);
      ASSERT_TRUE(sp.printer.PrinterAborted());
      sp.port.print_status = 0x90;
      sp.port.wait_steps = 0;
      sp.port.on_print = nullptr;
      sp.printer.CheckPrinterReady();
      PrintTypedRow(sp.printer, setup, name, std::array{std::string_view("B2")}, 0);

      // A printer passes over a line it cannot read and prints nothing of
      // it. A row the printer took whole before the give-up prints.
      const bool whole = sp.Printed().starts_with(scratch.Printed());
      const test::TsplReading reading = test::ReadTspl(sp.Printed(), kind.dpi, true);
      ASSERT_EQ(reading.labels.size(), whole ? 2u : 1u) << sp.Printed();
      EXPECT_EQ(Decoded(reading.labels.back(), ZXing::BarcodeFormat::Code39), std::vector<std::string>{"B2"});
      EXPECT_EQ(reading.labels.back().texts.front().text, name);
      if (whole) continue;
      // The cut row's bytes and what finished them hold no PRINT.
      const std::string before = sp.Printed().substr(0, sp.Printed().rfind("SIZE"));
      EXPECT_EQ(before.find("PRINT 1,1\r\n"), std::string::npos);
    }
  }
}

// Every cut of a row's last lines, finished by the tracker: the printer
// never prints the cut row, whether the cut fell in a string, in an
// escaped quote or in the PRINT line itself.
TEST(TsplLabels, WhatFinishesACutLineNeverPrintsTheRow) {
  const std::string row = "SIZE 50.8 mm,25.4 mm\r\nCLS\r\nTEXT 1,1,\"3\",0,1,1,\"A\\[\"]B\"\r\nPRINT 1,1\r\n";
  for (std::size_t cut = 0; cut + 1 < row.size(); ++cut) {
    TsplTracker tracker;
    for (std::size_t i = 0; i < cut; ++i) tracker.Take(static_cast<std::uint8_t>(row[i]));
    const std::string finished = row.substr(0, cut) + tracker.Completion();
    const test::TsplReading reading = test::ReadTspl(finished, 203, true);
    EXPECT_TRUE(reading.labels.empty()) << "cut at " << cut << ": " << finished;
    // What follows is read from a line's start.
    EXPECT_TRUE(finished.empty() || finished.ends_with("\r\n")) << "cut at " << cut;
  }
}

TEST(TsplStatus, TheAnswerByteNamesWhatHoldsThePrinter) {
  const TsplStatusQuestion question;
  EXPECT_EQ(question.Question(), std::string_view("\x1B!?", 3));
  EXPECT_EQ(question.AnswerLength(""), 0u);
  EXPECT_EQ(question.AnswerLength("\x04\x00"), 1u);
  struct Case {
    std::uint8_t byte;
    std::uint8_t status;
    std::string reason;
  };
  const Case cases[] = {
      {0x00, kStatusTaken, ""},
      {0x20, kStatusTaken, ""},  // printing: it takes the next label
      {0x01, kStatusTimedOut, "printer head open"},
      {0x02, kStatusTimedOut, "printer paper jam"},
      {0x04, kStatusSelected | kStatusOutOfPaper, "printer paper out"},
      {0x08, kStatusTimedOut, "printer ribbon out"},
      {0x10, kStatusTimedOut, "printer paused"},
      {0x15 | 0x20, kStatusSelected | kStatusOutOfPaper, "printer paper out, head open, paused"},
      {0x80, kStatusTimedOut, "printer error"},
  };
  for (const Case& c : cases) {
    const PortAnswer answer = question.Read(std::string(1, static_cast<char>(c.byte)));
    EXPECT_EQ(answer.status, c.status) << int{c.byte};
    EXPECT_EQ(answer.reason, c.reason) << int{c.byte};
  }
}

}  // namespace
}  // namespace sw
