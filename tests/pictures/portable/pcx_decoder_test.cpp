#include "pictures/portable/pcx_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "pictures/portable/image_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::makePcx;

constexpr uint32_t kOpaque = 0xFF000000u;
const std::vector<uint32_t> kSixteen{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Width 11 and padded rows: the last byte of a row holds bits past the picture's right edge.
constexpr int kWidth = 11, kHeight = 3;

uint8_t indexAt(int x, int y, int colours) { return static_cast<uint8_t>((x * 3 + y * 5 + x / 4) % colours); }

// Rows as the file stores them for `bits` bits per pixel in `planes` planes, bytesPerLine wide.
Bytes layRows(int bits, int planes, int bytesPerLine, int colours) {
  Bytes rows;
  for (int y = 0; y < kHeight; ++y) {
    Bytes row(static_cast<size_t>(bytesPerLine) * planes, 0);
    for (int x = 0; x < kWidth; ++x) {
      const int index = indexAt(x, y, colours);
      if (planes == 1) {
        const int bit = x * bits;
        row[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
      } else {
        for (int p = 0; p < planes; ++p)
          if (index >> p & 1) row[p * bytesPerLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    rows.insert(rows.end(), row.begin(), row.end());
  }
  return rows;
}

struct LayoutCase {
  const char* name;
  int bits, planes, colours;
  std::vector<uint32_t> palette;  // the colour of each index
  bool paletteAtEnd;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PcxLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PcxLayouts, DecodeToThePaletteColours) {
  const LayoutCase& c = GetParam();
  const int bytesPerLine = ((kWidth * c.bits + 7) / 8 + 1) & ~1;  // whole bytes, even
  const Bytes rows = layRows(c.bits, c.planes, bytesPerLine, c.colours);
  const Bytes pcx = c.paletteAtEnd ? makePcx(kWidth, kHeight, c.bits, c.planes, bytesPerLine, rows, {}, c.palette)
                                   : makePcx(kWidth, kHeight, c.bits, c.planes, bytesPerLine, rows, kSixteen);
  auto image = decodePcx(pcx);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 1u);
  const DecodedFrame& frame = image->frames[0];
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(frame.pixels[y * kWidth + x], kOpaque | c.palette[indexAt(x, y, c.colours)]) << x << "," << y;
}

std::vector<uint32_t> rainbow() {
  std::vector<uint32_t> r;
  for (uint32_t i = 0; i < 256; ++i) r.push_back((i * 0x3D1F07 + 0x123456) & 0xFFFFFF);
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Pcx, PcxLayouts,
    ::testing::Values(LayoutCase{"TwoColours", 1, 1, 2, {kSixteen.begin(), kSixteen.begin() + 2}, false},
                      LayoutCase{"FourColours", 2, 1, 4, {kSixteen.begin(), kSixteen.begin() + 4}, false},
                      LayoutCase{"SixteenPacked", 4, 1, 16, kSixteen, false},
                      LayoutCase{"SixteenInFourPlanes", 1, 4, 16, kSixteen, false},
                      LayoutCase{"EightInThreePlanes", 1, 3, 8, {kSixteen.begin(), kSixteen.begin() + 8}, false},
                      LayoutCase{"PaletteAtTheEnd", 8, 1, 256, rainbow(), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A 7 x 31 picture as netpbm writes it, its two colours in the header; with the header's palette zeroed,
// the same picture in black and white.
TEST(PcxDecoder, OneBitPicturesTakeTheTwoColoursOfTheHeader) {
  const Bytes rows{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xBE, 0x1A, 0x06, 0x00, 0x00, 0xC1,
                   0xD0, 0x7A, 0xAC, 0x7E, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1,
                   0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE, 0xC1, 0xFE};
  constexpr uint32_t kFirst = 0xF70B6D, kSecond = 0xE620A7;
  Bytes coloured = makePcx(7, 31, 1, 1, 1, {}, {kFirst, kSecond});
  coloured.insert(coloured.end(), rows.begin(), rows.end());
  Bytes zeroed = makePcx(7, 31, 1, 1, 1, {});
  zeroed.insert(zeroed.end(), rows.begin(), rows.end());

  auto inColour = decodePcx(coloured);
  auto blackAndWhite = decodePcx(zeroed);
  ASSERT_TRUE(inColour);
  ASSERT_TRUE(blackAndWhite);
  const std::vector<uint32_t>& grey = blackAndWhite->frames[0].pixels;
  ASSERT_EQ(grey.size(), 7u * 31);
  std::vector<uint32_t> expected;
  for (uint32_t pixel : grey) {
    ASSERT_TRUE(pixel == 0xFF000000u || pixel == 0xFFFFFFFFu);
    expected.push_back(kOpaque | (pixel == 0xFF000000u ? kFirst : kSecond));
  }
  EXPECT_EQ(std::count(grey.begin(), grey.end(), 0xFF000000u), 96);  // both colours occur
  EXPECT_EQ(inColour->frames[0].pixels, expected);
}

// An 8-bit picture's colours are only in the palette at its end: without the whole of it the picture is
// refused, never shown in made-up colours.
TEST(PcxDecoder, EightBitsAreRefusedWithoutTheirWholePalette) {
  const Bytes rows{0x00, 0x7F, 0xC8, 0xFF};  // 0xC8 and 0xFF must be stored as runs of one
  Bytes whole = makePcx(4, 1, 8, 1, 4, rows);
  const Bytes palette = fixtures::greyEndPalette();
  whole.insert(whole.end(), palette.begin(), palette.end());
  auto image = decodePcx(whole);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames[0].pixels, (std::vector<uint32_t>{0xFF000000, 0xFF7F7F7F, 0xFFC8C8C8, 0xFFFFFFFF}));

  const struct {
    const char* name;
    Bytes pcx;
  } cases[] = {
      {"no palette after the rows", makePcx(4, 1, 8, 1, 4, rows)},
      {"marker byte missing", [&] { Bytes b = whole; b[b.size() - 769] = 0x0B; return b; }()},
      {"whole palette missing (fixture)", fixtures::fixtureFile("pcx_8bit_whole_palette_cut_pil_P_w7.pcx")},
      {"palette cut by one byte (fixture)", fixtures::fixtureFile("pcx_8bit_palette_cut1.pcx")},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.pcx.size(), 128u) << c.name;
    EXPECT_FALSE(decodePcx(c.pcx)) << c.name;
  }
}

Bytes trueColourPcx() {
  // Two pixels per row, two rows; each row is the red plane, the green plane, the blue plane.
  const Bytes rows{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, /**/ 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80};
  return makePcx(2, 2, 8, 3, 2, rows);
}

TEST(PcxDecoder, ThreePlanesAreRedGreenBlue) {
  auto image = decodePcx(trueColourPcx());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames[0].pixels, (std::vector<uint32_t>{0xFF103050, 0xFF204060, 0xFFFF0080, 0xFFFF0080}));
}

TEST(PcxDecoder, RunsMayCrossRowsAndBeEmpty) {
  Bytes pcx = makePcx(3, 2, 8, 1, 4, {});
  // A run of 6 covers the first row and half the second; an empty run writes nothing.
  pcx.insert(pcx.end(), {0xC6, 0x11, 0xC0, 0x99, 0x22, 0x33});
  const Bytes palette = fixtures::greyEndPalette();
  pcx.insert(pcx.end(), palette.begin(), palette.end());
  auto image = decodePcx(pcx);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames[0].pixels, (std::vector<uint32_t>{0xFF111111, 0xFF111111, 0xFF111111, 0xFF111111, 0xFF111111, 0xFF222222}));

  // A last run longer than what is left of the picture stops at its end.
  pcx.resize(128);
  pcx.insert(pcx.end(), {0xC5, 0x44, 0xFF, 0x55});
  pcx.insert(pcx.end(), palette.begin(), palette.end());
  image = decodePcx(pcx);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames[0].pixels.back(), 0xFF555555);
}

// A cut inside an 8-bit picture's palette fails too, and so does one right after its rows.
TEST(PcxDecoder, EveryTruncationFails) {
  const Bytes rows{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
  const Bytes eightBits = makePcx(4, 3, 8, 1, 4, rows, {}, rainbow());
  const struct {
    const char* name;
    Bytes pcx;
  } cases[] = {{"true colour", trueColourPcx()}, {"8 bits", eightBits}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(decodePcx(c.pcx));
    for (size_t cut = 0; cut < c.pcx.size(); ++cut) {
      EXPECT_FALSE(decodePcx(std::span(c.pcx).first(cut))) << "cut at " << cut;
    }
  }
}

TEST(PcxDecoder, RefusesHostileHeaders) {
  auto withHeader = [](auto change) {
    Bytes pcx = trueColourPcx();
    change(pcx);
    return pcx;
  };
  const struct {
    const char* name;
    Bytes pcx;
  } cases[] = {
      {"65535 x 65535", withHeader([](Bytes& b) { b[8] = b[9] = b[10] = b[11] = 0xFF; b[66] = b[67] = 0xFF; })},
      {"4000 rows in a few bytes", withHeader([](Bytes& b) { b[10] = 4000 & 0xFF; b[11] = 4000 >> 8; })},
      {"rows narrower than the picture", withHeader([](Bytes& b) { b[66] = 1; })},
      {"right edge before left edge", withHeader([](Bytes& b) { b[4] = 5; })},
      {"two planes of eight bits", withHeader([](Bytes& b) { b[65] = 2; })},
      {"not run-length encoded", withHeader([](Bytes& b) { b[2] = 0; })},
      {"not a PCX", withHeader([](Bytes& b) { b[0] = 0x0B; })},
  };
  for (const auto& c : cases) EXPECT_FALSE(decodePcx(c.pcx)) << c.name;
  EXPECT_FALSE(decodePcx(trueColourPcx(), 3));  // four pixels over a budget of three
  EXPECT_TRUE(decodePcx(trueColourPcx(), 4));
}

}  // namespace
