/*
 * Checks how SetSerialModes turns a set of serial settings into termios flags and speeds. Each
 * case starts from a line set up for a terminal, with flags on that the printer's line must not
 * have, so a mode that is merely not set, but not cleared either, shows up as a failure. The
 * expected flags stand in the case beside the settings, and the shared test compares them one by
 * one after the call. A speed outside the known set is tested apart, because there the call itself
 * reports failure.
 */
#include "printer_port/serial_settings.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <ostream>

namespace sw {
namespace {

struct ModesCase {
  SerialSettings settings;
  speed_t speed;
  tcflag_t size;
  bool parity;
  bool odd;
  bool two_stop_bits;
  bool rts_cts;
  bool xon_xoff;
};

// GoogleTest finds this function by its name and parameter type and uses it to print a case. The
// two enums are cast to int because they are scoped and have no stream output of their own.
void PrintTo(const ModesCase& c, std::ostream* out) {
  *out << c.settings.baud << " baud " << c.settings.bits << " bits parity "
       << static_cast<int>(c.settings.parity) << " stop " << c.settings.stop_bits << " flow "
       << static_cast<int>(c.settings.flow);
}

class SerialModesTest : public ::testing::TestWithParam<ModesCase> {};

TEST_P(SerialModesTest, SetsTheLineAsTheSettingsSayInRawMode) {
  const ModesCase& c = GetParam();
  termios modes{};
  // Whatever the line was set to before: cooked, 7 bits, every flow control.
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
  modes.c_iflag = ICRNL | IXON | IXOFF | IXANY | ISTRIP;
  modes.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
  ASSERT_TRUE(SetSerialModes(modes, c.settings));
  EXPECT_EQ(cfgetospeed(&modes), c.speed);
  // The speed is stored once for each direction, and both have to change.
  EXPECT_EQ(cfgetispeed(&modes), c.speed);
  EXPECT_EQ(modes.c_cflag & CSIZE, c.size);
  EXPECT_EQ((modes.c_cflag & PARENB) != 0, c.parity);
  EXPECT_EQ((modes.c_cflag & PARODD) != 0, c.odd);
  EXPECT_EQ((modes.c_cflag & CSTOPB) != 0, c.two_stop_bits);
  EXPECT_EQ((modes.c_cflag & CRTSCTS) != 0, c.rts_cts);
  // IXON alone belongs to soft flow control: it lets the printer stop the computer's output. IXOFF
  // and IXANY are checked to be off further down, even when soft flow control is chosen.
  EXPECT_EQ((modes.c_iflag & IXON) != 0, c.xon_xoff);
  EXPECT_TRUE(modes.c_cflag & CLOCAL) << "the carrier line never holds the printer";
  EXPECT_TRUE(modes.c_cflag & CREAD);
  EXPECT_FALSE(modes.c_iflag & (IXOFF | IXANY | ISTRIP | ICRNL));
  // With output processing left on, ONLCR would put a carriage return before every byte 0x0A,
  // which would spoil binary printer data.
  EXPECT_FALSE(modes.c_oflag & OPOST);
  EXPECT_FALSE(modes.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
}

// The first case pins the defaults: 9600 baud, 8 bits, no parity, one stop bit and soft flow
// control. kDtrDsr leaves both flow flags clear, just as kNone does.
INSTANTIATE_TEST_SUITE_P(
    Settings, SerialModesTest,
    ::testing::Values(
        ModesCase{SerialSettings{}, B9600, CS8, false, false, false, false, true},
        ModesCase{
            {19200, 8, Parity::kNone, 1, FlowControl::kHard}, B19200, CS8, false, false, false, true, false},
        ModesCase{
            {4800, 7, Parity::kEven, 2, FlowControl::kNone}, B4800, CS7, true, false, true, false, false},
        ModesCase{
            {1200, 8, Parity::kOdd, 1, FlowControl::kDtrDsr}, B1200, CS8, true, true, false, false, false},
        ModesCase{{460800, 8, Parity::kNone, 1, FlowControl::kSoft},
                  B460800,
                  CS8,
                  false,
                  false,
                  false,
                  false,
                  true}));

TEST(SerialModesTest, ASpeedNoLineTakesIsRefused) {
  termios modes{};
  // 9601 has no speed constant, and the call fails rather than taking the nearest speed.
  EXPECT_FALSE(SetSerialModes(modes, SerialSettings{9601, 8, Parity::kNone, 1, FlowControl::kSoft}));
}

}  // namespace
}  // namespace sw
