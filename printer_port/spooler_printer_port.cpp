/*
 * Feeds labels to a print spooler queue over IPP, one job per run of labels and one document per
 * label. Bytes pile up in label_ until a drain, which first settles any unfinished business from
 * an earlier call, then checks the job and queue, makes the job if there is none, and sends the
 * label. Requests go through Ask, and their answers are interpreted in TakeAnswer; Reach uses the
 * same routine for an answer that comes late, so both have the same effect. Status 0 means "go on"
 * between the private steps, and any other value ends the call. PortClose closes the job, words
 * the summary and resets the per-job state.
 */
#include "printer_port/spooler_printer_port.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "printer_port/host_and_port.h"
#include "printer_port/user_default_queue.h"

namespace sw {
namespace {

// What the queue says of itself while printing is asked at most this often.
constexpr std::chrono::seconds kStateAskedEvery{1};
// Raw: the spooler hands the bytes to the printer unchanged.
constexpr const char* kRawFormat = "application/vnd.cups-raw";
// IPP's limit for a name.
constexpr std::size_t kMaxTitle = 255;

// TakeAnswer looks these up by the same names. One left out here would read as absent there: state
// 0, no reasons, accepting jobs.
constexpr std::array<const char*, 4> kStateAttributes = {
    "printer-state", "printer-state-reasons", "printer-is-accepting-jobs", "printer-state-message"};

constexpr std::array<const char*, 2> kJobStateAttributes = {"job-state", "time-at-completed"};

// An absent attribute gives an empty string, because libcups answers a null attribute with a null
// text.
std::string Text(const CupsLibrary& cups, ipp_t& message, const char* name, ipp_tag_t tag, int index = 0) {
  const char* const text = cups.ippGetString(cups.ippFindAttribute(&message, name, tag), index, nullptr);
  return text == nullptr ? std::string() : std::string(text);
}

// The spooler's own message with its answer, when it sent one.
std::string StatusMessage(const CupsLibrary& cups, ipp_t& answer) {
  std::string message = Text(cups, answer, "status-message", IPP_TAG_TEXT);
  // With no message from the spooler, libcups supplies its standard words for the status code.
  if (message.empty()) message = cups.ippErrorString(cups.ippGetStatusCode(&answer));
  return message;
}

// Why a request about the queue was refused.
std::string QueueRefusal(const CupsLibrary& cups, ipp_t& answer) {
  switch (cups.ippGetStatusCode(&answer)) {
    case IPP_STATUS_ERROR_NOT_FOUND: return "no such queue (lpstat -p lists the queues)";
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "not accepting jobs (rejected by the administrator)";
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
      return "takes no raw jobs (a raw queue does: lpadmin -p QUEUE -m raw)";
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED: return "asks for a password, which this program cannot give";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED: return "not allowed to print here";
    default: return "refused: " + StatusMessage(cups, answer);
  }
}

// IPP errors start at 0x0400, this constant. So 0x0001 (done, some attributes ignored) passes, and
// 0x0406 (not found) fails.
bool Failed(const CupsLibrary& cups, ipp_t& answer) {
  return cups.ippGetStatusCode(&answer) >= IPP_STATUS_ERROR_BAD_REQUEST;
}

std::string Labels(int count) { return std::to_string(count) + (count == 1 ? " label" : " labels"); }

}  // namespace

// An empty resource_ marks a default queue still to be found; Reach then resolves it before
// anything is sent to the queue.
SpoolerPrinterPort::SpoolerPrinterPort(const SpoolerTarget& target, std::chrono::milliseconds time_out,
                                       const char* library)
    : PortBookkeeping(SpoolerTargetName(target), time_out),
      target_(target),
      link_(target.host, target.port, target.encrypted, time_out, library),
      queue_(target.queue),
      resource_(target.resource) {}

SpoolerPrinterPort::~SpoolerPrinterPort() {
  // A create request still awaiting its answer may already have made a job whose number is not
  // known here, so it needs closing as much as a numbered one.
  if (job_id_ != 0 || awaited_ == Asked::kCreateJob) PortClose();
}

void SpoolerPrinterPort::PortJobTitle(std::string_view title) {
  // The news of a lost job is kept while that job is still open, since Drain and EndOfJob refuse
  // by it.
  if (job_id_ == 0) lost_.clear();
  // Only printable ASCII: what the spooler shows in its lists.
  title_.clear();
  for (const char c : title.substr(0, kMaxTitle)) {
    const auto u = static_cast<unsigned char>(c);
    title_.push_back(u >= ' ' && u < 0x7F ? c : '?');
  }
}

// Only gathers; no request is made until PortDrain. job_bytes_ counts bytes from the moment they
// are taken, so it also covers a label that is dropped later.
PortPrinted SpoolerPrinterPort::PortPrintBytes(std::span<const std::uint8_t> bytes) {
  label_.insert(label_.end(), bytes.begin(), bytes.end());
  job_bytes_ += bytes.size();
  return {bytes.size(), {}};
}

PortQueue SpoolerPrinterPort::PortGiveUp() {
  // A label whose document is being sent is the spooler's to have or not;
  // the next call learns which.
  if (awaited_ == Asked::kLabel) return {};
  // label_ is reported but left in place. PortClose drops it, and needs to find it there to tell
  // an unfinished label from a whole one.
  return {.bytes = label_.size(), .reader_holds = false};
}

std::uint8_t SpoolerPrinterPort::ReadStatus() {
  // A readiness check comes before a job: a job lost before is no more news.
  if (job_id_ == 0) lost_.clear();
  // One wait is handed through all the steps of a call, so they share a time-out instead of each
  // starting its own.
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  if (const std::uint8_t not_ready = AskState(wait)) return not_ready;
  return Answered(kStatusTaken);
}

// A refusal part of the way leaves label_ in place unless the job is lost, so the next call takes
// up the same label. The order matters: late answers and doubts about the last send are settled
// before anything new is sent.
std::uint8_t SpoolerPrinterPort::Drain() {
  // job_id_ stays set after a loss, so this refusal repeats until PortClose; without it the rest
  // of the run would go into a job that has ended.
  if (job_id_ != 0 && !lost_.empty()) return Refused(kStatusIoError, lost_);
  // An answer still awaited has to be collected even when there are no bytes left to send.
  if (label_.empty() && awaited_ == Asked::kNothing) return Answered(kStatusTaken);
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  // Sending again before this is settled could print the label twice.
  if (label_unknown_) {
    if (const std::uint8_t not_ready = CountLabels(wait)) return not_ready;
  }
  // Reach or CountLabels may just have learnt that the label arrived and erased it; going on would
  // add an empty document to the job.
  if (label_.empty()) return Answered(kStatusTaken);
  // With labels 300 ms apart and the state asked at 0, those at 300, 600 and 900 ms use the stored
  // verdict and the one at 1200 ms asks again.
  if (!asked_ || std::chrono::steady_clock::now() - asked_at_ >= kStateAskedEvery) {
    if (const std::uint8_t not_ready = AskStates(wait)) return not_ready;
  } else if (readiness_.status != kStatusTaken) {
    // A verdict of "not ready" is repeated from memory too, so a queue that recovers may be
    // noticed up to a second late.
    return Refused(readiness_.status, readiness_.words);
  }
  // If an earlier create was answered late, Reach has already set job_id_, and no second job is
  // made.
  if (job_id_ == 0) {
    if (const std::uint8_t not_ready = CreateJob(wait)) return not_ready;
  }
  if (const std::uint8_t not_ready = SendLabel(wait)) return not_ready;
  return Answered(kStatusTaken);
}

std::uint8_t SpoolerPrinterPort::EndOfJob() {
  if (job_id_ != 0 && !lost_.empty()) return Refused(kStatusIoError, lost_);
  if (closed_ || (job_id_ == 0 && awaited_ != Asked::kCreateJob)) return Answered(kStatusTaken);
  // Set before any step that can fail, so that PortClose knows the close was tried and does not
  // wait for it once more.
  end_asked_ = true;
  PortWait wait = StartWait();
  // An answer to a close asked before is taken in here.
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  // Reach may have taken in the answer that closed the job, and a job without a number cannot be
  // named in a request.
  if (closed_ || job_id_ == 0) return Answered(kStatusTaken);
  if (label_unknown_) {
    if (const std::uint8_t not_ready = CountLabels(wait)) return not_ready;
  }
  // A job cancelled meanwhile is not closed as if it would print.
  if (const std::uint8_t not_ready = AskJobState(wait)) return not_ready;
  if (const std::uint8_t not_ready = CloseJob(wait)) return not_ready;
  return Answered(kStatusTaken);
}

// Settles what is outstanding, closes the job if it is still alive, and picks the summary from how
// that went. A refusal on the way does not stop it: the state is reset at the end in each case.
void SpoolerPrinterPort::PortClose() {
  summary_.clear();
  if (job_id_ != 0 || awaited_ == Asked::kCreateJob) {
    PortWait wait = StartWait();
    std::uint8_t closed = 0;
    if (!lost_.empty() || closed_) {
      // Nothing more to ask.
    } else if (end_asked_) {
      // The close was asked for as long as the printer is asked, and given
      // up: whether the job prints is not known.
      closed = kStatusTimedOut;
    } else {
      // A job given up: closed with the labels it holds.
      closed = Reach(wait);
      if (closed == 0 && label_unknown_) closed = CountLabels(wait);
    }
    // A label the printer was given up in never reaches the job.
    const bool whole = label_.empty();
    // Cleared after the test for a whole label but before CloseJob: should the job prove to be
    // gone, JobLost would otherwise count the dropped label among those lost.
    label_.clear();
    // Reach may have found the job lost, or found that none was made; only a live, unclosed job is
    // asked to close. This call can itself fill lost_, which is why the summary tests it
    // afterwards.
    if (closed == 0 && lost_.empty() && job_id_ != 0 && !closed_) closed = CloseJob(wait);
    const std::string job = "job " + JobName();
    // A job with 3 documents, 1 of them closing bytes, holds 2 labels. One with nothing but
    // closing bytes holds none, so its bytes are not put in doubt.
    const bool holds_labels = documents_ - closing_documents_ > 0;
    if (!lost_.empty()) {
      // Nothing to cancel: how the job ended is all there is to say.
      summary_ = lost_;
    } else if (job_id_ == 0) {
      // No job was made.
    } else if (closed != 0 && holds_labels) {
      // A scheduler stopped keeps the job held until it is released; one
      // killed forgets it: whether its labels print is not known.
      in_doubt_ = job_bytes_;
      summary_ = job + " not closed (" + words_ + "), so it may print later or never; " + ListCommand() +
                 " shows it: " + CancelCommand() + " removes it before you resume, or " + ReleaseCommand() +
                 " prints it if it is held and the resume skips its labels too";
    } else if (closed != 0 && end_asked_) {
      // One screen line: the job's name holds the queue's.
      summary_ = job + " not closed (" + words_ + "), whether it prints is not known; " + ListCommand() +
                 " shows it";
    } else if (closed != 0) {
      // The job holds no label here, so removing it is the only advice needed.
      summary_ = job + " not closed (" + words_ + "); " + CancelCommand() + " removes it";
    } else if (whole) {
      summary_ = job + " queued on " + Where();
    } else {
      // The close succeeded but an unfinished label was dropped, so what will print ends before
      // it.
      summary_ = job + " holds the labels printed so far; " + CancelCommand() + " removes it";
    }
  }
  // Has to come last: the summary is built from the job number and the counts that this resets.
  EndJob();
}

// Resets what belongs to one job. lost_, summary_ and in_doubt_ stay, because they are read after
// the close, and so do queue_ and resource_, so a default queue once found serves later jobs too.
void SpoolerPrinterPort::EndJob() {
  label_.clear();
  sent_ = 0;
  job_id_ = 0;
  documents_ = 0;
  job_bytes_ = 0;
  closing_ = false;
  closing_documents_ = 0;
  label_unknown_ = false;
  closed_ = false;
  end_asked_ = false;
  asked_ = false;
  awaited_ = Asked::kNothing;
  // Goes with clearing awaited_: an answer to the old job's request must not be taken for one to
  // the next job's.
  link_.Close();
}

// Callers run this before any request of their own, so an earlier answer is taken in first and
// resource_ is known when request addresses are built.
std::uint8_t SpoolerPrinterPort::Reach(PortWait& wait) {
  // The link decides whether an answer is still due; without one, awaited_ is out of date.
  if (!link_.Awaiting()) awaited_ = Asked::kNothing;
  // On a new connection the job's state is asked at once: the scheduler
  // may have been restarted without it.
  if (!link_.IsOpen()) asked_ = false;
  if (const std::string fault = link_.Open(wait); !fault.empty()) {
    // Only a scheduler that does not answer counts as a time-out; other faults in opening are I/O
    // errors.
    return Refused(fault == kSchedulerNotAnswering ? kStatusTimedOut : kStatusIoError, fault);
  }
  if (link_.Awaiting()) {
    const Asked what = awaited_;
    IppMessage answer;
    std::string fault;
    const IppLink::Outcome outcome = link_.AwaitAnswer(wait, answer, fault);
    if (outcome != IppLink::Outcome::kAnswered) return Unanswered(what, outcome, fault);
    awaited_ = Asked::kNothing;
    // A late answer can refuse as well, for instance when it says that the queue has stopped or
    // the job is gone.
    if (const std::uint8_t refused = TakeAnswer(what, *answer)) return refused;
  }
  // Comes after the awaited answer, which may be the very one that names the default queue.
  if (resource_.empty()) return ResolveDefault(wait);
  return 0;
}

std::uint8_t SpoolerPrinterPort::Ask(PortWait& wait, Asked what, ipp_t* request,
                                     std::span<const std::uint8_t> document) {
  // Takes ownership at once, so the request is released on each way out.
  const IppMessage owned = link_.Owned(request);
  IppMessage answer;
  std::string fault;
  // The default queue is asked for at the server's root, since its own path is what the answer
  // will tell.
  const std::string resource = what == Asked::kDefault ? "/" : resource_;
  const IppLink::Outcome outcome = link_.Exchange(*owned, resource, document, wait, answer, fault);
  if (outcome != IppLink::Outcome::kAnswered) return Unanswered(what, outcome, fault);
  return TakeAnswer(what, *answer);
}

// Sorts out a request without an answer. One still awaited is remembered for the next Reach.
// Otherwise nothing is left to wait for, and a label stays in label_ to be counted or sent again.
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

// Turns an answer into changes of the port's state, and returns 0 to go on or a refused status. It
// must depend only on `what` and the members, because it may run in a later call than the one that
// asked.
std::uint8_t SpoolerPrinterPort::TakeAnswer(Asked what, ipp_t& answer) {
  const CupsLibrary& cups = Cups();
  switch (what) {
    case Asked::kNothing: return 0;
    case Asked::kDefault: {
      const std::string name =
          Failed(cups, answer) ? std::string() : Text(cups, answer, "printer-name", IPP_TAG_NAME);
      // Covers both a refused request and an answer without a name.
      if (name.empty()) return Refused(kStatusIoError, "no default queue (choose one: lpoptions -d QUEUE)");
      queue_ = name;
      resource_ = "/printers/" + name;
      return 0;
    }
    case Asked::kState: {
      // Returns before asked_ and asked_at_ are touched, so a failed query does not count as a
      // fresh look at the queue.
      if (Failed(cups, answer)) return Refused(kStatusIoError, QueueRefusal(cups, answer));
      QueueState state;
      // A printer that does not say accepts jobs.
      ipp_attribute_t* const accepting =
          cups.ippFindAttribute(&answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
      state.accepting = accepting == nullptr || cups.ippGetBoolean(accepting, 0) != 0;
      state.state = cups.ippGetInteger(cups.ippFindAttribute(&answer, "printer-state", IPP_TAG_ENUM), 0);
      ipp_attribute_t* const reasons =
          cups.ippFindAttribute(&answer, "printer-state-reasons", IPP_TAG_KEYWORD);
      // An absent attribute has a count of 0, so the loop is skipped.
      for (int i = 0; i < cups.ippGetCount(reasons); ++i) {
        if (const char* reason = cups.ippGetString(reasons, i, nullptr)) state.reasons.emplace_back(reason);
      }
      state.message = Text(cups, answer, "printer-state-message", IPP_TAG_TEXT);
      // Stored before the refusal below, so that Drain can repeat the verdict without asking.
      readiness_ = ReadinessOf(state);
      asked_ = true;
      asked_at_ = std::chrono::steady_clock::now();
      if (readiness_.status != kStatusTaken) return Refused(readiness_.status, readiness_.words);
      return 0;
    }
    case Asked::kJobState: {
      // Tested before Failed, which would match the same status and report a passing error instead
      // of a lost job.
      if (JobGone(answer)) return JobLost(JobEnd::kGone);
      if (Failed(cups, answer))
        return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(cups, answer));
      // Only these two ends lose the job. Other states, and an absent one read as 0, fall through
      // to the check of the completion time.
      switch (cups.ippGetInteger(cups.ippFindAttribute(&answer, "job-state", IPP_TAG_ENUM), 0)) {
        case IPP_JSTATE_CANCELED: return JobLost(JobEnd::kCancelled);
        case IPP_JSTATE_ABORTED: return JobLost(JobEnd::kAborted);
        default: break;
      }
      // A document that reaches a job cancelled while it was still open
      // makes the scheduler list it as waiting again, to print in full at
      // its next start; only the time it was ended gives it away. It is
      // cancelled once more, now that nothing more is sent to it.
      if (cups.ippGetInteger(cups.ippFindAttribute(&answer, "time-at-completed", IPP_TAG_INTEGER), 0) > 0) {
        // Left as a flag because no wait is at hand here; AskJobState sends the cancel.
        cancel_again_ = true;
        return JobLost(JobEnd::kCancelled);
      }
      return 0;
    }
    // The job is already recorded as lost, so how the cancel went changes nothing.
    case Asked::kCancelJob: return 0;
    case Asked::kCreateJob: {
      if (Failed(cups, answer)) return Refused(kStatusIoError, QueueRefusal(cups, answer));
      job_id_ = cups.ippGetInteger(cups.ippFindAttribute(&answer, "job-id", IPP_TAG_INTEGER), 0);
      documents_ = 0;
      closing_documents_ = 0;
      lost_.clear();
      // An answer without a job-id reads as 0 and is refused, since later requests need a number.
      if (job_id_ <= 0) return Refused(kStatusIoError, "the scheduler made no job");
      return 0;
    }
    case Asked::kLabel:
      if (JobGone(answer)) return JobLost(JobEnd::kGone);
      if (Failed(cups, answer))
        return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(cups, answer));
      LabelArrived();
      return 0;
    case Asked::kLabelCount: {
      if (JobGone(answer)) return JobLost(JobEnd::kGone);
      if (Failed(cups, answer))
        return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(cups, answer));
      // With 3 documents known here, a count of 4 means the label arrived and is erased; a count
      // of 3 keeps it for the next drain to send.
      const int held =
          cups.ippGetInteger(cups.ippFindAttribute(&answer, "number-of-documents", IPP_TAG_INTEGER), 0);
      // Reached only with a usable answer, so a count that failed is tried again.
      label_unknown_ = false;
      // The label reached the job before the connection broke.
      if (held > documents_) LabelArrived();
      return 0;
    }
    case Asked::kCloseJob:
      if (JobGone(answer)) return JobLost(JobEnd::kGone);
      if (Failed(cups, answer))
        return Refused(kStatusIoError, "job " + JobName() + ": " + StatusMessage(cups, answer));
      // From here on PortEndJob and PortClose send no further close.
      closed_ = true;
      return 0;
  }
  return 0;
}

