/*
 * Runs a cupsd as a child process with its files in a temporary folder, and talks to it over a
 * loopback port. The constructor writes the configuration and calls Start, which forks and then
 * polls the port until a connection succeeds or the child has ended. Problems are kept in failure_
 * instead of thrown, so a caller checks that first. The folder and port stay the same for the
 * object's life, which is how Restart finds its queues again, and pid_ is above 0 only while there
 * is a child to wait for.
 */
#include "private_scheduler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "child_process.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kScheduler = "/usr/sbin/cupsd";

// A loopback port nobody listens on now.
std::uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  std::uint16_t port = 0;
  // Binding to port 0 lets the kernel choose a free port, and getsockname tells which it took. If
  // a step fails, 0 is returned.
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

// Only a connection is tried and nothing is sent. The kernel completes it for any listening
// socket, so a scheduler halted by Stop still counts as answering.
bool Answers(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

// A file that cannot be opened gives an empty string, so the logs can be joined into a failure
// message without checking that they exist.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tools are found where Debian's cups-client puts them.
std::string ToolPath(const std::string& tool) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    const std::string path = folder + tool;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return tool;
}

// The job operations as the Debian package's own configuration has them; the
// administration operations the tests use are open to them.
constexpr const char* kPolicy = R"(<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes Cancel-Current-Job Suspend-Current-Job Resume-Job Cancel-My-Jobs Close-Job CUPS-Move-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Cancel-Job CUPS-Authenticate-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

}  // namespace

PrivateScheduler::PrivateScheduler() {
  if (access(kScheduler, X_OK) != 0) {
    failure_ = std::string(kScheduler) + " is not installed (Debian package cups)";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "stripewright-scheduler-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so the pattern holds the real folder name
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    failure_ = "mkdtemp failed";
    return;
  }
  // Set only once the folder exists: the destructor takes an empty folder_ to mean that there is
  // nothing to remove.
  folder_ = pattern;
  const bool root = geteuid() == 0;
  // The backends run as lp under a root scheduler: they must reach the
  // folder (the scheduler sets the folders inside it up itself).
  chmod(folder_.c_str(), 0755);
  for (const char* sub : {"conf", "conf/ssl", "spool", "spool/tmp", "cache", "state", "log"}) {
    fs::create_directories(folder_ / sub);
    // Set explicitly, because the umask may have taken rights away when the folder was created.
    chmod((folder_ / sub).c_str(), 0755);
  }
  port_ = FreePort();
  // The unnamed stream ends with this statement, so the file is written out and closed before the
  // scheduler reads it.
  std::ofstream(folder_ / "conf/cupsd.conf")
      << "Listen 127.0.0.1:" << port_ << "\n"
      << "Browsing No\nBrowseLocalProtocols none\nDefaultAuthType Basic\nWebInterface No\n"
      << "LogLevel info\nMaxLogSize 0\n"
      << "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
      << kPolicy;
  // Null when the group id has no name; the SystemGroup line is then left out.
  const group* own_group = getgrgid(getegid());
  std::ofstream files(folder_ / "conf/cups-files.conf");
  const std::string f = folder_.string();
  files << "ServerRoot " << f << "/conf\nRequestRoot " << f << "/spool\nTempDir " << f << "/spool/tmp\n"
        << "CacheDir " << f << "/cache\nStateDir " << f << "/state\n"
        << "ErrorLog " << f << "/log/error_log\nAccessLog " << f << "/log/access_log\n"
        << "PageLog " << f << "/log/page_log\nPrintcap " << f << "/state/printcap\n"
        << "ServerKeychain " << f << "/conf/ssl\n"
        << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
  if (root) {
    files << "User lp\nGroup lp\nSystemGroup root\n";
  } else if (own_group != nullptr) {
    files << "SystemGroup " << own_group->gr_name << "\n";
  }
  // This stream is still in scope when Start runs, so without the close the scheduler could read a
  // file whose end is still in the buffer.
  files.close();

  Start();
}

