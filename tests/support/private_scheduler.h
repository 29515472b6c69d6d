#pragma once
// A print scheduler of the test's own: `cupsd -f` with its configuration,
// spool, cache, state and logs in a temporary folder, listening only on a
// free loopback port, without browsing, and with the job operations' usual
// rules (a job is its owner's). The system's own scheduler, if any, is never
// asked: the test's programs are pointed at this one (CUPS_SERVER) and its
// tools are run with -h. Run as root, the scheduler runs its backends as
// user lp, so the folder is made reachable for that user.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {

class PrivateScheduler {
 public:
  // Starts the scheduler and waits until it takes connections.
  PrivateScheduler();
  // Ends it (if it still runs) and removes its folder.
  ~PrivateScheduler();
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;

  // Empty when it runs; else why it does not (the package missing, its log).
  const std::string& failure() const { return failure_; }
  std::uint16_t port() const { return port_; }
  // "127.0.0.1:PORT", as CUPS_SERVER and the tools' -h take it.
  std::string Server() const;
  // ipp://127.0.0.1:PORT/printers/QUEUE
  std::string QueueUri(const std::string& queue) const;

  // A raw queue (lpadmin -p QUEUE -E -v DEVICE -m raw), enabled and
  // accepting jobs.
  bool AddRawQueue(const std::string& queue, const std::string& device_uri);
  // Runs one of the scheduler's tools (cupsdisable, cupsenable, cupsreject,
  // cupsaccept, cancel, lpstat...) against this scheduler; true when it
  // ended with status 0. `output` gets what it wrote.
  bool Tool(const std::vector<std::string>& arguments, std::string* output = nullptr);

  // An attribute of job `job_id` as the scheduler shows it ("job-name",
  // "job-state"); empty when it has none.
  std::string JobAttribute(int job_id, const std::string& name);
  // Documents the scheduler holds in its spool for jobs not yet printed.
  int SpooledDocuments() const;

  pid_t pid() const { return pid_; }
  // SIGSTOP: it takes connections (the kernel does) but never answers.
  void Stop();
  void Continue();
  // Ends it at once with SIGKILL.
  void Kill();
  // Ends it (SIGKILL when `killed`, else SIGTERM, as a service stop does)
  // and starts it again on the same port with the same queues; false when
  // it did not start.
  bool Restart(bool killed = false);

 private:
  void Start();
  bool WaitUntilListening();

  std::filesystem::path folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
  bool stopped_ = false;
  std::string failure_;
};

}  // namespace sw::test