// "Not found" means the job only when one is open and the request was about it, so the queue's
// answers do not come through here.
bool SpoolerPrinterPort::JobGone(ipp_t& answer) {
  return job_id_ != 0 && Cups().ippGetStatusCode(&answer) == IPP_STATUS_ERROR_NOT_FOUND;
}

// Records the loss and drops the label. The count takes in a label in progress: 2 labels held and
// a third begun give 3, while 3 documents with 1 of closing bytes give 2 once closing_ is set.
std::uint8_t SpoolerPrinterPort::JobLost(JobEnd end) {
  // The labels the job held, and the one it was being given; the job's
  // closing bytes are no label.
  const int labels = documents_ - closing_documents_ + (label_.empty() || closing_ ? 0 : 1);
  const std::string job = "job " + JobName();
  switch (end) {
    case JobEnd::kCancelled:
      lost_ = job + " was cancelled on the spooler: " + Labels(labels) + " will not print";
      break;
    case JobEnd::kAborted:
      lost_ = job + " was aborted on the spooler: " + Labels(labels) + " will not print";
      break;
    case JobEnd::kGone:
      lost_ = job + " no longer exists on the spooler: none of its " + Labels(labels) + " will print";
      break;
  }
  // Cleared only after the count above has used it.
  label_.clear();
  sent_ = 0;
  label_unknown_ = false;
  return Refused(kStatusIoError, lost_);
}

