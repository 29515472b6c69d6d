#pragma once
// A real HTTP client for the server's tests, on libcurl: one request, its
// status, headers and body.

#include <string>
#include <vector>

namespace sw::test {

struct HttpAnswer {
  long status = 0;  // 0: no answer (refused, cut off or timed out)
  std::string body;
  std::string headers;
};

// `headers` as "Name: value". A body is sent for any method when not empty.
HttpAnswer HttpRequest(const std::string& method, const std::string& url, const std::string& body = {},
                       const std::vector<std::string>& headers = {}, long timeout_ms = 20'000);

}  // namespace sw::test
