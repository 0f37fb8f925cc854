#include "pictures/portable/image_signature.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string_view kindOf(std::vector<uint8_t> head) { return imageKindOf(head); }

// The table's rows are listed by kind in image_kind_test.cpp; here the edges of matching a head.
TEST(ImageKindOf, MatchesOnlyWholeSignaturesFromTheFirstByte) {
  EXPECT_EQ(kindOf({}), "");
  EXPECT_EQ(kindOf({0x00, 0xFF, 0xD8, 0xFF}), "");  // a signature later in the head is no match
  EXPECT_EQ(kindOf({0xFF, 0xD8}), "");              // a head shorter than the signature
  EXPECT_EQ(kindOf({0x0A}), "PCX");                 // a one-byte head can match a one-byte signature
  // The zero bytes inside a signature count: three of the four bytes of an icon are no icon.
  EXPECT_EQ(kindOf({0x00, 0x00, 0x01}), "");
  EXPECT_EQ(kindOf({0x00, 0x00, 0x01, 0x00}), "ICO");
  // PNG needs its header chunk right after the eight signature bytes.
  EXPECT_EQ(kindOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), "");
  EXPECT_EQ(kindOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'}), "PNG");
  // Earlier rows win: a cursor head with a zero image count's low byte reads as TGA.
  EXPECT_EQ(kindOf({0x00, 0x00, 0x02, 0x00, 0x00}), "TGA");
  EXPECT_EQ(kindOf({0x00, 0x00, 0x02, 0x00, 0x01}), "CUR");
}

}  // namespace
