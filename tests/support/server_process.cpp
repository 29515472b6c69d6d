/*
 * Starts the server as a child process and talks to its HTTP API. Started must succeed before any
 * request, because it reads the port from the server's log and Url builds every address from it.
 * Requests then go through Headers, which adds the token once one is set. The waiting methods
 * poll, either the API or the log, until a deadline.
 */
#include "server_process.h"

#include <regex>
#include <thread>

namespace sw::test {

ServerProcess::ServerProcess(const std::string& printer, const std::string& state_dir,
                             const std::vector<std::string>& arguments, const std::vector<std::string>& prefix,
                             const EnvironmentChanges& changes) {
  std::vector<std::string> argv = prefix;
  argv.push_back(STRIPEWRIGHT_BINARY);
  argv.push_back("serve");
  bool listen_given = false;
  // The prefix test accepts both "--listen" and "--listen=...".
  for (const std::string& argument : arguments) listen_given |= argument.starts_with("--listen");
  // Port 0 lets the system pick a free port, so tests can run side by side; the log line tells
  // which one it was.
  if (!listen_given) argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
  argv.insert(argv.end(), {"--state-dir", state_dir});
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  EnvironmentChanges environment{{"STRIPEWRIGHT_PRINTER", printer}, {"STRIPEWRIGHT_PINS", std::nullopt}};
  // Applied last, so a caller's value replaces either default above.
  for (const auto& [name, value] : changes) environment[name] = value;
  process_ = std::make_unique<ChildProcess>(argv, ChildProcess::Options{environment, std::nullopt});
}

bool ServerProcess::Started() {
  // The slash after the port matters: a log read while the line is half written cannot match with
  // only some of the port's digits.
  static const std::regex kServing("serving [0-9]+ printers? on http://[^ ]*:([0-9]+)/");
  // 2000 rounds of 10 ms make the 20 seconds.
  for (int waited = 0; waited < 2000; ++waited) {
    std::smatch match;
    const std::string errors = process_->Errors();
    if (std::regex_search(errors, match, kServing)) {
      port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
      return true;
    }
    if (process_->Wait(0ms)) return false;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::string ServerProcess::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ServerProcess::Headers(std::vector<std::string> more) const {
  if (!token_.empty()) more.push_back("Authorization: Bearer " + token_);
  return more;
}

HttpAnswer ServerProcess::Get(const std::string& path) const { return HttpRequest("GET", Url(path), {}, Headers()); }

HttpAnswer ServerProcess::Post(const std::string& path, const std::string& body, const std::string& type) const {
  return HttpRequest("POST", Url(path), body, Headers({"Content-Type: " + type}));
}

HttpAnswer ServerProcess::Delete(const std::string& path) const {
  return HttpRequest("DELETE", Url(path), {}, Headers());
}

long long ServerProcess::PostJob(const nlohmann::json& job) const {
  const HttpAnswer answer = Post("/api/jobs", job.dump());
  if (answer.status != 201) return -1;
  return nlohmann::json::parse(answer.body).at("id").get<long long>();
}

nlohmann::json ServerProcess::Job(long long id) const {
  const HttpAnswer answer = Get("/api/jobs/" + std::to_string(id));
  // With exceptions off, a body that is not JSON gives a discarded value, which WaitForJob's
  // is_object check turns into another try.
  return nlohmann::json::parse(answer.body, nullptr, false);
}

bool ServerProcess::WaitForJob(long long id, const std::string& state, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    const nlohmann::json job = Job(id);
    if (job.is_object() && job.value("state", "") == state) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool ServerProcess::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (Errors().find(text) != std::string::npos) return true;
    // Checked after the search, so even a zero timeout looks at the log once. WaitForJob tests its
    // deadline first and with a zero timeout asks nothing.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace sw::test
