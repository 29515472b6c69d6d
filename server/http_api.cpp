/*
 * Serves the JSON API and the web page through callbacks that libmicrohttpd makes from its worker
 * threads. Handle runs several times for one request and keeps its progress in a Request hung on
 * the library's slot; once the body is in or refused, AnswerRequest takes it through the guards of
 * Route to Api or a web asset. Send turns the resulting Answer into the library's response.
 * CountConnection and Completed keep the connection count and the client deadlines and free the
 * Request. The HttpApi is the context of these callbacks, so it must outlive the daemon.
 */
#include "server/http_api.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <sys/socket.h>

#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

#include "label/printer_kind.h"
#include "label/stock_lengths.h"
#include "profiles/printer_profiles.h"
#include "server/http_library.h"
#include "server/request_guard.h"
#include "server/web_assets.h"

namespace sw {

using nlohmann::json;

// One request as it comes in: its body so far.
struct HttpApi::Request {
  std::string body;
  bool too_large = false;
  std::uint64_t discarded = 0;  // bytes of a body too large, read and let go
  // Set before an answer is queued, so that later calls of Handle for the same request neither
  // store more body nor answer twice.
  bool answered = false;
};

namespace {

constexpr std::string_view kJobsPath = "/api/jobs";
constexpr std::size_t kRecentJobs = 100;
// Worker threads of the HTTP side: a slow disk write of one request does
// not hold the others.
constexpr unsigned kHttpThreads = 4;
// Connections taken beyond the limit, to be told 503 rather than left to
// wait; more than these wait unanswered until one ends.
constexpr unsigned kSpareConnections = 16;
// A body too large is read and let go up to this much past the limit, so
// that the client, still sending, reads the answer rather than a reset
// connection; past it the answer is sent and the connection closed.
constexpr std::uint64_t kDiscardedBeyondLimit = 16 << 20;

// The HTTP library's functions: `serve` has loaded it before it builds the
// server (LoadHttpLibrary), so here it is always there.
const HttpLibrary& Mhd() { return LoadHttpLibrary().functions; }

// Json and the web assets fill the first fields by position, so a new field goes at the end.
struct Answer {
  unsigned status = MHD_HTTP_OK;
  std::string body;
  std::string content_type = "application/json";
  bool ask_for_token = false;
  bool close = false;  // the connection ends after the answer
};

// A reason from a port may name a path that is not UTF-8: such bytes are
// shown as U+FFFD rather than refusing the answer.
Answer Json(unsigned status, const json& value) {
  return {status, value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"};
}
Answer Message(unsigned status, std::string_view message) {
  return Json(status, {{"errors", json::array({{{"message", message}}})}});
}

std::string Header(MHD_Connection* connection, const char* name) {
  const char* value = Mhd().MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string ClientAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = Mhd().MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "?";
  char text[INET6_ADDRSTRLEN] = "?";
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  }
  return text;
}

json JobJson(const Job& job) {
  // Progress is asked once, so that state, count and reason come from the same call.
  const JobProgress progress = job.Progress();
  return {{"id", job.id},
          {"printer", job.plan.printer},
          {"name", job.plan.name},
          {"state", JobStateName(progress.state)},
          {"printed", progress.printed},
          {"total", job.total},
          {"reason", progress.reason}};
}

json FaultsJson(const std::vector<RequestFault>& faults) {
  json list = json::array();
  for (const RequestFault& fault : faults) {
    json entry = {{"message", fault.message}};
    if (fault.item) entry["item"] = *fault.item;
    if (fault.line) entry["line"] = *fault.line;
    if (fault.column) entry["column"] = *fault.column;
    list.push_back(std::move(entry));
  }
  return {{"errors", list}};
}

// A parameter given twice keeps the value handed over last; one without a value, as in `?name`,
// becomes an empty string.
MHD_Result CollectArgument(void* into, MHD_ValueKind, const char* key, const char* value) {
  (*static_cast<std::map<std::string, std::string>*>(into))[key] = value == nullptr ? "" : value;
  return MHD_YES;
}

// A query parameter whose name or value holds a NUL byte (%00): taken as
// the text before it, `printer=default%00evil` would be `default`.
MHD_Result FindNulArgument(void* found, MHD_ValueKind, const char* key, std::size_t key_size,
                           const char* value, std::size_t value_size) {
  // The sizes come from the library, so these views reach past a NUL, where the C strings of
  // CollectArgument would end. MHD_NO below stops the walk at the first hit.
  const bool nul =
      std::string_view(key, key_size).find('\0') != std::string_view::npos ||
      (value != nullptr && std::string_view(value, value_size).find('\0') != std::string_view::npos);
  if (nul) *static_cast<bool*>(found) = true;
  return nul ? MHD_NO : MHD_YES;
}

Answer PostJob(HttpApi& api, MHD_Connection* connection, const std::string& body) {
  std::string type = Header(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
  // "Text/CSV ; charset=utf-8" becomes "Text/CSV " here, loses its space in the loop and ends as
  // "text/csv". Without a semicolon, find gives npos and substr keeps the whole.
  type = type.substr(0, type.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  JobRequest request;
  if (type == "application/json") {
    request = ReadJsonJob(body, api.server.Rules());
  } else if (type == "text/plain" || type == "text/csv") {
    // The text bodies are read together with the query parameters, a JSON body without them.
    std::map<std::string, std::string> query;
    Mhd().MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectArgument, &query);
    request = ReadTextJob(body, query, api.server.Rules(), type == "text/csv" ? TextBody::kCsv : TextBody::kLines);
  } else {
    return Message(MHD_HTTP_UNSUPPORTED_MEDIA_TYPE, "a job is sent as application/json, text/plain or text/csv");
  }
  if (!request.faults.empty()) return Json(MHD_HTTP_BAD_REQUEST, FaultsJson(request.faults));
  const Submission submission = api.server.Submit(request.plan, ClientAddress(connection));
  switch (submission.outcome) {
    case Acceptance::kAccepted:
      return Json(MHD_HTTP_CREATED, {{"id", submission.job->id}, {"labels", submission.job->total}});
    case Acceptance::kRefused: return Message(MHD_HTTP_BAD_REQUEST, "printer: no such printer");
    case Acceptance::kStateFull:
      return Message(MHD_HTTP_INSUFFICIENT_STORAGE, "the server has no room to keep the job; it was not accepted");
    case Acceptance::kStateFault:
      return Message(MHD_HTTP_SERVICE_UNAVAILABLE, "the server cannot keep the job; it was not accepted");
    case Acceptance::kStopping:
      return Message(MHD_HTTP_SERVICE_UNAVAILABLE, "the server is stopping; the job was not accepted");
  }
  return Message(MHD_HTTP_INTERNAL_SERVER_ERROR, "");
}

// The path is matched before the method: an unknown path or job is 404, a known one with another
// method 405. Unlike the web assets, these paths refuse HEAD.
Answer Api(HttpApi& api, MHD_Connection* connection, std::string_view path, std::string_view method,
           const std::string& body) {
  if (path == "/api/printers") {
    if (method != "GET") return Message(MHD_HTTP_METHOD_NOT_ALLOWED, "GET only");
    json list = json::array();
    for (const PrinterView& view : api.server.Printers()) {
      list.push_back({{"name", view.printer->name},
                      {"kind", NameOf(view.printer->setup.kind)},
                      {"stock", StockText(view.printer->setup.stock)},  // as `stripewright profiles` shows it
                      {"ready", view.state.ready},
                      {"reason", view.state.reason},
                      {"queued", view.state.waiting_jobs}});
    }
    return Json(MHD_HTTP_OK, list);
  }
  if (path == kJobsPath) {
    if (method == "POST") return PostJob(api, connection, body);
    if (method != "GET") return Message(MHD_HTTP_METHOD_NOT_ALLOWED, "GET or POST only");
    json list = json::array();
    for (const auto& job : api.server.Recent(kRecentJobs)) list.push_back(JobJson(*job));
    return Json(MHD_HTTP_OK, list);
  }
  // The bare /api/jobs has returned above, so a path with this prefix is longer and the index
  // stays inside it. "/api/jobsx" fails the test for '/' and gets the 404 at the end.
  if (path.starts_with(kJobsPath) && path[kJobsPath.size()] == '/') {
    const std::string_view id_text = path.substr(kJobsPath.size() + 1);
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    // The whole rest must be the number: "12" looks up job 12, while "", "12a", "-1" and a number
    // past 64 bits give 404.
    const std::shared_ptr<Job> job =
        error == std::errc() && end == id_text.data() + id_text.size() ? api.server.Find(id) : nullptr;
    if (job == nullptr) return Message(MHD_HTTP_NOT_FOUND, "no such job");
    if (method == "GET") return Json(MHD_HTTP_OK, JobJson(*job));
    if (method == "DELETE") {
      // The result of Cancel decides, not a look at the state beforehand, as the job may finish in
      // between.
      if (!api.server.Cancel(job, ClientAddress(connection))) {
        return Message(MHD_HTTP_CONFLICT, "the job has finished");
      }
      return Json(MHD_HTTP_ACCEPTED, JobJson(*job));
    }
    return Message(MHD_HTTP_METHOD_NOT_ALLOWED, "GET or DELETE only");
  }
  return Message(MHD_HTTP_NOT_FOUND, "no such resource");
}

// The order matters: the host and site checks cover the web page as well as the API, the size and
// NUL checks come before the body or the query is used, and the token is asked for under /api/
// alone, so a browser can load the page without one.
Answer Route(HttpApi& api, MHD_Connection* connection, std::string_view path, std::string_view method,
             const HttpApi::Request& request) {
  const std::string host = Header(connection, MHD_HTTP_HEADER_HOST);
  // Without a token only this machine's names reach the server, so that a
  // page elsewhere cannot rename itself into it.
  if (!api.token && !LoopbackHost(host)) return Message(MHD_HTTP_MISDIRECTED_REQUEST, "unknown host name");
  if (!SameSite(Header(connection, MHD_HTTP_HEADER_ORIGIN), host, Header(connection, "Sec-Fetch-Site"))) {
    return Message(MHD_HTTP_FORBIDDEN, "requests from pages of other sites are refused");
  }
  // The body was let go, so the request must end here: Api would take the empty string for all of
  // it.
  if (request.too_large) {
    return Message(MHD_HTTP_CONTENT_TOO_LARGE,
                   "the body is larger than the " + std::to_string(api.limits.max_body) + " bytes a request may hold");
  }
  bool nul = false;
  Mhd().MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, FindNulArgument, &nul);
  if (nul) return Message(MHD_HTTP_BAD_REQUEST, "a query parameter holds a NUL byte (%00)");
  if (!path.starts_with("/api/")) {
    const WebAsset* asset = FindWebAsset(path);
    if (asset == nullptr) return Message(MHD_HTTP_NOT_FOUND, "no such page");
    if (method != "GET" && method != "HEAD") return Message(MHD_HTTP_METHOD_NOT_ALLOWED, "GET only");
    return {MHD_HTTP_OK, std::string(asset->body), std::string(asset->content_type)};
  }
  if (api.token && !BearerTokenMatches(Header(connection, MHD_HTTP_HEADER_AUTHORIZATION), *api.token)) {
    Answer answer = Message(MHD_HTTP_UNAUTHORIZED, "this server wants its token: Authorization: Bearer TOKEN");
    answer.ask_for_token = true;
    return answer;
  }
  return Api(api, connection, path, method, request.body);
}

MHD_Result Send(MHD_Connection* connection, const Answer& answer) {
  const HttpLibrary& mhd = Mhd();
  // The bytes may go out after this function has returned and the Answer is gone, so the library
  // must take a copy. It only reads the buffer, hence the const_cast.
  MHD_Response* response = mhd.MHD_create_response_from_buffer(
      answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  mhd.MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                              (answer.content_type + (answer.content_type.starts_with("text/") ||
                                                              answer.content_type == "application/json"
                                                          ? "; charset=utf-8"
                                                          : ""))
                                  .c_str());
  mhd.MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  mhd.MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  mhd.MHD_add_response_header(response, "X-Frame-Options", "DENY");
  // Scripts and styles load from this server's own files alone: an inline one in the page is
  // blocked, and so is submitting a form. Images may also be data: URLs.
  mhd.MHD_add_response_header(
      response, "Content-Security-Policy",
      "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; form-action 'none'");
  mhd.MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  if (answer.ask_for_token) mhd.MHD_add_response_header(response, MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Bearer");
  if (answer.close) mhd.MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  // Of the 503 answers, the one for too many connections sets close and so gets Retry-After; those
  // of PostJob do not.
  if (answer.status == MHD_HTTP_SERVICE_UNAVAILABLE && answer.close) {
    mhd.MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, "1");
  }
  // Queueing takes a reference of its own; the destroy call drops this function's, and the library
  // frees the response when it is done with it.
  const MHD_Result result = mhd.MHD_queue_response(connection, answer.status, response);
  mhd.MHD_destroy_response(response);
  return result;
}

// Answers a request whose head and body are in.
MHD_Result AnswerRequest(HttpApi& api, MHD_Connection* connection, const char* url, const char* method,
                         HttpApi::Request& request) {
  request.answered = true;
  // Lifted before the work starts; otherwise a slow disk write while the job is submitted could
  // shut off a client whose request came in time.
  api.deadlines.Received(connection);
  try {
    Answer answer = Route(api, connection, url, method, request);
    // The rest of a body past the bound is not read: the connection ends.
    if (request.discarded > api.limits.max_body + kDiscardedBeyondLimit) answer.close = true;
    return Send(connection, answer);
  } catch (const std::exception&) {
    // Out of memory, most likely: this request fails, the server goes on.
    return Send(connection, Message(MHD_HTTP_INTERNAL_SERVER_ERROR, "the server could not answer"));
  }
}

// A body in two pieces makes four calls: one with the head alone, one for each piece and a last
// with an upload size of 0. Returning MHD_YES without queueing an answer asks for the next call.
MHD_Result Handle(void* context, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char* upload_data, std::size_t* upload_size, void** request_slot) {
  HttpApi& api = *static_cast<HttpApi*>(context);
  auto* request = static_cast<HttpApi::Request*>(*request_slot);
  if (request == nullptr) {
    request = new HttpApi::Request;
    *request_slot = request;
    // The count includes this connection: with the default limit of 128, the 503 starts at 129
    // open. Start sets the library's own limit to 128 + 16 = 144 to leave room for it.
    if (api.connections.load() > api.limits.max_connections) {
      request->answered = true;
      Answer answer = Message(MHD_HTTP_SERVICE_UNAVAILABLE, "too many connections at once; try again");
      answer.close = true;
      return Send(connection, answer);
    }
    // A body announced larger than the limit is refused: at once when the
    // client waits to be told to send it, otherwise once it is in.
    const std::string length = Header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    std::uint64_t announced = 0;
    // A length that is missing, as with a chunked body, or is no number leaves too_large false;
    // the bytes are then counted as they come in.
    if (!length.empty() && std::from_chars(length.data(), length.data() + length.size(), announced).ec == std::errc() &&
        announced > api.limits.max_body) {
      request->too_large = true;
      std::string expect = Header(connection, MHD_HTTP_HEADER_EXPECT);
      for (char& c : expect) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (expect == "100-continue") return AnswerRequest(api, connection, url, method, *request);
    }
    return MHD_YES;
  }
  // Setting *upload_size to 0 reports the piece as taken; bytes not reported so would be handed
  // over again.
  if (*upload_size != 0) {
    if (request->answered) {
      // Answered past the bound: the rest is not read.
      *upload_size = 0;
      return MHD_YES;
    }
    // Checked before appending, so the body never outgrows the limit: with 1,048,576 allowed,
    // 1,048,000 held and 1,000 more make 1,049,000, and the body is dropped. Exactly 1,048,576
    // passes.
    if (!request->too_large && request->body.size() + *upload_size > api.limits.max_body) {
      request->too_large = true;
      // Starts from the bytes kept so far; this piece is added below, so the count covers the
      // whole body up to now.
      request->discarded = request->body.size();
      request->body.clear();
      request->body.shrink_to_fit();
    }
    if (request->too_large) {
      request->discarded += *upload_size;
      *upload_size = 0;
      // With the default limit this is past 1 MiB + 16 MiB = 17,825,792 bytes.
      if (request->discarded > api.limits.max_body + kDiscardedBeyondLimit) {
        return AnswerRequest(api, connection, url, method, *request);
      }
      return MHD_YES;
    }
    request->body.append(upload_data, *upload_size);
    *upload_size = 0;
    return MHD_YES;
  }
  if (request->answered) return MHD_YES;
  return AnswerRequest(api, connection, url, method, *request);
}

void CountConnection(void* context, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
  HttpApi& api = *static_cast<HttpApi*>(context);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    ++api.connections;
    const MHD_ConnectionInfo* info = Mhd().MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    // Without a socket number the connection is counted but has no deadline; later calls for its
    // key find no entry and do nothing.
    if (info != nullptr) api.deadlines.Opened(connection, info->connect_fd);
  } else {
    --api.connections;
    api.deadlines.Closed(connection);
  }
}

void Completed(void* context, MHD_Connection* connection, void** request_slot, MHD_RequestTerminationCode) {
  delete static_cast<HttpApi::Request*>(*request_slot);
  *request_slot = nullptr;
  // The next deadline starts here, not when the answer is queued, so the time spent sending it
  // does not count against the client.
  static_cast<HttpApi*>(context)->deadlines.Answered(connection);
}

}  // namespace

