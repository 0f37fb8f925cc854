#include "pictures/portable/gif_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "pictures/portable/image_fixtures.h"

// The heap bytes a decode holds at its peak, its result included. Every allocation of this test program
// carries a small header that says its size and whether it was made while a probe was counting.
namespace heap_probe {
std::atomic<bool> counting{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};
constexpr size_t kHeader = 16;  // keeps the alignment malloc gives

size_t peakDuring(const std::function<void()>& run) {
  held = 0;
  peak = 0;
  counting = true;
  run();
  counting = false;
  return static_cast<size_t>(peak.load());
}
}  // namespace heap_probe

// Not inlined: a compiler that sees both sides of a replaced pair at a call site takes the header
// arithmetic for an access outside the object.
[[gnu::noinline]] void* operator new(std::size_t size) {
  auto* block = static_cast<size_t*>(std::malloc(size + heap_probe::kHeader));
  if (!block) throw std::bad_alloc();
  block[0] = size;
  block[1] = heap_probe::counting ? 1 : 0;
  if (block[1]) {
    const int64_t now = heap_probe::held += static_cast<int64_t>(size);
    for (int64_t was = heap_probe::peak; now > was && !heap_probe::peak.compare_exchange_weak(was, now);) {
    }
  }
  return reinterpret_cast<char*>(block) + heap_probe::kHeader;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - heap_probe::kHeader);
  if (block[1]) heap_probe::held -= static_cast<int64_t>(block[0]);
  std::free(block);
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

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
                                           LayoutCase{"LocalPalette", 16, 16, 3, 8, true, false, true},
                                           LayoutCase{"CodeSize1", 97, 61, 1, 2, true, false, false},
                                           LayoutCase{"CodeSize1KeptFull", 300, 200, 1, 2, false, false, false},
                                           LayoutCase{"CodeSize9", 120, 90, 9, 16, true, false, false},
                                           LayoutCase{"CodeSize11", 300, 200, 11, 256, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files from other writers, with the smallest minimum code size and one past 8 (whose codes start at 10 bits).
TEST(GifDecoder, DecodesFilesWithMinimumCodeSizesOtherThanTwoToEight) {
  const Bytes codeSize1{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x01, 0x0E, 0xC2,
                        0x98, 0x68, 0x01, 0xBA, 0xD7, 0x2F, 0xB1, 0x53, 0xA8, 0x2A, 0x75, 0xEA, 0x01, 0x00, 0x3B};
  const Bytes codeSize9{
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0xF3, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x10, 0xEF, 0x25,
      0x20, 0xDF, 0x4A, 0x30, 0xCF, 0x6F, 0x40, 0xBF, 0x94, 0x50, 0xAF, 0xB9, 0x60, 0x9F, 0xDE, 0x70, 0x8F, 0x03, 0x80,
      0x7F, 0x28, 0x90, 0x6F, 0x4D, 0xA0, 0x5F, 0x72, 0xB0, 0x4F, 0x97, 0xC0, 0x3F, 0xBC, 0xD0, 0x2F, 0xE1, 0xE0, 0x1F,
      0x06, 0xF0, 0x0F, 0x2B, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x09, 0x39, 0x00, 0x02, 0x20,
      0x60, 0x00, 0x04, 0x0A, 0x20, 0x80, 0x80, 0x00, 0x10, 0x18, 0x80, 0x00, 0x03, 0x28, 0x98, 0xE0, 0x82, 0x0A, 0x2A,
      0x28, 0x40, 0x00, 0x00, 0x18, 0x38, 0xC0, 0x84, 0x01, 0x0C, 0x40, 0x80, 0x85, 0x04, 0x02, 0x40, 0x40, 0x01, 0x03,
      0x5C, 0x98, 0xA0, 0x01, 0x04, 0x1C, 0x70, 0x21, 0x81, 0x06, 0x1C, 0x70, 0x80, 0x01, 0x01, 0x02, 0x00, 0x3B};
  const struct {
    const char* name;
    const Bytes& gif;
    const char* indices;  // 8 rows of 8
  } cases[] = {
      {"code size 1", codeSize1, "00011100" "00011101" "11101101" "11111010" "00101110" "00111001" "11001001" "10110110"},
      {"code size 9", codeSize9, "00011122" "00011123" "11101121" "11111210" "22321134" "22311045" "33201647" "32116776"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decodeGif(c.gif);
    ASSERT_TRUE(image);
    std::vector<uint32_t> expected;
    for (const char* i = c.indices; *i; ++i) {
      const size_t at = 13 + 3 * static_cast<size_t>(*i - '0');  // the global colour table follows the screen
      expected.push_back(kOpaque | static_cast<uint32_t>(c.gif[at] << 16 | c.gif[at + 1] << 8 | c.gif[at + 2]));
    }
    EXPECT_EQ(image->frames.at(0).pixels, expected);
  }
}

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

// Browsers take the undefined method 4 for 3 and leave the frame in place for 5 to 7.
TEST(GifDecoder, DisposalMethodsBeyondThreeActAsBrowsersPlayThem) {
  const std::vector<uint32_t> palette{kRed, kGreen, kBlue, kWhite};
  const uint32_t R = kOpaque | kRed, G = kOpaque | kGreen, W = kOpaque | kWhite;
  const std::vector<uint32_t> restored{R, R, R, W}, kept{R, G, R, W};
  const struct {
    int method;
    const std::vector<uint32_t>& lastFrame;
  } cases[] = {{3, restored}, {4, restored}, {1, kept}, {5, kept}, {6, kept}, {7, kept}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    auto image = decodeGif(makeGif(2, 2, palette, {fullFrame(2, 2, {0, 0, 0, 0}), frameAt(1, 0, 1, 1, {1}, 0, c.method),
                                                   frameAt(1, 1, 1, 1, {3})}));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames.size(), 3u);
    EXPECT_EQ(image->frames[2].pixels, c.lastFrame);
  }
}

// Packs codes of one width, low bits first, as a GIF's image data holds them.
Bytes packCodes(const std::vector<int>& codes, int width) {
  Bytes out;
  uint32_t bits = 0;
  int count = 0;
  for (int code : codes) {
    bits |= static_cast<uint32_t>(code) << count;
    for (count += width; count >= 8; count -= 8, bits >>= 8) out.push_back(static_cast<uint8_t>(bits));
  }
  if (count > 0) out.push_back(static_cast<uint8_t>(bits));
  return out;
}

// Browsers draw an index the colour table does not hold as transparent: what was on the canvas stays.
TEST(GifDecoder, IndexesPastTheColourTableLeaveTheCanvasAsItWas) {
  const uint32_t R = kOpaque | kRed, G = kOpaque | kGreen, B = kOpaque | kBlue;
  GifFrame underneath = fullFrame(4, 1, {0, 0, 0, 0});
  underneath.localPalette = {kRed, kRed};
  GifFrame over = fullFrame(4, 1, {1, 5, 2, 7});  // a table of 4 entries with 3-bit codes
  auto shortTable = decodeGif(makeGif(4, 1, {kRed, kGreen, kBlue, kWhite}, {underneath, over}, 3));
  ASSERT_TRUE(shortTable);
  EXPECT_EQ(shortTable->frames.at(0).pixels, (std::vector<uint32_t>{R, R, R, R}));
  EXPECT_EQ(shortTable->frames.at(1).pixels, (std::vector<uint32_t>{G, R, B, R}));

  auto noTable = decodeGif(makeGif(2, 1, {}, {fullFrame(2, 1, {0, 1})}));
  ASSERT_TRUE(noTable);
  EXPECT_EQ(noTable->frames.at(0).pixels, (std::vector<uint32_t>{kClear, kClear}));

  // With a minimum code size of 9 a literal may name index 300, past any colour table.
  Bytes wide = makeGif(2, 1, {kRed, kGreen}, {});
  wide.pop_back();
  wide.insert(wide.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 9});
  fixtures::putSubBlocks(wide, packCodes({512, 1, 300, 513}, 10));
  wide.push_back(0x3B);
  auto pastByte = decodeGif(wide);
  ASSERT_TRUE(pastByte);
  EXPECT_EQ(pastByte->frames.at(0).pixels, (std::vector<uint32_t>{G, kClear}));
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

// The file with its 8192 x 8192 screen made 512 x 512: three 4 x 4 frames, each restoring what was under it.
Bytes restorePreviousOnALargeScreen() {
  return Bytes{
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x00, 0x02, 0x00, 0x02, 0xF3, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x10, 0xEF, 0x25,
      0x20, 0xDF, 0x4A, 0x30, 0xCF, 0x6F, 0x40, 0xBF, 0x94, 0x50, 0xAF, 0xB9, 0x60, 0x9F, 0xDE, 0x70, 0x8F, 0x03, 0x80,
      0x7F, 0x28, 0x90, 0x6F, 0x4D, 0xA0, 0x5F, 0x72, 0xB0, 0x4F, 0x97, 0xC0, 0x3F, 0xBC, 0xD0, 0x2F, 0xE1, 0xE0, 0x1F,
      0x06, 0xF0, 0x0F, 0x2B, 0x21, 0xF9, 0x04, 0x0C, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,
      0x04, 0x00, 0x00, 0x04, 0x08, 0x10, 0xC8, 0x20, 0x41, 0xB8, 0x14, 0x87, 0x08, 0x00, 0x21, 0xF9, 0x04, 0x0C, 0x0A,
      0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x04, 0x08, 0x10, 0xC8, 0x20, 0x41,
      0xB8, 0x14, 0x87, 0x08, 0x00, 0x21, 0xF9, 0x04, 0x0C, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04,
      0x00, 0x04, 0x00, 0x00, 0x04, 0x08, 0x10, 0xC8, 0x20, 0x41, 0xB8, 0x14, 0x87, 0x08, 0x00, 0x3B};
}

// Everything the decoder holds at once, kept frames and working copies, fits in the pixel budget: frames
// that would not fit end the animation.
TEST(GifDecoder, PeakMemoryStaysWithinThePixelBudget) {
  const Bytes gif = restorePreviousOnALargeScreen();
  constexpr uint64_t kScreen = 512 * 512;
  constexpr size_t kSlack = 64 * 1024;  // the file's data and the containers' own bookkeeping
  constexpr uint64_t kSavedArea = 4 * 4;
  const struct {
    uint64_t budget;
    size_t frames;
  } cases[] = {{kScreen, 1}, {kScreen * 3 + kSavedArea, 3}, {kScreen * 3 + kSavedArea - 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    size_t frames = 0;
    const size_t peak = heap_probe::peakDuring([&] {
      auto image = decodeGif(gif, c.budget);
      frames = image ? image->frames.size() : 0;
    });
    EXPECT_EQ(frames, c.frames);
    EXPECT_LE(peak, c.budget * 4 + kSlack);
  }
}

// A frame far larger than the screen: only its pixels on the screen are kept, and its data are decoded only
// up to the last of them.
TEST(GifDecoder, PixelsOutsideTheCanvasAreNotKept) {
  const Bytes gif = makeGif(1, 1, {kRed, kGreen}, {fullFrame(1000, 1000, std::vector<uint8_t>(1000 * 1000, 1))});
  std::optional<DecodedImage> image;
  const size_t peak = heap_probe::peakDuring([&] { image = decodeGif(gif); });
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames.at(0).pixels, (std::vector<uint32_t>{kOpaque | kGreen}));
  EXPECT_LT(peak, gif.size() + 64 * 1024);
}

// Pixels decoded only to be clipped count against the budget like shown ones: three 200-wide frames on a
// screen one pixel wide take 9801 pixels each to reach their last shown one.
TEST(GifDecoder, PixelsDecodedOutsideTheCanvasCountAgainstTheBudget) {
  std::vector<GifFrame> frames;
  for (uint8_t i = 0; i < 3; ++i) frames.push_back(fullFrame(200, 50, std::vector<uint8_t>(200 * 50, i)));
  const Bytes gif = makeGif(1, 50, {kRed, kGreen, kBlue, kWhite}, frames);
  auto image = decodeGif(gif, 2 * 9801);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 2u);
  EXPECT_EQ(image->frames[1].pixels, std::vector<uint32_t>(50, kOpaque | kGreen));
  EXPECT_EQ(decodeGif(gif, 3 * 9801)->frames.size(), 3u);
  EXPECT_EQ(decodeGif(gif, 2 * 9801 + 50)->frames.size(), 2u);  // room for the third frame's rows, not its pixels
}

