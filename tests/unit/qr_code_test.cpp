#include "label/qr_code.h"

#include <gtest/gtest.h>

#include <string>

#include "label/matrix_graphics.h"
#include "label/zpl_qr.h"

namespace sw {
namespace {

TEST(QrCode, TheSmallestVersionHoldsTheText) {
  // Capacities of ISO/IEC 18004 table 7: version 1 holds 14 bytes, 20
  // upper-case letters and digits or 34 digits at level M; 17, 25, 41 at L.
  struct Case {
    std::string text;
    QrLevel level;
    int version;
  };
  for (const Case& c : {Case{"A", QrLevel::kM, 1}, Case{std::string(14, 'a'), QrLevel::kM, 1},
                        Case{std::string(15, 'a'), QrLevel::kM, 2}, Case{std::string(20, 'A'), QrLevel::kM, 1},
                        Case{std::string(34, '7'), QrLevel::kM, 1}, Case{std::string(35, '7'), QrLevel::kM, 2},
                        Case{std::string(17, 'a'), QrLevel::kL, 1}, Case{std::string(17, 'a'), QrLevel::kH, 3},
                        Case{"https://stock.example/a/12345", QrLevel::kM, 3},
                        Case{std::string(2331, 'a'), QrLevel::kM, 40}}) {
    SCOPED_TRACE(c.text.substr(0, 40) + " at " + QrLevelLetter(c.level));
    const std::optional<SymbolMatrix> matrix = EncodeQr(c.text, c.level);
    ASSERT_TRUE(matrix);
    EXPECT_EQ(QrVersionOf(matrix->columns), c.version);
    EXPECT_EQ(matrix->columns, 17 + 4 * c.version);
    EXPECT_EQ(matrix->rows, matrix->columns);
    ASSERT_EQ(matrix->modules.size(), static_cast<std::size_t>(matrix->columns * matrix->rows));
    // The finder patterns' corners: dark at the top left, top right and
    // bottom left, the inner ring light.
    const int last = matrix->columns - 1;
    EXPECT_TRUE(matrix->Dark(0, 0) && matrix->Dark(last, 0) && matrix->Dark(0, last));
    EXPECT_FALSE(matrix->Dark(1, 1));
  }
}

TEST(QrCode, TextsAQrLabelRefuses) {
  struct Case {
    std::string text;
    QrLevel level;
    std::string fault;
  };
  for (const Case& c : {
           Case{"", QrLevel::kM, "a QR code needs a text"},
           Case{"AB\tC", QrLevel::kM, "character 3 is not printable ASCII, which a QR label carries"},
           Case{"caf\xC3\xA9", QrLevel::kM, "character 4 is not printable ASCII, which a QR label carries"},
           Case{std::string(2332, 'a'), QrLevel::kM,
                "a text of 2332 characters is too long for a QR code at level M: the largest (version 40, 177 "
                "modules a side) holds 2331 characters (more of digits or upper-case letters only)"},
           Case{std::string(1274, 'a'), QrLevel::kH,
                "a text of 1274 characters is too long for a QR code at level H: the largest (version 40, 177 "
                "modules a side) holds 1273 characters (more of digits or upper-case letters only)"},
           // Digits go three to ten bits: 5596 fit version 40 at level M.
           Case{std::string(5596, '1'), QrLevel::kM, ""},
           Case{std::string(2953, 'a'), QrLevel::kL, ""},
       }) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(QrTextFault(c.text, c.level), c.fault);
    EXPECT_EQ(EncodeQr(c.text, c.level).has_value(), c.fault.empty() || c.fault.starts_with("character"));
  }
}

TEST(QrCode, LevelsByTheirLetters) {
  for (const char* word : {"L", "m", "Q", "h"}) {
    const std::optional<QrLevel> level = ParseQrLevel(word);
    ASSERT_TRUE(level) << word;
    EXPECT_EQ(QrLevelLetter(*level), std::toupper(word[0]));
  }
  for (const char* word : {"", "X", "MM", "1"}) EXPECT_FALSE(ParseQrLevel(word)) << word;
}

// A 3-module matrix, dark where '#':
//   # . #
//   . # .
//   # # .
SymbolMatrix SmallMatrix() { return SymbolMatrix{.columns = 3, .rows = 3, .modules = {1, 0, 1, 0, 1, 0, 1, 1, 0}}; }

TEST(MatrixGraphics, NinePinModulesAreFiveColumnsByThreeDotRows) {
  // Eight pins cover rows 0 and 1 and the first two dot rows of row 2; the
  // second pass the last dot row of row 2 and nothing under it.
  const MatrixDots dots{.columns = 5, .dot_rows = 3, .pins = 8, .fired_every = 1};
  ASSERT_EQ(MatrixPasses(SmallMatrix(), dots), 2);
  const std::string first = MatrixPassColumns(SmallMatrix(), dots, 0);
  const std::string second = MatrixPassColumns(SmallMatrix(), dots, 1);
  // Column 0: rows 0 and 2 dark, pins 0-2 and 6-7 (11100011). Column 1:
  // rows 1 and 2, pins 3-7. Column 2: row 0, pins 0-2.
  EXPECT_EQ(first, std::string(5, '\xE3') + std::string(5, '\x1F') + std::string(5, '\xE0'));
  EXPECT_EQ(second, std::string(5, '\x80') + std::string(5, '\x80') + std::string(5, '\0'));
}

TEST(MatrixGraphics, TwentyFourPinModulesFireEveryOtherColumn) {
  // Eight dot rows a module: one pass of 24 pins is the three rows, a byte
  // each; a dark module fires its even columns.
  const MatrixDots dots{.columns = 4, .dot_rows = 8, .pins = 24, .fired_every = 2};
  ASSERT_EQ(MatrixPasses(SmallMatrix(), dots), 1);
  const std::string pass = MatrixPassColumns(SmallMatrix(), dots, 0);
  const std::string zero(3, '\0');
  const std::string c0{"\xFF\x00\xFF", 3}, c1{"\x00\xFF\xFF", 3}, c2{"\xFF\x00\x00", 3};
  EXPECT_EQ(pass, c0 + zero + c0 + zero + c1 + zero + c1 + zero + c2 + zero + c2 + zero);
}

TEST(ZplQr, TheModuleInWholeDotsAndTheField) {
  EXPECT_EQ(ZplQrModuleDots(203), 3);
  EXPECT_EQ(ZplQrModuleDots(300), 4);
  EXPECT_EQ(ZplQrModuleDots(600), 8);
  // The level leads the data; ^ ~ _ go as ^FH escapes so that none ends
  // the field or starts a command.
  EXPECT_EQ(ZplQrField(40, 57, 3, QrLevel::kQ, "a^b~c_d"), "^FO40,57^BQN,2,3^FH^FDQA,a_5Eb_7Ec_5Fd^FS");
}

}  // namespace
}  // namespace sw
