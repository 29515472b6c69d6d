#pragma once
// What stands for the first parallel port, read from the one setting of the
// port layer (STRIPEWRIGHT_PRINTER), and the status bytes of the kernel's two
// printer drivers turned into the status byte of the PC's printer service.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "printer_port/serial_settings.h"

namespace sw {

inline constexpr const char* kDefaultPrinterPath = "/dev/lp0";
inline constexpr std::uint16_t kDefaultPrinterTcpPort = 9100;
inline constexpr std::uint16_t kDefaultIppPort = 631;

// A path under /dev (but not /dev/shm): a printer, a serial line or another
// character device; opened as it is, never created.
struct DeviceTarget {
  std::string path;
  // How a serial line is set when it is opened (serial:PATH?OPTIONS, or a
  // /dev/ttyS* or /dev/ttyUSB* path with the defaults); none: a line is put
  // in raw mode and keeps its speed.
  std::optional<SerialSettings> serial = std::nullopt;
  bool operator==(const DeviceTarget&) const = default;
};

// Any other path without a scheme: a capture file, appended to and created
// (0644) when missing, or a FIFO that a reader empties.
struct CaptureFileTarget {
  std::string path;
  bool operator==(const CaptureFileTarget&) const = default;
};

// socket://HOST[:PORT]: raw TCP to a network printer or print server.
struct SocketTarget {
  std::string host;  // a name or an address, without brackets
  std::uint16_t port = kDefaultPrinterTcpPort;
  bool operator==(const SocketTarget&) const = default;
};

// A queue of a print spooler, reached through IPP: cups:QUEUE (cups: alone
// is the default destination) on the scheduler the user's CUPS
// configuration names, or ipp://HOST[:PORT]/RESOURCE (ipps:// encrypted).
struct SpoolerTarget {
  std::string host;        // empty: the scheduler of the user's configuration
  std::uint16_t port = 0;  // with a host
  std::string resource;    // "/printers/labels"; empty: the default destination
  std::string queue;       // "labels": what reasons and job ids name; may be empty
  bool encrypted = false;
  bool operator==(const SpoolerTarget&) const = default;
};

// A setting that names no printer the program can reach: never ready.
struct RefusedTarget {
  std::string reason;  // "sockt://printer: unknown scheme sockt (known: cups, ipp, ...)"
  bool operator==(const RefusedTarget&) const = default;
};

// The program's standard output, as the command line's "--printer -" names
// it: the stream goes to whatever reads it (a spooler's `lp -o raw`).
struct StandardOutputTarget {
  bool operator==(const StandardOutputTarget&) const = default;
};

using PrinterTarget = std::variant<DeviceTarget, CaptureFileTarget, SocketTarget, RefusedTarget,
                                   StandardOutputTarget, SpoolerTarget>;

// `value` is what getenv("STRIPEWRIGHT_PRINTER") returned, or a --printer
// value; null or empty means /dev/lp0. A value that starts with a scheme
// (cups:, ipp://, ipps://, serial:, socket://, any case) is read by that
// scheme's rules: socket://
// takes HOST, HOST:PORT, [IPv6] or [IPv6]:PORT, the port 1..65535, 9100
// when left out; ipp:// and ipps:// take the same and then the resource,
// port 631 when left out; cups: a queue name or nothing; serial: a device
// path and options. A value its scheme refuses is a RefusedTarget with the
// reason; so is one of another scheme: NAME://..., or WORD:rest with no "/"
// before the colon ("cusp:labels") unless a file of that name exists. Whether a path is a
// printer, a FIFO or a plain file is seen only when it is opened.
PrinterTarget PrinterTargetFromEnvironment(const char* value);

// Where the labels of a run go, for the full-screen program and the command
// line alike: `option` is the --printer value (null when not given), else
// `variable` (STRIPEWRIGHT_PRINTER) is read as PrinterTargetFromEnvironment
// reads it. Only the option names standard output ("-"); the variable set
// to "-" is refused with the reason, so that the menu never writes on its
// own screen nor the command line into a file named "-".
PrinterTarget ReadPrinterTarget(const char* option, const char* variable);

// Every scheme's target as the help writes it, in the table's order:
// "socket://HOST[:PORT], cups:QUEUE, ...".
std::string TargetForms();

// How reasons and the manual write a network target: socket://HOST:PORT,
// an IPv6 address in brackets.
std::string SocketTargetName(const SocketTarget& target);

// How reasons name a spooler target: "queue labels", "queue labels on
// printserver:8631", "the default queue", "ipp://printer:631/ipp/print".
std::string SpoolerTargetName(const SpoolerTarget& target);

// LPGETSTATUS on the parallel driver gives the status register. The PC's
// printer service reports it with acknowledge (0x40) and I/O error (0x08)
// inverted and the three unused low bits clear.
std::uint8_t StatusFromParallelRegister(int lp_status);

// LPGETSTATUS on a USB printer gives the class's port status, of which only
// paper empty (0x20), selected (0x10) and not error (0x08) mean anything.
// The result is the PC status with not busy (0x80) set.
std::uint8_t StatusFromUsbPortStatus(int usb_status);

}  // namespace sw
