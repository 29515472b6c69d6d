#include "printer_port/delivery_ledger.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

void Hand(DeliveryLedger& ledger, const std::string& bytes) {
  for (const char c : bytes) ledger.Handed(static_cast<std::uint8_t>(c));
}

std::string Owed(const DeliveryLedger& ledger) {
  const auto owed = ledger.Owed();
  return std::string(owed.begin(), owed.end());
}

TEST(DeliveryLedgerTest, AStreamLostOwesWhatItNeverDeliveredInOrder) {
  DeliveryLedger ledger;
  Hand(ledger, "label one|");
  ledger.Delivered();
  Hand(ledger, "label two|");
  ledger.StreamLost(4);
  EXPECT_EQ(Owed(ledger), "two|");
  ledger.StreamLost(0);  // a stream that took nothing
  EXPECT_EQ(Owed(ledger), "two|");
}

TEST(DeliveryLedgerTest, NeverOwesMoreThanItWasHandedSinceTheLastDelivery) {
  DeliveryLedger ledger;
  Hand(ledger, "delivered");
  ledger.Delivered();
  Hand(ledger, "abc");
  ledger.StreamLost(static_cast<std::size_t>(-1));  // the kernel could not say
  EXPECT_EQ(Owed(ledger), "abc");
}

// The next stream breaks too, while it was being given the owed bytes: what
// it never delivered of them comes first, then what it was never given.
TEST(DeliveryLedgerTest, AStreamLostWhileBeingGivenWhatWasOwed) {
  DeliveryLedger ledger;
  Hand(ledger, "0123456789");
  ledger.StreamLost(6);  // "456789" owed
  ledger.OwedHanded(4);  // "4567" on the new stream, "89" still owed
  EXPECT_EQ(Owed(ledger), "89");
  ledger.StreamLost(2);  // of "4567", "67" never arrived
  EXPECT_EQ(Owed(ledger), "6789");
  ledger.OwedHanded(4);
  EXPECT_EQ(Owed(ledger), "");
  Hand(ledger, "AB");
  ledger.StreamLost(3);
  EXPECT_EQ(Owed(ledger), "9AB");
}

TEST(DeliveryLedgerTest, TrimmingKeepsWhatTheKernelStillHolds) {
  DeliveryLedger ledger;
  std::string big(70 * 1024, 'x');
  big += "tail";
  Hand(ledger, big);
  ASSERT_TRUE(ledger.WantsTrim());
  ledger.Trim(4);
  EXPECT_FALSE(ledger.WantsTrim());
  ledger.StreamLost(100);
  EXPECT_EQ(Owed(ledger), "tail");
}

}  // namespace
}  // namespace sw