TEST(GifDecoder, KeepsOnlyTheFramesThatFitThePixelBudget) {
  const Bytes gif = threeFrames();
  EXPECT_EQ(decodeGif(gif, 64 * 3)->frames.size(), 3u);
  EXPECT_EQ(decodeGif(gif, 64 * 2)->frames.size(), 2u);
  EXPECT_EQ(decodeGif(gif, 64)->frames.size(), 1u);
  EXPECT_FALSE(decodeGif(gif, 63));
}

}  // namespace

namespace {

// Decoding stops at the last pixel on the canvas: the data after it are never read, so a bad code there
// does not spoil the frame (and a megabyte of codes past that pixel costs nothing).
TEST(GifDecoder, DecodingStopsAtTheLastPixelOnTheCanvas) {
  Bytes gif = makeGif(1, 1, {kRed, kGreen, kBlue, kWhite}, {});
  gif.pop_back();
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0xE8, 0x03, 0xE8, 0x03, 0, 2});  // a 1000 x 1000 frame
  fixtures::putSubBlocks(gif, packCodes({4, 1, 7, 1, 1, 1}, 3));  // clear, green, then a code not yet made
  gif.push_back(0x3B);
  auto image = decodeGif(gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames.at(0).pixels, (std::vector<uint32_t>{kOpaque | kGreen}));
}

