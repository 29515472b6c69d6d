#include "preview/preview_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "preview/paper_renderer.h"
#include "preview/progress_bar.h"
#include "preview/stream_interpreter.h"

namespace sw::preview {
namespace {

constexpr const char* kProgram = "stripewright-preview";
constexpr int kDefaultDpi = 300;
constexpr int kMinDpi = 20;
constexpr int kMaxDpi = 1200;
// Shorter strips render in a blink; the bar would only flicker.
constexpr int kProgressFromInches = 10;

constexpr const char* kUsage =
    "Usage: stripewright-preview [--dpi N] FILE -o OUT.png|OUT.pdf\n"
    "Draw a printer stream captured from stripewright as the paper would look.\n"
    "\n"
    "  FILE          the captured stream; - reads standard input\n"
    "  -o OUT        the picture to write: a .png image of the whole strip,\n"
    "                or a .pdf with one page for every inch of label stock\n"
    "  --dpi N       resolution of a PNG, 20 to 1200 (default 300)\n"
    "  -h, --help    show this help and exit\n"
    "\n"
    "A stream stripewright could not have sent is reported with its byte\n"
    "offset, nothing is drawn and the exit status is 1.\n";

enum class Format { kPng, kPdf };

struct Options {
  std::string input;
  std::string output;
  Format format = Format::kPng;
  int dpi = kDefaultDpi;
  bool help = false;
};

std::optional<Format> FormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return Format::kPng;
  if (extension == ".pdf") return Format::kPdf;
  return std::nullopt;
}

// Fills options from the words, or returns what is wrong with them.
std::optional<std::string> ParseArguments(std::span<const std::string> args, Options& options) {
  bool have_input = false;
  bool have_output = false;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    std::optional<std::string> value;
    std::string name = word;
    if (!only_files && word.starts_with("--") && word.find('=') != std::string::npos) {
      name = word.substr(0, word.find('='));
      value = word.substr(word.find('=') + 1);
    }
    auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };

    if (!only_files && (name == "-h" || name == "--help")) {
      options.help = true;
    } else if (!only_files && (name == "-o" || name == "--output")) {
      const std::optional<std::string> output = take_value();
      if (!output || output->empty()) return name + " needs a file name";
      if (have_output) return "only one output file can be given";
      options.output = *output;
      have_output = true;
    } else if (!only_files && name == "--dpi") {
      const std::optional<std::string> text = take_value();
      if (!text) return "--dpi needs a number";
      int dpi = 0;
      const auto [end, code] = std::from_chars(text->data(), text->data() + text->size(), dpi);
      if (code != std::errc{} || end != text->data() + text->size() || dpi < kMinDpi || dpi > kMaxDpi) {
        return "--dpi takes a whole number from " + std::to_string(kMinDpi) + " to " +
               std::to_string(kMaxDpi);
      }
      options.dpi = dpi;
    } else if (!only_files && word == "--") {
      only_files = true;
    } else if (!only_files && word.size() > 1 && word[0] == '-') {
      return "unknown option " + word;
    } else {
      if (have_input) return "only one stream can be drawn at a time";
      options.input = word;
      have_input = true;
    }
  }
  if (options.help) return std::nullopt;
  if (!have_input) return "no stream given";
  if (!have_output) return "no output file given (-o OUT.png or -o OUT.pdf)";
  const std::optional<Format> format = FormatOf(options.output);
  if (!format) return "the output file must end in .png or .pdf";
  options.format = *format;
  return std::nullopt;
}

bool ReadAll(std::istream& in, std::vector<std::uint8_t>& bytes) {
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int RunPreview(std::span<const std::string> args, std::istream& standard_input, std::ostream& out,
               std::ostream& err, bool err_is_terminal) {
  Options options;
  if (const std::optional<std::string> problem = ParseArguments(args, options)) {
    err << kProgram << ": " << *problem << "\n" << kUsage;
    return kExitUsage;
  }
  if (options.help) {
    out << kUsage;
    return 0;
  }

  const bool from_standard_input = options.input == "-";
  const std::string source = from_standard_input ? "standard input" : options.input;
  std::vector<std::uint8_t> stream;
  bool read = false;
  if (from_standard_input) {
    read = ReadAll(standard_input, stream);
  } else {
    std::ifstream file(options.input, std::ios::binary);
    read = file.is_open() && ReadAll(file, stream);
  }
  if (!read) {
    err << kProgram << ": cannot read " << source << ": " << std::strerror(errno) << "\n";
    return kExitRefused;
  }

  const ParseResult parsed = ParsePrinterStream(stream);
  if (parsed.error) {
    err << kProgram << ": " << source << ": byte " << parsed.error->offset << ": " << parsed.error->message
        << "; nothing drawn\n";
    return kExitRefused;
  }

  ProgressBar bar(err, err_is_terminal && PaperInches(parsed.paper) >= kProgressFromInches);
  const RenderProgress progress = [&bar](int done, int total) { bar.Update(done, total); };
  std::string problem;
  const bool written = options.format == Format::kPng
                           ? WritePng(parsed.paper, options.output, options.dpi, progress, problem)
                           : WritePdf(parsed.paper, options.output, progress, problem);
  bar.Finish();
  if (!written) {
    // A picture cut short must not pass for the whole stream.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(options.output, ignored))
      std::filesystem::remove(options.output, ignored);
    err << kProgram << ": cannot write " << options.output << ": " << problem << "\n";
    return kExitRefused;
  }
  return 0;
}

}  // namespace sw::preview
