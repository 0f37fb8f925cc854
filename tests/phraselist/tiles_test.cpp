/*
 * Checks the tile pictures that list_tiles makes for each row height. The PNG header bytes are
 * read straight from the string, and the pixels are checked after list_tiles::decodePng. Each tile
 * is 10 pixels wide and two rows tall, and damaged or cut input must decode to an empty picture.
 */
#include <gtest/gtest.h>

#include "phraselist/list_tiles.h"
#include "phraselist/phrase_list_window.h"

namespace {

constexpr std::uint32_t kPaleBlue = 0xF0FAFF, kLine = 0x486065, kWhite = 0xFFFFFF;

// Reads the four bytes starting at at as one unsigned number, first byte highest, as PNG stores
// its header fields. Each byte goes through unsigned char so that values of 0x80 and up don't
// sign-extend.
unsigned bigEndian(const std::string& s, size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(s[at])) << 24 | static_cast<unsigned char>(s[at + 1]) << 16 |
         static_cast<unsigned char>(s[at + 2]) << 8 | static_cast<unsigned char>(s[at + 3]);
}

TEST(ListTiles, EachFontSizeHasItsTwoRowTile) {
  // Even font sizes run from 6 to 20, and rowHeightFor gives each one its row height h.
  for (int size = 6; size <= 20; size += 2) {
    const int h = rowHeightFor(size);
    SCOPED_TRACE(size);
    const std::string& png = list_tiles::pngFor(h);
    // The header chunk: 10 × 2H, 8 bits per sample, colour type 2 (RGB).
    ASSERT_GT(png.size(), 33u);
    // The 8-byte signature and the 4-byte chunk length come first, so IHDR sits at 12, the width
    // at 16, the height at 20, and bit depth and colour type at 24 and 25.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(png, 16), 10u);
    EXPECT_EQ(bigEndian(png, 20), static_cast<unsigned>(2 * h));
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);

    const list_tiles::Picture tile = list_tiles::decodePng(png);
    ASSERT_EQ(tile.width, 10);
    ASSERT_EQ(tile.height, 2 * h);
    for (int y = 0; y < tile.height; ++y) {
      const std::uint32_t want = y < h ? kPaleBlue : (y == h || y == 2 * h - 1) ? kLine : kWhite;
      for (int x = 0; x < tile.width; ++x)
        ASSERT_EQ(tile.pixels[static_cast<size_t>(y) * 10 + x], want) << "line " << y << " column " << x;
    }
  }
}

TEST(ListTiles, DamagedBytesDecodeToNothing) {
  const std::string& good = list_tiles::pngFor(23);
  std::string flipped = good;
  // An XOR with 0x5A changes one byte in the middle of the file, so it no longer matches its chunk
  // checksum.
  flipped[flipped.size() / 2] ^= 0x5A;
  // The empty string, plain text, the first half of the file and the flipped copy must all give no
  // pixels and width 0.
  for (const std::string& bad : {std::string(), std::string("not a picture"), good.substr(0, good.size() / 2), flipped}) {
    const list_tiles::Picture p = list_tiles::decodePng(bad);
    EXPECT_TRUE(p.pixels.empty());
    EXPECT_EQ(p.width, 0);
  }
}

}  // namespace
