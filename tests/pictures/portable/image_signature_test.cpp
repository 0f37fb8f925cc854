#include "pictures/portable/image_signature.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HexText, TwoUpperCaseDigitsPerByteInFileOrder) {
  EXPECT_EQ(hexText({}), "");
  const std::vector<uint8_t> bytes{0x00, 0x0A, 0xA0, 0xFF, 0x7F, 0x01};
  EXPECT_EQ(hexText(bytes), "000AA0FF7F01");
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  const std::string text = hexText(all);
  ASSERT_EQ(text.size(), 512u);
  EXPECT_EQ(text.substr(2 * 0xC5, 2), "C5");
}

TEST(ImageKindOfHeadText, OnlyAMatchFromTheFirstCharacterCounts) {
  EXPECT_EQ(imageKindOfHeadText("00FFD8FF"), "");             // a signature later in the head is no match
  EXPECT_EQ(imageKindOfHeadText("ffd8ffe000104a4649460001"), "");  // the head text is upper case only
  EXPECT_EQ(imageKindOfHeadText(""), "");
  EXPECT_EQ(imageKindOfHeadText("0"), "");  // half of "0A"
}

}  // namespace
