#include "pictures/portable/gif_decoder.h"

#include <gtest/gtest.h>

#include "pictures/portable/image_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::GifFrame;
using fixtures::makeGif;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kClear = 0;  // transparent canvas

GifFrame frameAt(int left, int top, int width, int height, std::vector<uint8_t> indices, int delayHundredths = 0,
                 int disposal = 0, int transparentIndex = -1) {
  GifFrame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.indices = std::move(indices);
  f.delayHundredths = delayHundredths;
  f.disposal = disposal;
  f.transparentIndex = transparentIndex;
  return f;
}

GifFrame fullFrame(int width, int height, std::vector<uint8_t> indices) { return frameAt(0, 0, width, height, std::move(indices)); }

std::vector<uint32_t> coloursOf(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
  std::vector<uint32_t> out;
  for (uint8_t i : indices) out.push_back(kOpaque | palette[i]);
  return out;
}

TEST(GifDecoder, DecodesOneFrameToOpaqueColours) {
  const std::vector<uint32_t> palette{kRed, kGreen, kBlue, kWhite};
  const std::vector<uint8_t> indices{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
  const Bytes gif = makeGif(4, 3, palette, {fullFrame(4, 3, indices)});
  auto image = decodeGif(gif);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 1u);
  EXPECT_EQ(image->frames[0].width, 4);
  EXPECT_EQ(image->frames[0].height, 3);
  EXPECT_EQ(image->frames[0].pixels, coloursOf(indices, palette));
}

// Large patterned frames drive the codes to 12 bits and fill the table, cleared or kept full; an interlaced
// frame is put back in row order; a local colour table wins over the global one.
struct LayoutCase {
  const char* name;
  int width, height, minCodeSize, colours;
  bool clearWhenFull, interlaced, localPalette;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class GifLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GifLayouts, GiveBackTheEncodedPixels) {
  const LayoutCase& c = GetParam();
  std::vector<uint32_t> palette;
  for (int i = 0; i < c.colours; ++i) palette.push_back(static_cast<uint32_t>(i * 0x010203 + 0x102030) & 0xFFFFFF);
  std::vector<uint8_t> indices;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)  // runs, repeats and noise: every LZW path
      indices.push_back(static_cast<uint8_t>(((x / 9) * 7 + (y / 4) + ((x * y) % 13 == 0 ? x : 0)) % c.colours));
  GifFrame frame = fullFrame(c.width, c.height, indices);
  frame.interlaced = c.interlaced;
  Bytes gif;
  if (c.localPalette) {
    frame.localPalette = palette;
    gif = makeGif(c.width, c.height, {kBlue, kBlue}, {frame}, c.minCodeSize);
  } else if (c.clearWhenFull) {
    gif = makeGif(c.width, c.height, palette, {frame}, c.minCodeSize);
  } else {
    gif = makeGif(c.width, c.height, palette, {}, c.minCodeSize);
    gif.pop_back();  // trailer
    gif.push_back(0x2C);
    fixtures::putU16(gif, 0);
    fixtures::putU16(gif, 0);
    fixtures::putU16(gif, c.width);
    fixtures::putU16(gif, c.height);
    gif.push_back(0);
    gif.push_back(static_cast<uint8_t>(c.minCodeSize));
    fixtures::putSubBlocks(gif, fixtures::lzwEncode(indices, c.minCodeSize, false));
    gif.push_back(0x3B);
  }
  auto image = decodeGif(gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames.at(0).pixels, coloursOf(indices, palette));
}

INSTANTIATE_TEST_SUITE_P(Gif, GifLayouts,
                         ::testing::Values(LayoutCase{"TableClearedWhenFull", 300, 200, 2, 4, true, false, false},
                                           LayoutCase{"TableKeptFull", 300, 200, 2, 4, false, false, false},
                                           LayoutCase{"EightBitCodes", 257, 130, 8, 256, true, false, false},
                                           LayoutCase{"Interlaced", 7, 19, 2, 4, true, true, false},
                                           LayoutCase{"LocalPalette", 16, 16, 3, 8, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four frames over a red background: leave in place, restore the previous canvas, restore to background
// (transparent, as browsers do), with a transparent index and the 100 ms floor for a zero delay.
TEST(GifDecoder, ComposesAnimationFramesWithTheirDisposalAndDelays) {
  const std::vector<uint32_t> palette{kRed, kGreen, kBlue, kWhite};
  GifFrame background = fullFrame(4, 4, std::vector<uint8_t>(16, 0));
  background.delayHundredths = 20;
  background.disposal = 1;
  GifFrame greenSquare = frameAt(1, 1, 2, 2, {3, 1, 1, 1}, 30, 3, 3);  // index 3 is transparent here
  GifFrame blueBar = frameAt(2, 0, 2, 1, {2, 2}, 0, 2);
  GifFrame whiteDot = frameAt(0, 3, 1, 1, {3}, 5, 0);
  auto image = decodeGif(makeGif(4, 4, palette, {background, greenSquare, blueBar, whiteDot}));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 4u);

  const uint32_t R = kOpaque | kRed, G = kOpaque | kGreen, B = kOpaque | kBlue, W = kOpaque | kWhite, _ = kClear;
  const std::vector<std::vector<uint32_t>> expected{
      {R, R, R, R, /**/ R, R, R, R, /**/ R, R, R, R, /**/ R, R, R, R},
      {R, R, R, R, /**/ R, R, G, R, /**/ R, G, G, R, /**/ R, R, R, R},
      {R, R, B, B, /**/ R, R, R, R, /**/ R, R, R, R, /**/ R, R, R, R},  // the green square undone
      {R, R, _, _, /**/ R, R, R, R, /**/ R, R, R, R, /**/ W, R, R, R},  // the blue bar cleared
  };
  const int delays[] = {200, 300, 100, 50};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(image->frames[i].pixels, expected[i]);
    EXPECT_EQ(image->frames[i].delayMs, delays[i]);
    EXPECT_EQ(image->frames[i].width, 4);
  }
}

TEST(GifDecoder, ClipsFramesToTheCanvasAndSizesAnEmptyCanvasByTheFirstFrame) {
  const std::vector<uint32_t> palette{kRed, kGreen, kBlue, kWhite};
  auto clipped = decodeGif(makeGif(2, 2, palette, {frameAt(1, 1, 3, 2, {1, 2, 3, 2, 1, 0})}));
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->frames[0].pixels, (std::vector<uint32_t>{kClear, kClear, kClear, kOpaque | kGreen}));

  auto unsized = decodeGif(makeGif(0, 0, palette, {frameAt(1, 0, 1, 2, {2, 3})}));
  ASSERT_TRUE(unsized);
  EXPECT_EQ(unsized->frames[0].width, 2);
  EXPECT_EQ(unsized->frames[0].height, 2);
  EXPECT_EQ(unsized->frames[0].pixels, (std::vector<uint32_t>{kClear, kOpaque | kBlue, kClear, kOpaque | kWhite}));
}

