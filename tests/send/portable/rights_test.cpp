#include "send/portable/rights.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned long kLow = 0x1000, kMedium = 0x2000, kMediumPlus = 0x2100, kHigh = 0x3000, kSystem = 0x4000;

struct RightsCase {
  std::optional<unsigned long> target, own;
  bool blocked;
};

TEST(KeysBlockedByRights, OnlyATargetAboveUsBlocksTheKeys) {
  const RightsCase cases[] = {
      {kHigh, kMedium, true},          // an administrator window seen from a normal program
      {kSystem, kHigh, true},
      {kMediumPlus, kMedium, true},    // any step up counts
      {kMedium, kMedium, false},
      {kMedium, kHigh, false},         // we may send down
      {kLow, kMedium, false},
      {std::nullopt, kMedium, false},  // the target could not be asked: the send goes ahead
      {kHigh, std::nullopt, false},
      {std::nullopt, std::nullopt, false},
  };
  for (const RightsCase& c : cases)
    EXPECT_EQ(keysBlockedByRights(c.target, c.own), c.blocked)
        << std::hex << c.target.value_or(0) << " over " << c.own.value_or(0);
}

}  // namespace