HttpApi::HttpApi(PrintServer& print_server, const HttpLimits& http_limits, std::optional<std::string> api_token)
    : server(print_server),
      limits(http_limits),
      token(std::move(api_token)),
      deadlines(std::chrono::seconds(http_limits.client_seconds)) {}

// The daemon must end before the members go, as its callbacks use the deadlines and the connection
// count.
HttpApi::~HttpApi() { Stop(); }

// Needs daemon_ to be null, as after construction or Stop, since the pointer is overwritten.
std::string HttpApi::Start(const ListenAddress& listen) {
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO;
  if (listen.ipv6) flags |= MHD_USE_IPv6;
  // The options pass through C varargs unchecked: each number must be an unsigned int, as the
  // library reads it, and MHD_OPTION_END must close the list. The port argument of 0 has no
  // effect, as the socket address holds the port. One address gets 128 * 3 / 4 = 96 connections by
  // default.
  daemon_ = Mhd().MHD_start_daemon(flags, 0, nullptr, nullptr, &Handle, this,
                                   MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&listen.address),
                                   MHD_OPTION_CONNECTION_LIMIT, limits.max_connections + kSpareConnections,
                                   MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits.client_seconds),
                                   MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.PerAddress(),
                                   MHD_OPTION_THREAD_POOL_SIZE, kHttpThreads,
                                   MHD_OPTION_NOTIFY_COMPLETED, &Completed, this,
                                   MHD_OPTION_NOTIFY_CONNECTION, &CountConnection, this,
                                   MHD_OPTION_END);
  if (daemon_ == nullptr) return "cannot listen there (the address is in use or not this machine's)";
  return {};
}

// Gives 0 before Start, after Stop and when the library reports nothing.
std::uint16_t HttpApi::Port() const {
  const MHD_DaemonInfo* info =
      daemon_ == nullptr ? nullptr : Mhd().MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  return info == nullptr ? 0 : info->port;
}

// MHD_stop_daemon waits for the worker threads, so no callback runs after it. Clearing the pointer
// lets the destructor call this again without effect.
void HttpApi::Stop() {
  if (daemon_ != nullptr) Mhd().MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

}  // namespace sw