// Needs resource_, so Reach comes first. The address is added before the other attributes because
// IPP wants the target right after the charset and language, which ippNewRequest puts in. The
// caller hands the result to Ask, which releases it.
ipp_t* SpoolerPrinterPort::QueueRequest(ipp_op_t operation) const {
  const CupsLibrary& cups = Cups();
  ipp_t* const request = cups.ippNewRequest(operation);
  char uri[HTTP_MAX_URI];
  // Escapes what a URI cannot hold: a space in a queue's name becomes %20.
  cups.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, target_.encrypted ? "ipps" : "ipp", nullptr,
                       link_.HostForUris().c_str(), link_.PortForUris(), resource_.c_str());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  return request;
}

// IPP lets a job be named by its queue's address and its number together, so job_id_ must be set
// by now.
ipp_t* SpoolerPrinterPort::JobRequest(ipp_op_t operation) const {
  ipp_t* const request = QueueRequest(operation);
  Cups().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id_);
  return request;
}

std::uint8_t SpoolerPrinterPort::ResolveDefault(PortWait& wait) {
  // The user's own default applies only to the configured scheduler; a server named in the target
  // is asked for its default.
  if (target_.host.empty()) {
    if (const std::string queue = UserDefaultQueue(); !queue.empty()) {
      queue_ = queue;
      resource_ = "/printers/" + queue;
      return 0;
    }
  }
  // Built without QueueRequest, which would need the queue's path.
  ipp_t* const request = Cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      "printer-name");
  return Ask(wait, Asked::kDefault, request);
}

