#include "preview/preview_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "label/printer_kind.h"
#include "label/printer_language.h"
#include "preview/paper_renderer.h"
#include "profiles/profile_choice.h"
#include "profiles/setting_table.h"
#include "preview/progress_bar.h"
#include "preview/stream_interpreter.h"
#include "preview/epl_reader.h"
#include "preview/tspl_reader.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "preview/temporary_output.h"

#ifndef STRIPEWRIGHT_VERSION
#error "STRIPEWRIGHT_VERSION, the project's version, comes from the build"
#endif

namespace sw::preview {
namespace {

constexpr const char* kProgram = "stripewright-preview";
constexpr int kDefaultDpi = 300;
// Both ends are allowed: --dpi 20 and --dpi 1200 pass, 19 and 1201 do not. The limits hold for the
// option only; a ZPL head's resolution is not measured against them.
constexpr int kMinDpi = 20;
constexpr int kMaxDpi = 1200;
// Shorter strips render in a blink; the bar would only flicker.
constexpr int kProgressFromInches = 10;
// A stream longer than this is stopped unless --max-size allows more: 16 MiB
// is some 9,000 labels of a series (a typed job is at most 50), and drawing
// it holds about 0.8 GB of dots.
constexpr std::uint64_t kDefaultMaxBytes = 16ull << 20;
// The most rows libpng writes (its PNG_USER_HEIGHT_MAX); a taller PNG is
// refused before anything is drawn.
constexpr std::int64_t kMaxPngRows = 1'000'000;
// The stream is read and checked a piece of this size at a time.
constexpr std::size_t kReadChunk = 64 * 1024;

constexpr const char* kUsage =
    "Usage: stripewright-preview [--pins 9|24] [--dpi N] [--max-size N] FILE -o OUT.png|OUT.pdf\n"
    "       stripewright-preview --kind KIND [--max-size N] FILE -o OUT.png|OUT.pdf\n"
    "Draw a printer stream captured from stripewright as the paper would look.\n"
    "\n"
    "  FILE          the captured stream; - reads standard input\n"
    "  -o OUT        the picture to write: a .png image of the whole strip,\n"
    "                or a .pdf with one page for every row of labels\n"
    "  --pins 9|24   the printer the stream is for: 9-pin (the default) or 24-pin\n"
    "  --kind KIND   the same as 9-pin or 24-pin, or a thermal label printer's ZPL,\n"
    "                EPL2 or TSPL at its head's resolution: zpl-203, zpl-300,\n"
    "                zpl-600, epl-203, tspl-203 or tspl-300 (a PNG of every\n"
    "                label row one under the other, a PDF page a row)\n"
    "  -P, --profile NAME  the printer profile whose stock and kind to draw on\n"
    "                (default: STRIPEWRIGHT_PROFILE, else printers.conf's default)\n"
    "  --stock 'W x P', --across N, --column-pitch L, --left L, --top L\n"
    "                the label stock, as stripewright takes it (default 3.5in x 1in)\n"
    "  --dpi N       resolution of a PNG, 20 to 1200 (default 300)\n"
    "  --max-size N  refuse a stream longer than N bytes; K, M or G after the\n"
    "                number count 1024, 1024^2 or 1024^3 bytes (default 16M)\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "A stream stripewright could not have sent is reported with its byte\n"
    "offset, nothing is drawn and the exit status is 1.\n";

// Chosen by the output name's extension alone; there is no option for it.
enum class Format { kPng, kPdf };

struct Options {
  std::string input;
  std::string output;
  Format format = Format::kPng;
  PinKind pins = PinKind::kNine;
  // A thermal label printer's stream, drawn at its head's resolution: ZPL
  // unless one of the two below says otherwise.
  std::optional<int> zpl_dpi;
  // The thermal stream is EPL2, not ZPL.
  bool epl = false;
  // The thermal stream is TSPL, not ZPL.
  bool tspl = false;
  int dpi = kDefaultDpi;
  std::uint64_t max_bytes = kDefaultMaxBytes;
  bool help = false;
  bool version = false;
  // The profile and the stock options, laid over the profile once it is chosen.
  bool pins_given = false;
  std::optional<std::string> profile;
  // Each stock option's setting and value, as given: read by the setting's
  // row of the table, over the profile's stock.
  std::vector<std::pair<const Setting*, std::string>> stock_settings;
};

// The last extension decides, in either case: "strip.old.PNG" is a PNG. A name without an
// extension gives nullopt, and so does a bare ".png", which std::filesystem takes for a hidden
// file's name with no extension.
std::optional<Format> FormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return Format::kPng;
  if (extension == ".pdf") return Format::kPdf;
  return std::nullopt;
}

// A whole number of bytes of at least 1, with an optional K, M or G.
std::optional<std::uint64_t> ByteCount(const std::string& text) {
  // from_chars into an unsigned type takes no sign and no leading space, so "-1" and " 16" fail
  // here instead of wrapping round or being skipped over.
  std::uint64_t count = 0;
  const char* const end = text.data() + text.size();
  const auto [rest, code] = std::from_chars(text.data(), end, count);
  if (code != std::errc{} || count == 0) return std::nullopt;
  if (rest == end) return count;
  // Just one character may follow the digits: "16M" goes on to the switch, "16MB" is refused.
  if (rest + 1 != end) return std::nullopt;
  int shift = 0;
  switch (std::tolower(static_cast<unsigned char>(*rest))) {
    case 'k': shift = 10; break;
    case 'm': shift = 20; break;
    case 'g': shift = 30; break;
    default: return std::nullopt;
  }
  // Checked before shifting, because bits pushed out at the top would be lost silently. For G the
  // largest count is 2^64 / 2^30 - 1 = 17179869183; one more would shift to 0. For "16M" the
  // result is 16 << 20 = 16777216.
  if (count > (std::numeric_limits<std::uint64_t>::max() >> shift)) return std::nullopt;
  return count << shift;
}

// The reader its row names for a kind: a dot-matrix head, or a thermal
// printer's ZPL or TSPL at its head's resolution. A kind the preview has no reader
// for is refused, never drawn as another kind's stream.
std::optional<std::string> TakeKind(PrinterKind kind, Options& options) {
  const PrinterKindRow& row = RowOf(kind);
  if (std::optional<std::string> refused = CannotDraw(row)) return refused;
  options.zpl_dpi.reset();
  options.epl = row.reader == PreviewReader::kEpl;
  options.tspl = row.reader == PreviewReader::kTspl;
  if (row.reader == PreviewReader::kZpl || row.reader == PreviewReader::kEpl || row.reader == PreviewReader::kTspl) {
    options.zpl_dpi = row.language->PaperStepsPerInch();
  } else {
    options.pins = row.reader == PreviewReader::kTwentyFourPinHead ? PinKind::kTwentyFour : PinKind::kNine;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CannotDraw(const PrinterKindRow& row) {
  if (row.reader != PreviewReader::kNone) return std::nullopt;
  return "cannot draw the streams of a " + std::string(row.name) + " printer";
}

namespace {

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
    } else if (!only_files && name == "--version") {
      options.version = true;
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
    } else if (!only_files && name == "--pins") {
      const std::optional<std::string> text = take_value();
      if (text == "9") {
        options.pins = PinKind::kNine;
      } else if (text == "24") {
        options.pins = PinKind::kTwentyFour;
      } else {
        return "--pins takes 9 or 24, the pins of the printer's head";
      }
      options.pins_given = true;
    } else if (!only_files && name == "--kind") {
      LabelSetup named;
      if (std::string fault = ReadSetting(*FindSetting("kind"), name, take_value().value_or(""), named); !fault.empty())
        return fault;
      if (std::optional<std::string> refused = TakeKind(named.kind, options)) return refused;
      options.pins_given = true;
    } else if (!only_files && (name == "-P" || name == "--profile")) {
      const std::optional<std::string> text = take_value();
      if (!text || text->empty()) return name + " needs the name of a profile";
      options.profile = *text;
    } else if (!only_files && (name == "--stock" || name == "--across" || name == "--column-pitch" ||
                                name == "--left" || name == "--top")) {
      const Setting* const setting = FindSetting(std::string_view(name).substr(2));
      const std::string text = take_value().value_or("");
      LabelSetup checked;
      if (std::string fault = ReadSetting(*setting, name, text, checked); !fault.empty()) return fault;
      options.stock_settings.emplace_back(setting, text);
    } else if (!only_files && name == "--max-size") {
      const std::optional<std::string> text = take_value();
      const std::optional<std::uint64_t> count = text ? ByteCount(*text) : std::nullopt;
      if (!count) return "--max-size takes a whole number of bytes from 1, optionally followed by K, M or G";
      options.max_bytes = *count;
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
  if (options.help || options.version) return std::nullopt;
  if (!have_input) return "no stream given";
  if (!have_output) return "no output file given (-o OUT.png or -o OUT.pdf)";
  const std::optional<Format> format = FormatOf(options.output);
  if (!format) return "the output file must end in .png or .pdf";
  options.format = *format;
  return std::nullopt;
}

// How reading the stream ended.
struct Reading {
  std::uint64_t bytes = 0;  // read and fed to the interpreter
  bool too_long = false;    // more than the most allowed followed
  int read_error = 0;       // errno of a failed read, or 0
};

// Hands the stream on fd to `feed` piece by piece as it arrives, until it
// ends, `feed` refuses it (answers false), a read fails, or more than
// max_bytes arrive.
Reading ReadStream(int fd, std::uint64_t max_bytes, const std::function<bool(std::span<const std::uint8_t>)>& feed) {
  Reading reading;
  // One buffer serves all the reads, so the span given to `feed` is good only during that call; a
  // feed that needs the bytes later has to copy them.
  std::vector<std::uint8_t> buffer(kReadChunk);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      // A signal arriving before any data is no failure; the read is simply tried again.
      if (errno == EINTR) continue;
      reading.read_error = errno;
      return reading;
    }
    if (got == 0) return reading;
    const auto size = static_cast<std::uint64_t>(got);
    // The piece is cut at the limit, so reading.bytes never passes max_bytes and the subtraction
    // cannot wrap. With a limit of 100,000, two full reads of 65,536 give taken = 65,536 and then
    // 34,464.
    const std::uint64_t taken = std::min(size, max_bytes - reading.bytes);
    reading.bytes += taken;
    // Fed before the length is judged: a fault within the allowed bytes is thus found first, and
    // too_long stays false.
    if (!feed(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(taken)))) return reading;
    // Only a byte beyond the limit sets this. A stream of exactly max_bytes is taken whole, and
    // the next read answers 0.
    if (taken < size) {
      reading.too_long = true;
      return reading;
    }
  }
}

