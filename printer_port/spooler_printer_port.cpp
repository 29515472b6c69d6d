#include "printer_port/spooler_printer_port.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "printer_port/port_reason.h"
#include "printer_port/user_default_queue.h"

namespace sw {
namespace {

// What the queue says of itself while printing is asked at most this often.
constexpr std::chrono::seconds kStateAskedEvery{1};
// Raw: the spooler hands the bytes to the printer unchanged.
constexpr const char* kRawFormat = "application/vnd.cups-raw";
// IPP's limit for a name.
constexpr std::size_t kMaxTitle = 255;

constexpr std::array<const char*, 4> kStateAttributes = {
    "printer-state", "printer-state-reasons", "printer-is-accepting-jobs", "printer-state-message"};

std::string Text(ipp_t& message, const char* name, ipp_tag_t tag, int index = 0) {
  const char* const text = ippGetString(ippFindAttribute(&message, name, tag), index, nullptr);
  return text == nullptr ? std::string() : std::string(text);
}

// The spooler's own message with its answer, when it sent one.
std::string StatusMessage(ipp_t& answer) {
  std::string message = Text(answer, "status-message", IPP_TAG_TEXT);
  if (message.empty()) message = ippErrorString(ippGetStatusCode(&answer));
  return message;
}

// Why a request about the queue was refused.
std::string QueueRefusal(ipp_t& answer) {
  switch (ippGetStatusCode(&answer)) {
    case IPP_STATUS_ERROR_NOT_FOUND: return "no such queue (lpstat -p lists the queues)";
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "not accepting jobs (rejected by the administrator)";
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
      return "takes no raw jobs (a raw queue does: lpadmin -p QUEUE -m raw)";
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED: return "asks for a password, which this program cannot give";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED: return "not allowed to print here";
    default: return "refused: " + StatusMessage(answer);
  }
}

bool Failed(ipp_t& answer) { return ippGetStatusCode(&answer) >= IPP_STATUS_ERROR_BAD_REQUEST; }

}  // namespace

SpoolerPrinterPort::SpoolerPrinterPort(const SpoolerTarget& target, std::chrono::milliseconds time_out)
    : target_(target),
      time_out_(time_out),
      link_(target.host, target.port, target.encrypted, time_out),
      queue_(target.queue),
      resource_(target.resource) {}

SpoolerPrinterPort::~SpoolerPrinterPort() {
  if (job_id_ != 0 || awaited_ == Asked::kCreateJob) PortClose();
}

void SpoolerPrinterPort::PortJobTitle(std::string_view title) {
  // Only printable ASCII: what the spooler shows in its lists.
  title_.clear();
  for (const char c : title.substr(0, kMaxTitle)) {
    const auto u = static_cast<unsigned char>(c);
    title_.push_back(u >= ' ' && u < 0x7F ? c : '?');
  }
}

std::uint8_t SpoolerPrinterPort::PortPrintByte(std::uint8_t byte) {
  label_.push_back(byte);
  return kStatusTaken;
}

std::uint8_t SpoolerPrinterPort::PortStatus() {
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  if (const std::uint8_t not_ready = AskState(wait)) return not_ready;
  return Answered(kStatusTaken);
}

std::uint8_t SpoolerPrinterPort::PortDrain() {
  if (label_.empty() && awaited_ == Asked::kNothing) return Answered(kStatusTaken);
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  if (label_unknown_) {
    if (const std::uint8_t not_ready = CountLabels(wait)) return not_ready;
  }
  if (label_.empty()) return Answered(kStatusTaken);
  if (!asked_ || std::chrono::steady_clock::now() - asked_at_ >= kStateAskedEvery) {
    if (const std::uint8_t not_ready = AskState(wait)) return not_ready;
  } else if (readiness_.status != kStatusTaken) {
    return Refused(readiness_.status, readiness_.words);
  }
  if (job_id_ == 0) {
    if (const std::uint8_t not_ready = CreateJob(wait)) return not_ready;
  }
  if (const std::uint8_t not_ready = SendLabel(wait)) return not_ready;
  return Answered(kStatusTaken);
}

void SpoolerPrinterPort::PortClose() {
  summary_.clear();
  if (job_id_ != 0 || awaited_ == Asked::kCreateJob) {
    PortWait wait = StartWait();
    std::uint8_t closed = Reach(wait);
    if (closed == 0 && label_unknown_) closed = CountLabels(wait);
    // A label the printer was given up in never reaches the job.
    const bool whole = label_.empty();
    label_.clear();
    if (closed == 0 && job_id_ != 0) closed = CloseJob(wait);
    if (job_id_ != 0) {
      const std::string job = "job " + JobName();
      // One screen line: the job's name holds the queue's.
      if (closed != 0) {
        summary_ = job + " not closed (" + words_ + "); " + CancelCommand() + " removes it";
      } else if (whole) {
        summary_ = job + " queued on " + Where();
      } else {
        summary_ = job + " holds the labels printed so far; " + CancelCommand() + " removes it";
      }
    }
  }
  EndJob();
}

void SpoolerPrinterPort::EndJob() {
  label_.clear();
  sent_ = 0;
  job_id_ = 0;
  documents_ = 0;
  label_unknown_ = false;
  asked_ = false;
  awaited_ = Asked::kNothing;
  link_.Close();
}

std::uint8_t SpoolerPrinterPort::Reach(PortWait& wait) {
  if (!link_.Awaiting()) awaited_ = Asked::kNothing;
  if (const std::string fault = link_.Open(wait); !fault.empty()) {
    return Refused(fault == kSchedulerNotAnswering ? kStatusTimedOut : kStatusIoError, fault);
  }
  if (link_.Awaiting()) {
    const Asked what = awaited_;
    IppMessage answer;
    std::string fault;
    const IppLink::Outcome outcome = link_.AwaitAnswer(wait, answer, fault);
    if (outcome != IppLink::Outcome::kAnswered) return Unanswered(what, outcome, fault);
    awaited_ = Asked::kNothing;
    if (const std::uint8_t refused = TakeAnswer(what, *answer)) return refused;
  }
  if (resource_.empty()) return ResolveDefault(wait);
  return 0;
}

std::uint8_t SpoolerPrinterPort::Ask(PortWait& wait, Asked what, ipp_t* request,
                                     std::span<const std::uint8_t> document) {
  const IppMessage owned(request);
  IppMessage answer;
  std::string fault;
  const std::string resource = what == Asked::kDefault ? "/" : resource_;
  const IppLink::Outcome outcome = link_.Exchange(*owned, resource, document, wait, answer, fault);
  if (outcome != IppLink::Outcome::kAnswered) return Unanswered(what, outcome, fault);
  return TakeAnswer(what, *answer);
}

std::uint8_t SpoolerPrinterPort::Unanswered(Asked what, IppLink::Outcome outcome, const std::string& fault) {
  if (outcome == IppLink::Outcome::kAwaited) {
    awaited_ = what;
    return Refused(kStatusTimedOut, fault);
  }
  awaited_ = Asked::kNothing;
  // Whether the label reached the job is learnt from the job itself.
  if (outcome == IppLink::Outcome::kLost && what == Asked::kLabel) label_unknown_ = true;
  return Refused(kStatusIoError, fault);
}

std::uint8_t SpoolerPrinterPort::TakeAnswer(Asked what, ipp_t& answer) {
  switch (what) {
    case Asked::kNothing: return 0;
    case Asked::kDefault: {
      const std::string name = Failed(answer) ? std::string() : Text(answer, "printer-name", IPP_TAG_NAME);
      if (name.empty()) return Refused(kStatusIoError, "no default queue (choose one: lpoptions -d QUEUE)");
      queue_ = name;
      resource_ = "/printers/" + name;
      return 0;
    }
    case Asked::kState: {
      if (Failed(answer)) return Refused(kStatusIoError, QueueRefusal(answer));
      QueueState state;
      // A printer that does not say accepts jobs.
      ipp_attribute_t* const accepting =
          ippFindAttribute(&answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
      state.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
      state.state = ippGetInteger(ippFindAttribute(&answer, "printer-state", IPP_TAG_ENUM), 0);
      ipp_attribute_t* const reasons = ippFindAttribute(&answer, "printer-state-reasons", IPP_TAG_KEYWORD);
      for (int i = 0; i < ippGetCount(reasons); ++i) {
        if (const char* reason = ippGetString(reasons, i, nullptr)) state.reasons.emplace_back(reason);
      }
      state.message = Text(answer, "printer-state-message", IPP_TAG_TEXT);
      readiness_ = ReadinessOf(state);
      asked_ = true;
      asked_at_ = std::chrono::steady_clock::now();
      if (readiness_.status != kStatusTaken) return Refused(readiness_.status, readiness_.words);
      return 0;
    }
    case Asked::kCreateJob: {
      if (Failed(answer)) return Refused(kStatusIoError, QueueRefusal(answer));
      job_id_ = ippGetInteger(ippFindAttribute(&answer, "job-id", IPP_TAG_INTEGER), 0);
      documents_ = 0;
      if (job_id_ <= 0) return Refused(kStatusIoError, "the scheduler made no job");
      return 0;
    }
    case Asked::kLabel:
      if (Failed(answer)) return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(answer));
      LabelArrived();
      return 0;
    case Asked::kLabelCount: {
      if (Failed(answer)) return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(answer));
      const int held = ippGetInteger(ippFindAttribute(&answer, "number-of-documents", IPP_TAG_INTEGER), 0);
      label_unknown_ = false;
      // The label reached the job before the connection broke.
      if (held > documents_) LabelArrived();
      return 0;
    }
    case Asked::kCloseJob:
      if (Failed(answer)) return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(answer));
      return 0;
  }
  return 0;
}