TEST(GifDecoder, DataEndingBeforeTheLastPixelLeavesTheRestUndrawn) {
  Bytes gif = makeGif(3, 1, {kRed, kGreen, kBlue, kWhite}, {});
  gif.pop_back();
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0, 2});
  fixtures::putSubBlocks(gif, fixtures::lzwEncode({1}, 2));  // one pixel of three, then the end code
  gif.push_back(0x3B);
  auto image = decodeGif(gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames[0].pixels, (std::vector<uint32_t>{kOpaque | kGreen, kClear, kClear}));
}

Bytes threeFrames() {
  std::vector<GifFrame> frames;
  for (uint8_t i = 0; i < 3; ++i) frames.push_back(fullFrame(8, 8, std::vector<uint8_t>(64, i)));
  return makeGif(8, 8, {kRed, kGreen, kBlue, kWhite}, frames);
}

TEST(GifDecoder, EveryCutInsideTheFirstFrameFailsAndLaterCutsKeepTheWholeFrames) {
  const Bytes gif = threeFrames();
  const Bytes one = makeGif(8, 8, {kRed, kGreen, kBlue, kWhite}, {fullFrame(8, 8, std::vector<uint8_t>(64, 0))});
  const size_t firstFrameEnd = one.size() - 1;  // up to the trailer
  for (size_t cut = 0; cut < gif.size(); ++cut) {
    auto image = decodeGif(std::span(gif).first(cut));
    if (cut < firstFrameEnd) {
      EXPECT_FALSE(image) << "cut at " << cut;
    } else {
      ASSERT_TRUE(image) << "cut at " << cut;
      EXPECT_GE(image->frames.size(), 1u);
      EXPECT_EQ(image->frames.back().pixels.size(), 64u);
    }
  }
}

TEST(GifDecoder, RefusesHostileFiles) {
  const std::vector<uint32_t> palette{kRed, kGreen, kBlue, kWhite};
  auto withData = [&](int minCodeSize, const Bytes& data, int width = 2, int height = 2, int screen = 2) {
    Bytes gif = makeGif(screen, screen, palette, {});
    gif.pop_back();
    gif.push_back(0x2C);
    fixtures::putU16(gif, 0);
    fixtures::putU16(gif, 0);
    fixtures::putU16(gif, width);
    fixtures::putU16(gif, height);
    gif.push_back(0);
    gif.push_back(static_cast<uint8_t>(minCodeSize));
    fixtures::putSubBlocks(gif, data);
    gif.push_back(0x3B);
    return gif;
  };
  // Two-bit literals give 3-bit codes, packed low bits first; 4 clears the table.
  const struct {
    const char* name;
    Bytes gif;
  } cases[] = {
      {"not a GIF", Bytes{'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"header without frames", makeGif(2, 2, palette, {})},
      {"first code names no entry", withData(2, {0x3C})},        // clear, then 7
      {"code beyond the next entry", withData(2, {0xCC, 0x01})},  // clear, 1, 7 (next is 6)
      {"code size 0", withData(0, {0x01})},
      {"code size 12", withData(12, {0x00, 0x10})},
      {"canvas of 65535 x 65535", withData(2, fixtures::lzwEncode({1}, 2), 1, 1, 65535)},
      {"frame of 65535 x 65535", withData(2, fixtures::lzwEncode({1}, 2), 65535, 65535, 1)},
  };
  for (const auto& c : cases) EXPECT_FALSE(decodeGif(c.gif)) << c.name;
}

TEST(GifDecoder, KeepsOnlyTheFramesThatFitThePixelBudget) {
  const Bytes gif = threeFrames();
  EXPECT_EQ(decodeGif(gif, 64 * 3)->frames.size(), 3u);
  EXPECT_EQ(decodeGif(gif, 64 * 2)->frames.size(), 2u);
  EXPECT_EQ(decodeGif(gif, 64)->frames.size(), 1u);
  EXPECT_FALSE(decodeGif(gif, 63));
}

}  // namespace
