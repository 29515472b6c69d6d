#include "platform/printer_target.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

using Kind = PrinterTargetKind;

struct TargetCase {
  const char* value;
  PrinterTarget expected;
};

class PrinterTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PrinterTargetTest, ReadsTheSetting) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(PrinterTargetFromEnvironment(c.value), c.expected) << (c.value == nullptr ? "(unset)" : c.value);
}

const PrinterTarget kInvalid{Kind::kInvalid, "", "", 0};

INSTANTIATE_TEST_SUITE_P(
    Values, PrinterTargetTest,
    ::testing::Values(TargetCase{nullptr, {Kind::kDevice, "/dev/lp0", "", 0}},
                      TargetCase{"", {Kind::kDevice, "/dev/lp0", "", 0}},
                      TargetCase{"/dev/usb/lp0", {Kind::kDevice, "/dev/usb/lp0", "", 0}},
                      TargetCase{"/tmp/labels.prn", {Kind::kCaptureFile, "/tmp/labels.prn", "", 0}},
                      TargetCase{"labels.prn", {Kind::kCaptureFile, "labels.prn", "", 0}},
                      TargetCase{"/devices/lp0", {Kind::kCaptureFile, "/devices/lp0", "", 0}},
                      TargetCase{"/dev/shm/labels.prn", {Kind::kCaptureFile, "/dev/shm/labels.prn", "", 0}},
                      TargetCase{"/dev/full", {Kind::kDevice, "/dev/full", "", 0}},
                      TargetCase{"socket://printer.local", {Kind::kNetwork, "", "printer.local", 9100}},
                      TargetCase{"socket://10.0.0.5:9101", {Kind::kNetwork, "", "10.0.0.5", 9101}},
                      TargetCase{"SOCKET://host:65535", {Kind::kNetwork, "", "host", 65535}},
                      TargetCase{"socket://[::1]:9100", {Kind::kNetwork, "", "::1", 9100}},
                      TargetCase{"socket://[fe80::1%eth0]", {Kind::kNetwork, "", "fe80::1%eth0", 9100}},
                      TargetCase{"socket://", kInvalid}, TargetCase{"socket://:9100", kInvalid},
                      TargetCase{"socket://host:", kInvalid}, TargetCase{"socket://host:0", kInvalid},
                      TargetCase{"socket://host:65536", kInvalid},
                      TargetCase{"socket://host:123456", kInvalid}, TargetCase{"socket://host:91x", kInvalid},
                      TargetCase{"socket://host:-1", kInvalid}, TargetCase{"socket://::1", kInvalid},
                      TargetCase{"socket://[::1", kInvalid}, TargetCase{"socket://[::1]9100", kInvalid},
                      TargetCase{"socket://[]:9100", kInvalid}));

struct StatusCase {
  const char* what;
  int driver_status;
  std::uint8_t pc_status;
};

class ParallelStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ParallelStatusTest, InvertsAcknowledgeAndErrorAndClearsLowBits) {
  EXPECT_EQ(StatusFromParallelRegister(GetParam().driver_status), GetParam().pc_status) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Registers, ParallelStatusTest,
    ::testing::Values(StatusCase{"idle, on line", 0xDF, 0x90}, StatusCase{"idle, low bits clear", 0xD8, 0x90},
                      StatusCase{"busy, on line", 0x5F, 0x10}, StatusCase{"acknowledge pulse", 0x9F, 0xD0},
                      StatusCase{"not selected, no error", 0xCF, 0x80}, StatusCase{"off line", 0xC7, 0x88},
                      StatusCase{"error line", 0xD7, 0x98}, StatusCase{"out of paper", 0x27, 0x68},
                      StatusCase{"nothing attached", 0x7F, 0x30}, StatusCase{"all low", 0x00, 0x48}));

class UsbStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(UsbStatusTest, KeepsPaperSelectedAndErrorAndIsNeverBusy) {
  EXPECT_EQ(StatusFromUsbPortStatus(GetParam().driver_status), GetParam().pc_status) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(PortStatus, UsbStatusTest,
                         ::testing::Values(StatusCase{"ready", 0x18, 0x90},
                                           StatusCase{"not selected", 0x08, 0x80},
                                           StatusCase{"error", 0x10, 0x98},
                                           StatusCase{"paper empty", 0x38, 0xB0},
                                           StatusCase{"nothing set", 0x00, 0x88},
                                           StatusCase{"meaningless bits ignored", 0xDF, 0x90}));

}  // namespace
}  // namespace sw