ipp_t* SpoolerPrinterPort::QueueRequest(ipp_op_t operation) const {
  ipp_t* const request = ippNewRequest(operation);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, target_.encrypted ? "ipps" : "ipp", nullptr,
                   link_.HostForUris().c_str(), link_.PortForUris(), "%s", resource_.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

ipp_t* SpoolerPrinterPort::JobRequest(ipp_op_t operation) const {
  ipp_t* const request = QueueRequest(operation);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id_);
  return request;
}

std::uint8_t SpoolerPrinterPort::ResolveDefault(PortWait& wait) {
  if (target_.host.empty()) {
    if (const std::string queue = UserDefaultQueue(); !queue.empty()) {
      queue_ = queue;
      resource_ = "/printers/" + queue;
      return 0;
    }
  }
  ipp_t* const request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  return Ask(wait, Asked::kDefault, request);
}

std::uint8_t SpoolerPrinterPort::AskState(PortWait& wait) {
  ipp_t* const request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(kStateAttributes.size()), nullptr, kStateAttributes.data());
  return Ask(wait, Asked::kState, request);
}

std::uint8_t SpoolerPrinterPort::CreateJob(PortWait& wait) {
  ipp_t* const request = QueueRequest(IPP_OP_CREATE_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  return Ask(wait, Asked::kCreateJob, request);
}

void SpoolerPrinterPort::LabelArrived() {
  ++documents_;
  label_.erase(label_.begin(), label_.begin() + static_cast<std::ptrdiff_t>(std::min(sent_, label_.size())));
  sent_ = 0;
}

std::uint8_t SpoolerPrinterPort::SendLabel(PortWait& wait) {
  sent_ = label_.size();
  ipp_t* const request = JobRequest(IPP_OP_SEND_DOCUMENT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, kRawFormat);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 0);
  return Ask(wait, Asked::kLabel, request, label_);
}