std::uint8_t SpoolerPrinterPort::AskState(PortWait& wait) {
  ipp_t* const request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(kStateAttributes.size()), nullptr, kStateAttributes.data());
  return Ask(wait, Asked::kState, request);
}

std::uint8_t SpoolerPrinterPort::AskJobState(PortWait& wait) {
  ipp_t* const request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(kJobStateAttributes.size()), nullptr, kJobStateAttributes.data());
  const std::uint8_t not_ready = Ask(wait, Asked::kJobState, request);
  // The cancel goes out only after the state's answer is in, as the link carries one exchange at a
  // time here.
  if (cancel_again_) {
    cancel_again_ = false;
    static_cast<void>(Ask(wait, Asked::kCancelJob, JobRequest(IPP_OP_CANCEL_JOB)));
    // The cancel may have left its own words as the last reason; this puts the loss back as what
    // the caller hears.
    return Refused(kStatusIoError, lost_);
  }
  return not_ready;
}

std::uint8_t SpoolerPrinterPort::AskStates(PortWait& wait) {
  // The job first: a job that has ended is final, whatever the queue says.
  if (job_id_ != 0) {
    if (const std::uint8_t not_ready = AskJobState(wait)) return not_ready;
  }
  return AskState(wait);
}

// Makes an empty job. The title is fixed at this point, so a later PortJobTitle affects only the
// next job.
std::uint8_t SpoolerPrinterPort::CreateJob(PortWait& wait) {
  ipp_t* const request = QueueRequest(IPP_OP_CREATE_JOB);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  return Ask(wait, Asked::kCreateJob, request);
}

