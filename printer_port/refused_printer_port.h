#pragma once
// The port of a setting that names no printer the program can reach (an
// unknown scheme, a malformed socket:// value): never ready, takes nothing,
// and always says why.

#include <cstdint>
#include <string>
#include <utility>

#include "printer_port/printer_port.h"
#include "printer_port/printer_target.h"

namespace sw {

class RefusedPrinterPort : public PrinterPort {
 public:
  explicit RefusedPrinterPort(RefusedTarget target) : target_(std::move(target)) {}

  PortPrinted PortPrintBytes(std::span<const std::uint8_t>) override { return {0, PortStatus()}; }
  PortAnswer PortStatus() override { return {kStatusIoError, target_.reason}; }

 private:
  RefusedTarget target_;
};

}  // namespace sw
