/*
 * Turns the variant that describes a printer target into the port object that drives it.
 * std::visit runs the lambda whose parameter type matches the alternative held, and that lambda
 * passes the target to the constructor of one port class.
 */
#include "printer_port/printer_port_factory.h"

#include <variant>

#include "printer_port/device_printer_port.h"
#include "printer_port/file_printer_port.h"
#include "printer_port/refused_printer_port.h"
#include "printer_port/socket_printer_port.h"
#include "printer_port/spooler_printer_port.h"
#include "printer_port/standard_output_port.h"

namespace sw {

namespace {

// Inherits the call operator of each lambda, giving one object with an overload per target type.
// No overload is a catch-all, so a new alternative in PrinterTarget stops the build until it gets
// a lambda.
template <class... Makers>
struct Overloaded : Makers... {
  using Makers::operator()...;
};
template <class... Makers>
Overloaded(Makers...) -> Overloaded<Makers...>;

}  // namespace

std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterTarget& target,
                                             std::chrono::milliseconds time_out) {
  using Port = std::unique_ptr<PrinterPort>;
  // One line per kind of target.
  return std::visit(
      Overloaded{
          [&](const DeviceTarget& device) -> Port {
            // The lambdas spell out Port because std::visit needs one common return type.
            return std::make_unique<DevicePrinterPort>(device, time_out);
          },
          [&](const CaptureFileTarget& file) -> Port {
            return std::make_unique<FilePrinterPort>(file, time_out);
          },
          [&](const SocketTarget& socket) -> Port {
            return std::make_unique<SocketPrinterPort>(socket, time_out);
          },
          [](const RefusedTarget& refused) -> Port { return std::make_unique<RefusedPrinterPort>(refused); },
          [&](const StandardOutputTarget&) -> Port { return std::make_unique<StandardOutputPort>(time_out); },
          [&](const SpoolerTarget& spooler) -> Port {
            return std::make_unique<SpoolerPrinterPort>(spooler, time_out);
          },
      },
      target);
}

}  // namespace sw
