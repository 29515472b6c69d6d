#pragma once
// `stripewright serve` run by a test: on a free loopback port the system
// chooses, with a state directory of the test's, and the API at hand.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "http_client.h"

namespace sw::test {

class ServerProcess {
 public:
  // `printer` is STRIPEWRIGHT_PRINTER; `arguments` come after "serve"
  // (--listen 127.0.0.1:0 unless they give one); `prefix` is a command the
  // server runs under (prlimit ...); `environment` changes its environment.
  ServerProcess(const std::string& printer, const std::string& state_dir,
                const std::vector<std::string>& arguments = {}, const std::vector<std::string>& prefix = {},
                const EnvironmentChanges& environment = {});

  // True once the server said where it listens (within 20 s); false when
  // it ended or said nothing.
  bool Started();
  std::uint16_t Port() const { return port_; }
  std::string Url(const std::string& path) const;

  // The token every request carries from now on.
  void UseToken(const std::string& token) { token_ = token; }
  HttpAnswer Get(const std::string& path) const;
  HttpAnswer Post(const std::string& path, const std::string& body,
                  const std::string& type = "application/json") const;
  HttpAnswer Delete(const std::string& path) const;
  // POSTs a JSON job and gives its id; -1 when it was not accepted.
  long long PostJob(const nlohmann::json& job) const;
  // GET /api/jobs/ID.
  nlohmann::json Job(long long id) const;
  // Waits until the job is in `state` (up to `timeout`); false when it never is.
  bool WaitForJob(long long id, const std::string& state, std::chrono::milliseconds timeout = 30s) const;

  void Signal(int signal_number) { process_->Signal(signal_number); }
  pid_t Pid() const { return process_->Pid(); }
  std::optional<int> Wait(std::chrono::milliseconds timeout = 30s) { return process_->Wait(timeout); }
  std::string Errors() const { return process_->Errors(); }
  // Waits until the log (standard error) holds `text`; false when it never does.
  bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = 10s) const;

 private:
  std::vector<std::string> Headers(std::vector<std::string> more = {}) const;

  std::unique_ptr<ChildProcess> process_;
  std::uint16_t port_ = 0;
  std::string token_;
};

}  // namespace sw::test