void SpoolerPrinterPort::LabelArrived() {
  ++documents_;
  if (closing_) ++closing_documents_;
  // Only the bytes sent are erased, as more may have joined while the answer was awaited: with 500
  // sent and 120 added since, the 120 remain. The minimum keeps the erase within the buffer.
  label_.erase(label_.begin(), label_.begin() + static_cast<std::ptrdiff_t>(std::min(sent_, label_.size())));
  sent_ = 0;
}

std::uint8_t SpoolerPrinterPort::SendLabel(PortWait& wait) {
  // Noted before the request, because the answer may be taken in within Ask and LabelArrived
  // relies on it.
  sent_ = label_.size();
  ipp_t* const request = JobRequest(IPP_OP_SEND_DOCUMENT);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, kRawFormat);
  // False for each label, since it is not known here whether another follows; CloseJob ends the
  // job instead.
  Cups().ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 0);
  return Ask(wait, Asked::kLabel, request, label_);
}

// TakeAnswer compares the spooler's count with documents_ to tell whether the last label got
// through.
std::uint8_t SpoolerPrinterPort::CountLabels(PortWait& wait) {
  ipp_t* const request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      "number-of-documents");
  return Ask(wait, Asked::kLabelCount, request);
}

std::uint8_t SpoolerPrinterPort::CloseJob(PortWait& wait) {
  return Ask(wait, Asked::kCloseJob, JobRequest(IPP_OP_CLOSE_JOB));
}

