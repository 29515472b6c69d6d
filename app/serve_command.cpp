/*
 * Turns the words after "serve" into settings, the printer profiles into a list of printers, and
 * then runs the HTTP print server on them until a stop signal. RunServe leads: it parses, checks
 * the address, token and printers, loads the HTTP library and opens the state directory, and the
 * first failure ends the run with one logged line and an exit status. Parsing and resolving report
 * trouble as text in a fault, where empty means none, so each result has to be tested before it is
 * used. Signals are blocked before the server objects exist, and the two servers start and stop in
 * a fixed order around the wait.
 */
#include "app/serve_command.h"

#include <pthread.h>
#include <csignal>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <variant>

#include "app/command_line.h"
#include "server/http_library.h"
#include "server/print_server.h"
#include "system/outside_text.h"
#include "system/secret_file.h"
#include "system/state_directory.h"

namespace sw {
namespace {

// The defaults and limits here are typed into the text, not built from the settings, so a change
// to a default such as max_labels has to be repeated here.
constexpr std::string_view kServeHelp =
    "Usage: stripewright serve [OPTION]...\n"
    "Print labels for browsers and programs over HTTP: a web page at /, a JSON API\n"
    "under /api/, and a queue kept on the disk for every printer.\n"
    "\n"
    "  --listen ADDR:PORT     where to listen (127.0.0.1:8639); port 0 lets the\n"
    "                         system choose; any address outside 127.0.0.0/8 and\n"
    "                         ::1 needs --token-file\n"
    "  --state-dir DIR        where the queues are kept ($XDG_STATE_HOME/stripewright,\n"
    "                         else ~/.local/state/stripewright)\n"
    "  --token-file FILE      every API request must carry the token on the file's\n"
    "                         first line: Authorization: Bearer TOKEN\n"
    "  --max-labels N         the most labels one job may hold (10000)\n"
    "  --max-body BYTES       the largest request body (1048576)\n"
    "  --max-connections N    connections at once (128); a request on one more\n"
    "                         is answered 503\n"
    "  --max-per-address N    connections at once from one address (three\n"
    "                         quarters of --max-connections); more are refused\n"
    "  --client-timeout SECONDS  a request's head and body must be in within this\n"
    "                         time, and a connection that sends nothing this long\n"
    "                         is closed (10)\n"
    "  --help                 show this help\n"
    "\n"
    "Every profile of printers.conf is a printer of its own, named as the profile;\n"
    "STRIPEWRIGHT_PRINTER and STRIPEWRIGHT_PINS lie over the default profile only,\n"
    "and without profiles they are the printer named default. SIGTERM or SIGINT ends the server once the\n"
    "label being printed is whole; the rest of every job prints at the next start.\n";

// from_chars takes digits alone for an unsigned type: a sign, a leading space or an empty text is
// an error, and so is a number too big for 64 bits. The test on `end` refuses trailing characters,
// as in "10k", where reading stops at the k. `value` is written even when the range then refuses
// it, so only the result tells whether it may be used.
bool ReadNumber(const std::string& text, std::uint64_t least, std::uint64_t most, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= least && value <= most;
}

// The standard error log, one whole line at a time whichever thread says it.
class StandardErrorLog {
 public:
  // The lock is held over both the write and the flush, so lines from the server's threads can't
  // mix.
  void Say(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::fputs(("stripewright: " + line + "\n").c_str(), stderr);
    std::fflush(stderr);
  }

