// The command line of stripewright-preview: usage, input from a file or
// standard input, PNG and PDF output, refused streams and the progress bar.

#include "preview/preview_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sw::preview {
namespace {

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

Outcome Preview(const std::vector<std::string>& args, const std::string& standard_input = {},
                bool err_is_terminal = false) {
  std::istringstream in(standard_input);
  std::ostringstream out;
  std::ostringstream err;
  Outcome run;
  run.status = RunPreview(args, in, out, err, err_is_terminal);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string TempPath(const std::string& name) { return testing::TempDir() + "preview_command_" + name; }

std::string WriteStream(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// One line of text, one graphics column, and one inch of paper.
const std::string kSmallStream = std::string("AB\x1bL\x01", 5) + '\0' + "\xff" + "\x1bJ\xd8";

TEST(PreviewCommand, HelpGoesToStandardOutput) {
  for (const char* word : {"--help", "-h"}) {
    const Outcome run = Preview({word});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("Usage: stripewright-preview [--dpi N] FILE -o OUT.png|OUT.pdf"), 0u);
    EXPECT_TRUE(run.err.empty());
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* complaint;
};

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, IsRefusedWithTheUsageOnStandardError) {
  const Outcome run = Preview(GetParam().args);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
  EXPECT_TRUE(run.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PreviewCommand, Usage,
    testing::Values(
        UsageCase{"Nothing", {}, "no stream given"},
        UsageCase{"NoOutput", {"in.prn"}, "no output file given"},
        UsageCase{"OutputWithoutName", {"in.prn", "-o"}, "-o needs a file name"},
        UsageCase{"OtherFormat", {"in.prn", "-o", "out.jpg"}, "must end in .png or .pdf"},
        UsageCase{"TwoStreams", {"a.prn", "b.prn", "-o", "out.png"}, "only one stream"},
        UsageCase{"DpiTooLow", {"in.prn", "-o", "out.png", "--dpi", "10"}, "--dpi takes a whole number"},
        UsageCase{"DpiNotANumber", {"in.prn", "-o", "out.png", "--dpi=3x"}, "--dpi takes a whole number"},
        UsageCase{"DpiMissing", {"in.prn", "-o", "out.png", "--dpi"}, "--dpi needs a number"},
        UsageCase{"UnknownOption", {"-x", "in.prn", "-o", "out.png"}, "unknown option -x"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PreviewCommand, DrawsAFileToPngAndPdfWhateverTheCaseOfTheExtension) {
  const std::string in = WriteStream("small.prn", kSmallStream);
  for (const char* name : {"small.png", "small.PDF", "small.pdf"}) {
    const std::string out = TempPath(name);
    std::filesystem::remove(out);
    const Outcome run = Preview({in, "-o", out, "--dpi", "50"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    EXPECT_GT(std::filesystem::file_size(out), 100u) << name;
  }
}

TEST(PreviewCommand, ReadsStandardInputForADash) {
  const std::string out = TempPath("stdin.png");
  std::filesystem::remove(out);
  const Outcome run = Preview({"--dpi=40", "-", "--output", out}, kSmallStream);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(PreviewCommand, ARefusedStreamIsReportedWithItsOffsetAndNothingIsWritten) {
  const std::string in =
      WriteStream("cut.prn", kSmallStream + "\x1bL\x15" + std::string(1, '\0') + "\xff\xff");
  const std::string out = TempPath("cut.png");
  std::filesystem::remove(out);
  const Outcome run = Preview({in, "-o", out});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "stripewright-preview: " + in + ": byte " + std::to_string(kSmallStream.size()) +
                         ": ESC \"L\" cut short: 21 columns announced, 2 follow; nothing drawn\n");
  EXPECT_FALSE(std::filesystem::exists(out));

  const Outcome piped = Preview({"-", "-o", out}, "AB\tC");
  EXPECT_EQ(piped.status, kExitRefused);
  EXPECT_EQ(piped.err.find("stripewright-preview: standard input: byte 2: control byte 0x09"), 0u)
      << piped.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PreviewCommand, FilesThatCannotBeReadOrWrittenFail) {
  const Outcome missing = Preview({TempPath("no-such-stream.prn"), "-o", TempPath("never.png")});
  EXPECT_EQ(missing.status, kExitRefused);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);

  const std::string in = WriteStream("ok.prn", kSmallStream);
  const Outcome unwritable = Preview({in, "-o", "/nonexistent-folder/out.png"});
  EXPECT_EQ(unwritable.status, kExitRefused);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-folder/out.png"), std::string::npos);
}

TEST(PreviewCommand, ALongStreamShowsAProgressBarOnATerminalOnly) {
  // Twelve inches of paper, in feeds of 216/216.
  std::string stream;
  for (int inch = 0; inch < 12; ++inch) stream += "X\x1bJ\xd8";
  const std::string in = WriteStream("long.prn", stream);
  const std::string out = TempPath("long.png");

  const Outcome terminal = Preview({in, "-o", out, "--dpi", "20"}, {}, true);
  EXPECT_EQ(terminal.status, 0);
  EXPECT_NE(terminal.err.find("rendering ["), std::string::npos);
  EXPECT_NE(terminal.err.find("100%"), std::string::npos);

  const Outcome redirected = Preview({in, "-o", out, "--dpi", "20"}, {}, false);
  EXPECT_EQ(redirected.status, 0);
  EXPECT_TRUE(redirected.err.empty());

  // A short one shows none even on a terminal.
  const Outcome short_run =
      Preview({WriteStream("short.prn", kSmallStream), "-o", out, "--dpi", "20"}, {}, true);
  EXPECT_TRUE(short_run.err.empty());
}

}  // namespace
}  // namespace sw::preview