// Keeps the bare reason in words_ for PortClose to put in brackets, while the base gets it with a
// name: the queue's once a default was found, else the target's.
std::uint8_t SpoolerPrinterPort::Refused(std::uint8_t status, std::string_view what) {
  const std::string name =
      target_.resource.empty() && !queue_.empty() ? "queue " + queue_ : SpoolerTargetName(target_);
  words_ = what;
  return RefusedAs(status, name, what);
}

// Queue and number, the form the spooler's commands take; with no queue name known, the number
// alone.
std::string SpoolerPrinterPort::JobName() const {
  return queue_.empty() ? std::to_string(job_id_) : queue_ + "-" + std::to_string(job_id_);
}

std::string SpoolerPrinterPort::Server() const {
  if (target_.host.empty()) return {};
  return HostAndPort(target_.host, target_.port);
}

std::string SpoolerPrinterPort::Where() const {
  if (queue_.empty()) return SpoolerTargetName(target_);
  return target_.host.empty() ? queue_ : queue_ + " at " + Server();
}

// For a remote server the result is like "cancel -h printserver:631 labels-42".
std::string SpoolerPrinterPort::CancelCommand() const {
  return "cancel " + (target_.host.empty() ? std::string() : "-h " + Server() + " ") + JobName();
}

// "-W all" lists finished jobs too, so a job that has printed or been cancelled meanwhile still
// shows up.
std::string SpoolerPrinterPort::ListCommand() const {
  return "lpstat " + (target_.host.empty() ? std::string() : "-h " + Server() + " ") + "-W all -o " +
         (queue_.empty() ? JobName() : queue_);
}

std::string SpoolerPrinterPort::ReleaseCommand() const {
  return "lp " + (target_.host.empty() ? std::string() : "-h " + Server() + " ") + "-i " + JobName() +
         " -H resume";
}

}  // namespace sw
