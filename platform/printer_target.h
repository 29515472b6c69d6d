#pragma once
// What stands for the first parallel port, read from the one setting of the
// port layer (STRIPEWRIGHT_PRINTER), and the status bytes of the kernel's two
// printer drivers turned into the status byte of the PC's printer service.

#include <cstdint>
#include <string>

namespace sw {

inline constexpr const char* kDefaultPrinterPath = "/dev/lp0";
inline constexpr std::uint16_t kDefaultPrinterTcpPort = 9100;

enum class PrinterTargetKind {
  kDevice,       // a path in /dev or /dev/usb: opened as it is, never created
  kCaptureFile,  // any other path: appended to, created (0644) if missing
  kNetwork,      // socket://HOST[:PORT]: raw TCP to a network printer
  kInvalid,      // a socket:// value without a usable host or port: never ready
};

struct PrinterTarget {
  PrinterTargetKind kind = PrinterTargetKind::kDevice;
  std::string path;        // kDevice, kCaptureFile
  std::string host;        // kNetwork: a name or an address, without brackets
  std::uint16_t port = 0;  // kNetwork
  bool operator==(const PrinterTarget&) const = default;
};

// `value` is what getenv("STRIPEWRIGHT_PRINTER") returned; null or empty
// means /dev/lp0. "socket://" (any case) starts a network target: HOST,
// HOST:PORT, [IPv6] or [IPv6]:PORT, the port 1..65535, 9100 when left out.
// Whether a path is a printer device, a FIFO or a plain file is seen only
// when it is opened; the name decides only whether a missing one is created.
PrinterTarget PrinterTargetFromEnvironment(const char* value);

// LPGETSTATUS on the parallel driver gives the status register. The PC's
// printer service reports it with acknowledge (0x40) and I/O error (0x08)
// inverted and the three unused low bits clear.
std::uint8_t StatusFromParallelRegister(int lp_status);

// LPGETSTATUS on a USB printer gives the class's port status, of which only
// paper empty (0x20), selected (0x10) and not error (0x08) mean anything.
// The result is the PC status with not busy (0x80) set.
std::uint8_t StatusFromUsbPortStatus(int usb_status);

}  // namespace sw