// 10 000 empty interlaced frames of 1 x 65535 on a 1 x 1 screen: each takes one pixel from the data, but
// counts as its 65535 rows against the budget.
TEST(GifDecoder, TallFramesCountAsTheirRowsAgainstTheBudget) {
  const Bytes gif = fixtures::fixtureFile("gif_1x1_screen_10k_frames_1x65535_il.gif");
  ASSERT_EQ(gif.size(), 120020u);
  const size_t withinBudget = kMaxPicturePixels / 65535;
  auto image = decodeGif(gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frames.size(), withinBudget);

  auto playback = GifPlayback::open(gif);
  ASSERT_TRUE(playback);
  EXPECT_EQ(playback->frameCount(), withinBudget);
  EXPECT_LE(playback->work(), 2 * kMaxPicturePixels);  // the pass that counts and the one that plays

  // The same frames, not interlaced and 10 rows tall, on a budget of 35 rows: three frames.
  std::vector<GifFrame> frames(5, frameAt(0, 0, 1, 10, std::vector<uint8_t>(10, 1)));
  EXPECT_EQ(decodeGif(makeGif(1, 1, {kRed, kGreen}, frames), 35)->frames.size(), 3u);
}

// Played as it is composed, an animation gives the frames decodeGif keeps, loop after loop.
TEST(GifPlayback, PlaysTheFramesDecodeGifGivesAndLoops) {
  const std::vector<uint32_t> palette{kRed, kGreen, kBlue, kWhite};
  GifFrame background = fullFrame(4, 4, std::vector<uint8_t>(16, 0));
  background.delayHundredths = 20;
  const Bytes gif = makeGif(4, 4, palette,
                            {background, frameAt(1, 1, 2, 2, {3, 1, 1, 1}, 30, 3, 3), frameAt(2, 0, 2, 1, {2, 2}, 0, 2),
                             frameAt(0, 3, 1, 1, {3}, 5, 0)});
  const auto all = decodeGif(gif);
  ASSERT_TRUE(all);
  auto playback = GifPlayback::open(gif);
  ASSERT_TRUE(playback);
  ASSERT_EQ(playback->frameCount(), all->frames.size());
  for (size_t step = 0; step < 3 * all->frames.size(); ++step) {
    SCOPED_TRACE(step);
    const DecodedFrame frame = playback->frame();
    const DecodedFrame& expected = all->frames[step % all->frames.size()];
    EXPECT_EQ(frame.pixels, expected.pixels);
    EXPECT_EQ(frame.delayMs, expected.delayMs);
    EXPECT_EQ(frame.width, 4);
    ASSERT_TRUE(playback->advance());
  }
  EXPECT_FALSE(GifPlayback::open(Bytes(gif.begin(), gif.begin() + 20)));
}

// 800 frames of 640 x 420 play in little more than the file and two canvases, where keeping every frame
// would take 860 MB (and the budget would end the animation after about 250 frames).
TEST(GifPlayback, EveryFrameOfALongAnimationPlaysInAFewMegabytes) {
  const Bytes gif = fixtures::fixtureFile("gif_640x420_800_frames.gif");
  ASSERT_EQ(gif.size(), 171245u);
  constexpr size_t kCanvasBytes = 640 * 420 * 4;
  size_t frames = 0;
  uint32_t lastChange = 0;
  const size_t peak = heap_probe::peakDuring([&] {
    auto playback = GifPlayback::open(gif);
    if (!playback) return;
    frames = playback->frameCount();
    std::vector<uint32_t> before = playback->frame().pixels;
    for (size_t i = 1; i < frames; ++i) {
      playback->advance();
      DecodedFrame frame = playback->frame();
      if (frame.pixels != before) lastChange = static_cast<uint32_t>(i);
      before = std::move(frame.pixels);
    }
  });
  EXPECT_EQ(frames, 800u);
  EXPECT_EQ(lastChange, 799u);  // the last frame still adds its square
  EXPECT_LT(peak, gif.size() + 5 * kCanvasBytes);
}

}  // namespace