// Closes what the command opened, and only that.
struct InputFile {
  int fd = -1;
  // Stays false for standard input, whose descriptor belongs to the caller, and for a failed open,
  // which leaves nothing to close.
  bool owned = false;
  ~InputFile() {
    if (owned) ::close(fd);
  }
};

// A thermal printer's stream: every label row the formats draw, at the
// head's resolution, one under the other (PNG) or a page each (PDF).
int DrawZpl(const Options& options, int fd, const std::string& source, std::ostream& err) {
  std::string stream;
  const Reading reading = ReadStream(fd, options.max_bytes, [&](std::span<const std::uint8_t> piece) {
    stream.append(piece.begin(), piece.end());
    return true;
  });
  if (reading.read_error != 0) {
    err << kProgram << ": cannot read " << source << ": " << std::strerror(reading.read_error) << "\n";
    return kExitRefused;
  }
  auto refuse = [&](std::uint64_t offset, const std::string& message) {
    err << kProgram << ": " << source << ": byte " << offset << ": " << message << "; nothing drawn\n";
    return kExitRefused;
  };
  if (reading.too_long) {
    return refuse(reading.bytes, "the stream is longer than " + std::to_string(options.max_bytes) +
                                     " bytes, the most --max-size allows");
  }
  const ZplReading zpl = options.epl    ? ReadEpl(stream, *options.zpl_dpi)
                         : options.tspl ? ReadTspl(stream, *options.zpl_dpi)
                                        : ReadZpl(stream, *options.zpl_dpi);
  if (zpl.error) return refuse(zpl.error->offset, zpl.error->message);
  if (zpl.labels.empty()) {
    err << kProgram << ": " << source << ": nothing to draw: the stream holds no label\n";
    return kExitRefused;
  }
  std::int64_t rows = 0;
  for (const ZplDrawing& label : zpl.labels) rows += label.length;
  if (options.format == Format::kPng && rows > kMaxPngRows) {
    err << kProgram << ": " << source << ": the labels make a PNG " << rows << " rows high, more than the "
        << kMaxPngRows << " a PNG may have; draw them as a PDF; nothing drawn\n";
    return kExitRefused;
  }
  std::string problem;
  TemporaryOutput picture(options.output);
  const bool written = (options.format == Format::kPng
                            ? WriteZplPng(zpl, picture.path(), *options.zpl_dpi, problem)
                            : WriteZplPdf(zpl, picture.path(), *options.zpl_dpi, problem)) &&
                       picture.Commit(problem);
  if (!written) {
    err << kProgram << ": cannot write " << options.output << ": " << problem << "\n";
    return kExitRefused;
  }
  return 0;
}

}  // namespace