 private:
  std::mutex mutex_;
};

}  // namespace

// Reads from left to right and stops at the first fault or --help, so what follows goes unchecked.
// An option given twice keeps its last value.
ServeSettings ParseServeArguments(const std::vector<std::string>& arguments) {
  ServeSettings settings;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::optional<std::string> value;
    // Only the first equals sign splits: "--state-dir=/a=b" gives the value "/a=b". "--listen="
    // gives an empty value, which still counts as given and does not take the next word.
    if (const std::size_t equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    if (option == "--help") {
      settings.help = true;
      return settings;
    }
    const bool known = option == "--listen" || option == "--state-dir" || option == "--token-file" ||
                       option == "--max-labels" || option == "--max-body" || option == "--max-connections" ||
                       option == "--max-per-address" || option == "--client-timeout";
    // Tested before the value is sought, so a misspelt option at the end is reported as unknown
    // and not as lacking a value.
    if (!known) {
      settings.fault = "serve: unknown option '" + ShowText(option) + "'";
      return settings;
    }
    if (!value) {
      if (i + 1 == arguments.size()) {
        settings.fault = "serve: " + option + " needs a value";
        return settings;
      }
      // The next word is taken whatever it looks like: in "--listen --help" the address becomes
      // "--help". The increment keeps the loop from reading it again as an option.
      value = arguments[++i];
    }
    std::uint64_t number = 0;
    if (option == "--listen") {
      settings.listen = *value;
    } else if (option == "--state-dir") {
      settings.state_dir = *value;
    } else if (option == "--token-file") {
      settings.token_file = *value;
    } else if (option == "--max-labels") {
      if (!ReadNumber(*value, kMaxLabelsRange.least, kMaxLabelsRange.most, number)) {
        settings.fault = "serve: --max-labels takes a number from 1 to " + std::to_string(kMaxLabelsRange.most);
        return settings;
      }
      settings.max_labels = number;
    } else if (option == "--max-body") {
      if (!ReadNumber(*value, 1024, std::uint64_t{1} << 30, number)) {
        settings.fault = "serve: --max-body takes a number of bytes from 1024 to 1073741824";
        return settings;
      }
      settings.limits.max_body = number;
    } else if (option == "--client-timeout") {
      if (!ReadNumber(*value, 1, 3600, number)) {
        settings.fault = "serve: --client-timeout takes a number of seconds from 1 to 3600";
        return settings;
      }
      settings.limits.client_seconds = static_cast<unsigned>(number);
    } else if (option == "--max-per-address") {
      if (!ReadNumber(*value, 1, 10'000, number)) {
        settings.fault = "serve: --max-per-address takes a number from 1 to 10000";
        return settings;
      }
      // The range check above keeps the number small enough for the narrowing cast.
      settings.limits.max_per_address = static_cast<unsigned>(number);
    } else {
      // Reached by --max-connections alone, because of the list in `known`; a name added there
      // without its own branch would end up here.
      if (!ReadNumber(*value, 1, 10'000, number)) {
        settings.fault = "serve: --max-connections takes a number from 1 to 10000";
        return settings;
      }
      settings.limits.max_connections = static_cast<unsigned>(number);
    }
  }
  return settings;
}

ServedPrinters PrintersToServe(const PrinterProfiles& profiles, const SetupVariables& variables,
                               std::string& fault) {
  fault = profiles.fault;
  ServedPrinters printers;
  if (!fault.empty()) return printers;
  // Keeps the first fault found, yet still adds the printer, so the returned list means something
  // only while `fault` is empty.
  const auto serve = [&](const std::string& name, const RunSetup& run) {
    if (fault.empty() && !run.fault.empty()) fault = run.fault;
    if (const auto* refused = std::get_if<RefusedTarget>(&run.target); refused != nullptr && fault.empty()) {
      fault = "printer " + ShowText(name) + " names no printer: " + refused->reason;
    }
    printers.push_back({name, run.target, run.setup});
  };
  if (profiles.profiles.empty()) serve("default", ResolveProfileSetup(nullptr, false, variables, {}));
  // Each profile is used whole, as -P uses it; the variables lie over the
  // default profile alone, as they do for a run that names no profile.
  for (const PrinterProfile& profile : profiles.profiles) {
    // With "front" as the default of two profiles, "front" gets false as the second argument and
    // takes the variables, while "back" gets true and is used whole.
    const bool is_default = profiles.default_name == profile.name;
    serve(profile.name, ResolveProfileSetup(&profile, !is_default, variables, {}));
  }
  return printers;
}

// Returns 0 after --help or a stop by signal, kExitUsage for bad arguments or configuration, and 1
// when the library, the state directory or the listening fails.
int RunServe(const std::vector<std::string>& arguments, const PrinterProfiles& profiles,
             const SetupVariables& variables) {
  const ServeSettings settings = ParseServeArguments(arguments);
  if (settings.help) {
    std::fputs(std::string(kServeHelp).c_str(), stdout);
    return 0;
  }
  StandardErrorLog log;
  const auto refuse = [&](const std::string& fault, int status) {
    log.Say(fault);
    return status;
  };
  if (!settings.fault.empty()) return refuse(settings.fault + " (see stripewright serve --help)", kExitUsage);
  const ListenAddress listen = ReadListenAddress(settings.listen);
  if (!listen.fault.empty()) return refuse(listen.fault, kExitUsage);
  std::optional<std::string> token;
  if (settings.token_file) {
    SecretFile file = ReadSecretFile(*settings.token_file);
    if (!file.error.empty()) return refuse("--token-file: " + file.error, kExitUsage);
    token = std::move(file.secret);
  }
  // Off the loopback interface anyone on the network could print.
  if (!listen.loopback && !token) {
    return refuse("listening on " + ShowText(settings.listen) + ", off this machine, needs --token-file", kExitUsage);
  }
  std::string printers_fault;
  const ServedPrinters printers = PrintersToServe(profiles, variables, printers_fault);
  if (!printers_fault.empty()) return refuse(printers_fault, kExitUsage);

  // The HTTP library is loaded here, by serve alone, before anything is
  // opened or printed.
  if (const HttpLibraryLoad& http = LoadHttpLibrary(); !http.loaded) return refuse("serve: " + http.missing, 1);

  // An empty --state-dir stays empty here and does not fall back to the default, so the next test
  // refuses it.
  const std::string state_path = settings.state_dir.value_or(
      DefaultStateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), "stripewright"));
  if (state_path.empty()) return refuse("no state directory: set HOME or XDG_STATE_HOME, or give --state-dir", kExitUsage);
  StateDirectory state;
  if (std::string fault = state.Open(state_path); !fault.empty()) return refuse(fault, 1);

  // The stop signals are taken by this thread alone, below; a file that
  // outgrows its limit is an error to answer, not a signal that ends us.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  // Threads inherit the mask of the thread that creates them, so this has to come before the
  // servers are built and started. A stop signal that arrives during loading stays pending, and
  // sigwait below then returns at once.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
  // A write to a connection the client has closed then fails with EPIPE instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // The callback holds `log` by reference; `log` is declared earlier and so outlives the server.
  PrintServer server(printers, state, [&log](const std::string& line) { log.Say(line); }, settings.max_labels);
  server.Load();
  HttpApi http(server, settings.limits, token);
  // Nothing prints before the server is sure to serve.
  if (std::string fault = http.Start(listen); !fault.empty()) {
    // Start has not been called on this path, so PrintServer::Stop must also work on a server that
    // is only loaded.
    server.Stop();
    return refuse(ShowText(settings.listen) + ": " + fault, 1);
  }
  server.Start();
  // Cutting at the last colon keeps an IPv6 host whole: "[::1]:0" gives "[::1]". The port is asked
  // of `http`, since port 0 leaves the choice to the system.
  std::string where = settings.listen.substr(0, settings.listen.rfind(':'));
  log.Say("serving " + std::to_string(printers.size()) + (printers.size() == 1 ? " printer" : " printers") +
          " on http://" + where + ":" + std::to_string(http.Port()) + "/ (state in " + ShowText(state.Path()) + ")");

  int signal_number = 0;
  // Both signals stay blocked afterwards, so a second Ctrl-C does not cut the shutdown short.
  sigwait(&stop_signals, &signal_number);
  log.Say(std::string(signal_number == SIGINT ? "SIGINT" : "SIGTERM") +
          ": taking no more jobs; finishing the label being printed");
  // The HTTP side stops first, so that requests are no longer taken in while the print server
  // finishes its label.
  http.Stop();
  server.Stop();
  log.Say("stopped");
  return 0;
}

}  // namespace sw