std::uint8_t SpoolerPrinterPort::CountLabels(PortWait& wait) {
  ipp_t* const request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "number-of-documents");
  return Ask(wait, Asked::kLabelCount, request);
}

std::uint8_t SpoolerPrinterPort::CloseJob(PortWait& wait) {
  return Ask(wait, Asked::kCloseJob, JobRequest(IPP_OP_CLOSE_JOB));
}

std::uint8_t SpoolerPrinterPort::Answered(std::uint8_t status) {
  reason_.clear();
  words_.clear();
  return status;
}

std::uint8_t SpoolerPrinterPort::Refused(std::uint8_t status, std::string_view what) {
  const std::string name =
      target_.resource.empty() && !queue_.empty() ? "queue " + queue_ : SpoolerTargetName(target_);
  words_ = what;
  reason_ = PortReasonText(name, what);
  return status;
}

std::string SpoolerPrinterPort::JobName() const {
  return queue_.empty() ? std::to_string(job_id_) : queue_ + "-" + std::to_string(job_id_);
}

std::string SpoolerPrinterPort::Server() const {
  if (target_.host.empty()) return {};
  const std::string host =
      target_.host.find(':') != std::string::npos ? "[" + target_.host + "]" : target_.host;
  return host + ":" + std::to_string(target_.port);
}

std::string SpoolerPrinterPort::Where() const {
  if (queue_.empty()) return SpoolerTargetName(target_);
  return target_.host.empty() ? queue_ : queue_ + " at " + Server();
}

std::string SpoolerPrinterPort::CancelCommand() const {
  return "cancel " + (target_.host.empty() ? std::string() : "-h " + Server() + " ") + JobName();
}

}  // namespace sw
