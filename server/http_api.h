#pragma once
// The server's HTTP side, on libmicrohttpd: the JSON API under /api/, the
// web page at /, and the limits that keep one client from holding the
// others (body size, connections, slow clients).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/client_deadline.h"
#include "server/listen_address.h"
#include "server/print_server.h"

struct MHD_Daemon;

namespace sw {

struct HttpLimits {
  std::size_t max_body = 1 << 20;     // bytes of one request body
  unsigned max_connections = 128;     // at once; a request on one more is answered 503
  // Connections at once from one address; more are refused. 0: three
  // quarters of max_connections, so that one address never holds them all.
  unsigned max_per_address = 0;
  // A request's head and body are in within this time, and a connection
  // silent this long is closed.
  unsigned client_seconds = 10;

  unsigned PerAddress() const {
    return max_per_address != 0 ? max_per_address : std::max(1u, max_connections * 3 / 4);
  }
};

class HttpApi {
 public:
  // `token`: when given, every API request must carry it.
  HttpApi(PrintServer& server, const HttpLimits& limits, std::optional<std::string> token);
  ~HttpApi();
  HttpApi(const HttpApi&) = delete;
  HttpApi& operator=(const HttpApi&) = delete;

  // Starts listening; empty when it does, otherwise why not.
  std::string Start(const ListenAddress& listen);
  // The port it listens on (the system's choice for port 0).
  std::uint16_t Port() const;
  // Takes no more requests.
  void Stop();

  // What the request handler needs; libmicrohttpd calls it.
  struct Request;
  PrintServer& server;
  const HttpLimits limits;
  const std::optional<std::string> token;
  std::atomic<unsigned> connections{0};  // open now
  ClientDeadlines deadlines;

 private:
  MHD_Daemon* daemon_ = nullptr;
};

}  // namespace sw
