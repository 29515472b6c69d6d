#pragma once
// One connection to an IPP server (a print spooler's scheduler, or a
// printer that speaks IPP) through libcups, loaded when the link is first
// opened, with every wait in the slices
// of a PortWait: the name lookup, the connection, each request and each
// answer. An answer that has not come when a wait is over stays awaited
// on the same connection, so that a later call learns how the request
// ended instead of guessing.

#include <cups/cups.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "printer_port/cups_library.h"
#include "printer_port/host_lookup.h"
#include "printer_port/port_wait.h"

namespace sw {

// Why a call ended with no answer from the server in time.
inline constexpr std::string_view kSchedulerNotAnswering = "scheduler not answering";

// Deletes an IPP message through the library that made it.
struct IppDelete {
  const CupsLibrary* cups = nullptr;
  void operator()(ipp_t* message) const { cups->ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

class IppLink {
 public:
  // `host` empty: the scheduler the user's CUPS configuration names
  // (CUPS_SERVER, client.conf, else the local one), with its port and
  // encryption; otherwise `host` and `port`, encrypted when asked.
  // `library` is the spooler library's file, loaded at the first Open.
  IppLink(std::string host, std::uint16_t port, bool encrypted, std::chrono::milliseconds time_out,
          const char* library = kCupsLibraryFile);
  ~IppLink();
  IppLink(const IppLink&) = delete;
  IppLink& operator=(const IppLink&) = delete;

  // Connects when there is no connection, loading the spooler library
  // first when it is not yet. Empty when connected, else why not
  // ("scheduler not running (connection refused)", the library missing).
  std::string Open(PortWait& wait);
  // The library's functions: only once Open has succeeded.
  const CupsLibrary& Cups() const { return *cups_; }
  // A message of the library's, deleted by it.
  IppMessage Owned(ipp_t* message) const { return IppMessage(message, IppDelete{cups_}); }
  bool IsOpen() const { return http_ != nullptr; }
  // Drops the connection, and any answer still awaited on it.
  void Close();
  // "localhost:631", or the local scheduler's socket: what the URIs in
  // requests to this server name as their host.
  const std::string& HostForUris() const { return uri_host_; }
  int PortForUris() const { return uri_port_; }

  enum class Outcome {
    kAnswered,  // `answer` holds the server's answer
    kAwaited,   // sent whole, no answer within the wait: AwaitAnswer goes on waiting
    kNotDone,   // refused or never sent whole: the server did nothing; `fault` says why
    kLost,      // the connection broke after the request was sent whole: whether the
                // server did it is not known; `fault` says why
  };
  // Sends `request` to `resource` on the open connection, `document` after
  // it, and waits for the answer. With an answer still awaited, nothing is
  // sent (kNotDone): AwaitAnswer first.
  Outcome Exchange(ipp_t& request, const std::string& resource, std::span<const std::uint8_t> document,
                   PortWait& wait, IppMessage& answer, std::string& fault);
  bool Awaiting() const { return awaiting_; }
  // Waits again for the answer to the last request sent.
  Outcome AwaitAnswer(PortWait& wait, IppMessage& answer, std::string& fault);

 private:
  // libcups asks this when one of its waits has run a slice.
  static int StillWaiting(http_t* http, void* link);
  std::string Connect(PortWait& wait, const std::string& host, int port, http_encryption_t encryption);
  // Closes the connection; returns `outcome` with `fault` set to `why`.
  Outcome Broken(Outcome outcome, std::string_view why, std::string& fault);

  const char* library_;
  const CupsLibrary* cups_ = nullptr;
  std::string host_;
  std::uint16_t port_;
  bool encrypted_;
  std::chrono::milliseconds time_out_;
  std::unique_ptr<HostLookup> lookup_;
  std::string looked_up_;  // the host and port lookup_ is for
  http_t* http_ = nullptr;
  std::string uri_host_ = "localhost";
  int uri_port_ = 631;
  bool awaiting_ = false;
  std::string awaited_resource_;
  PortWait* wait_ = nullptr;  // the wait of the call under way
};

}  // namespace sw