void PrivateScheduler::Start() {
  pid_ = fork();
  if (pid_ == 0) {
    const int log = open((folder_ / "log/stdout").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(log, 1);
    dup2(log, 2);
    // Its own process group: a test's signals to itself never reach it.
    setpgid(0, 0);
    const std::string conf = (folder_ / "conf/cupsd.conf").string();
    const std::string files_conf = (folder_ / "conf/cups-files.conf").string();
    execl(kScheduler, kScheduler, "-f", "-c", conf.c_str(), "-s", files_conf.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit skips the exit handlers and stream buffers copied from
    // the test process; the parent sees a child that ended and stops waiting.
    _exit(127);
  }
  if (pid_ < 0) {
    failure_ = "fork failed";
    return;
  }
  // After a timeout pid_ stays set, so the destructor still ends the child; if the child ended by
  // itself, pid_ is already -1.
  if (!WaitUntilListening()) {
    failure_ = "the scheduler did not start: " + ReadAll(folder_ / "log/stdout") +
               ReadAll(folder_ / "log/error_log");
  }
}

bool PrivateScheduler::Restart(bool killed) {
  if (pid_ > 0) {
    // A halted process does not act on SIGTERM until it continues, and the waitpid below has no
    // time limit.
    if (stopped_) Continue();
    kill(pid_, killed ? SIGKILL : SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once waited for, the number may be given to another process, so it must not be signalled
    // again.
    pid_ = -1;
  }
  // Until the old one's listening socket is gone, the new one cannot bind.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (Answers(port_) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  // Start writes failure_ only when something goes wrong, so an old message would make a good
  // restart look failed.
  failure_.clear();
  Start();
  return failure_.empty();
}

PrivateScheduler::~PrivateScheduler() {
  if (pid_ > 0) {
    if (stopped_) kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + 5s;
    // waitpid gives 0 while the child runs. It has 5 s to end after SIGTERM, then SIGKILL ends it
    // and the second waitpid collects it.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  if (!folder_.empty()) {
    // With an error code remove_all reports a failure there instead of throwing a filesystem error
    // out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

bool PrivateScheduler::WaitUntilListening() {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    // Looking for an ended child in each round lets a scheduler that rejects its configuration
    // fail at once instead of after 10 s. This call also collects the child, hence the reset of
    // pid_.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (Answers(port_)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::string PrivateScheduler::Server() const { return "127.0.0.1:" + std::to_string(port_); }

std::string PrivateScheduler::QueueUri(const std::string& queue) const {
  return "ipp://" + Server() + "/printers/" + queue;
}

bool PrivateScheduler::Tool(const std::vector<std::string>& arguments, std::string* output) {
  std::vector<std::string> argv{ToolPath(arguments.at(0)), "-h", Server()};
  argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
  ChildProcess::Options options;
  options.environment["CUPS_SERVER"] = Server();
  ChildProcess tool(argv, options);
  const std::optional<int> status = tool.Wait(20s);
  if (output != nullptr) *output = tool.Output() + tool.Errors();
  // No status within 20 s, an end by a signal and a nonzero status all count as failure.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool PrivateScheduler::AddRawQueue(const std::string& queue, const std::string& device_uri) {
  return Tool({"lpadmin", "-p", queue, "-E", "-v", device_uri, "-m", "raw"});
}

std::string PrivateScheduler::JobAttribute(int job_id, const std::string& name) {
  http_t* const http =
      httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  if (http == nullptr) return {};
  ipp_t* const request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://" + Server() + "/jobs/" + std::to_string(job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  // cupsDoRequest frees the request, so only the answer is deleted below.
  ipp_t* const answer = cupsDoRequest(http, request, "/jobs");
  std::string value;
  // IPP_TAG_ZERO matches a value of any type, so the caller needs only the attribute's name.
  if (ipp_attribute_t* attribute = ippFindAttribute(answer, name.c_str(), IPP_TAG_ZERO)) {
    char text[1024];
    // Enumerated values come out as words, so a job-state of 9 reads "completed". Text beyond 1023
    // bytes is cut off.
    ippAttributeString(attribute, text, sizeof text);
    value = text;
  }
  ippDelete(answer);
  httpClose(http);
  return value;
}

int PrivateScheduler::SpooledDocuments() const {
  int documents = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder_ / "spool", ignored)) {
    // CUPS names document files like d00012-001 and a job's control file like c00012, so only the
    // former count. A spool folder that cannot be read gives 0.
    if (entry.path().filename().string().starts_with("d")) ++documents;
  }
  return documents;
}

void PrivateScheduler::Stop() {
  kill(pid_, SIGSTOP);
  // Remembered so that Restart and the destructor wake the process before they ask it to end.
  stopped_ = true;
}

void PrivateScheduler::Continue() {
  kill(pid_, SIGCONT);
  stopped_ = false;
}

void PrivateScheduler::Kill() {
  if (pid_ <= 0) return;
  // SIGKILL also ends a halted process, so no Continue is needed. The folder and port stay, and
  // Restart can bring the scheduler back.
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace sw::test