int RunPreview(std::span<const std::string> args, int standard_input, std::ostream& out, std::ostream& err,
               bool err_is_terminal, const PrinterProfiles& profiles, const char* profile_setting) {
  Options options;
  if (const std::optional<std::string> problem = ParseArguments(args, options)) {
    err << kProgram << ": " << *problem << "\n" << kUsage;
    return kExitUsage;
  }
  if (options.help) {
    out << kUsage;
    return 0;
  }
  if (options.version) {
    out << kProgram << " " << STRIPEWRIGHT_VERSION << "\n";
    return 0;
  }
  // The stock the outlines are drawn for: the profile's, with the options
  // over it; the profile's kind unless --pins says otherwise.
  const ProfileChoice choice = ChooseProfile(profiles, options.profile, profile_setting);
  if (!choice.fault.empty()) {
    err << kProgram << ": " << choice.fault << "\n";
    return kExitUsage;
  }
  LabelStock stock;
  if (choice.profile != nullptr) {
    stock = choice.profile->setup.stock;
    if (!options.pins_given) {
      if (const std::optional<std::string> refused = TakeKind(choice.profile->setup.kind, options)) {
        err << kProgram << ": " << *refused << "\n";
        return kExitUsage;
      }
    }
  }
  LabelSetup over;
  over.stock = stock;
  for (const auto& [setting, value] : options.stock_settings) ReadSetting(*setting, setting->key, value, over);
  stock = over.stock;

  const bool from_standard_input = options.input == "-";
  const std::string source = from_standard_input ? "standard input" : options.input;
  auto cannot_read = [&](int error_number) {
    err << kProgram << ": cannot read " << source << ": " << std::strerror(error_number) << "\n";
    return kExitRefused;
  };
  // The stream is only read: it may be a file, a pipe, a FIFO or a device,
  // and it never becomes the command's controlling terminal.
  InputFile input;
  if (from_standard_input) {
    input.fd = standard_input;
  } else {
    input.fd = ::open(options.input.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (input.fd < 0) return cannot_read(errno);
    input.owned = true;
  }

  try {
    if (options.zpl_dpi) return DrawZpl(options, input.fd, source, err);
    StreamInterpreter interpreter(options.pins);
    const Reading reading = ReadStream(input.fd, options.max_bytes,
                                       [&](std::span<const std::uint8_t> piece) { return interpreter.Feed(piece); });
    if (reading.read_error != 0) return cannot_read(reading.read_error);
    auto refuse = [&](std::uint64_t offset, const std::string& message) {
      err << kProgram << ": " << source << ": byte " << offset << ": " << message << "; nothing drawn\n";
      return kExitRefused;
    };
    if (reading.too_long) {
      return refuse(reading.bytes, "the stream is longer than " + std::to_string(options.max_bytes) +
                                       " bytes, the most --max-size allows");
    }
    const ParseResult parsed = std::move(interpreter).Finish();
    if (parsed.error) return refuse(parsed.error->offset, parsed.error->message);
    if (reading.bytes == 0) {
      err << kProgram << ": " << source << ": nothing to draw: the stream is empty\n";
      return kExitRefused;
    }

    const int inches = PaperInches(parsed.paper, stock);
    if (options.format == Format::kPng && static_cast<std::int64_t>(inches) * options.dpi > kMaxPngRows) {
      err << kProgram << ": " << source << ": " << inches << " inches of paper at " << options.dpi
          << " dpi make a PNG " << static_cast<std::int64_t>(inches) * options.dpi << " rows high, more than the "
          << kMaxPngRows << " a PNG may have; draw it with --dpi " << kMaxPngRows / inches
          << " or lower, or as a PDF; nothing drawn\n";
      return kExitRefused;
    }

    ProgressBar bar(err, err_is_terminal && inches >= kProgressFromInches);
    const RenderProgress progress = [&bar](int done, int total) { bar.Update(done, total); };
    std::string problem;
    TemporaryOutput picture(options.output);
    const bool written = (options.format == Format::kPng
                              ? WritePng(parsed.paper, picture.path(), options.dpi, progress, problem, stock)
                              : WritePdf(parsed.paper, picture.path(), progress, problem, stock)) &&
                         picture.Commit(problem);
    bar.Finish();
    if (!written) {
      // A picture cut short must not pass for the whole stream: the
      // temporary file goes, a picture of the name from before stays.
      err << kProgram << ": cannot write " << options.output << ": " << problem << "\n";
      return kExitRefused;
    }
  } catch (const std::bad_alloc&) {
    err << kProgram << ": " << source << ": out of memory drawing the stream; refuse streams this long with a "
        << "lower --max-size than " << options.max_bytes << " bytes, or draw the stream in parts\n";
    return kExitRefused;
  }
  return 0;
}

}  // namespace sw::preview
