/*
 * Writes small picture files to a temporary folder and checks what decodeImageFile makes of them.
 * A parameterised suite compares the single frame of each supported kind pixel for pixel, as
 * 0xAARRGGBB with the top row first. JPEG is lossy, so it is checked at the centres of four colour
 * quadrants. Further tests cover a GIF animation's playback, kinds the decoder refuses, and files
 * that are cut short or claim sizes far beyond their bytes, all of which must give no image.
 */
#include "pictures/image_decode.h"
#include "pictures/portable/gif_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "image_files.h"

namespace {

using image_files::Bytes;
using image_files::TempFolder;

constexpr uint32_t kOpaque = 0xFF000000u;

// Every kind is written under the same name, picture.dat, so the decoder has to tell the kind from
// the bytes and not from the name.
std::optional<DecodedImage> decodeBytes(const Bytes& bytes, const wchar_t* name = L"picture.dat") {
  TempFolder folder;
  return decodeImageFile(folder.file(name, bytes));
}

// 3 × 2 with odd colours in every channel, so that a swapped channel or a flipped row shows.
const std::vector<uint32_t> kSix{0x102030, 0xA0B0C0, 0xFF0000, 0x00FF00, 0x0000FF, 0x7F8081};

// Sets alpha to 0xFF on 0xRRGGBB colours, which is what decoders of kinds without alpha give back.
std::vector<uint32_t> opaque(std::vector<uint32_t> pixels) {
  for (uint32_t& p : pixels) p |= kOpaque;
  return pixels;
}

struct KindCase {
  const char* name;
  std::function<Bytes()> make;
  int width, height;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class DecodeEachKind : public ::testing::TestWithParam<KindCase> {};

// The whole pixel vector must match. Since BMP stores its rows bottom-up, a row that is not turned
// back shows as a mismatch.
TEST_P(DecodeEachKind, GivesTheExactPixelsTopDown) {
  const KindCase& c = GetParam();
  auto image = decodeBytes(c.make());
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 1u);
  EXPECT_EQ(image->frames[0].width, c.width);
  EXPECT_EQ(image->frames[0].height, c.height);
  EXPECT_EQ(image->frames[0].pixels, c.pixels);
}

// Opaque, half-transparent, fully transparent black and opaque white pixels. The PNG case expects
// these values back unchanged.
const std::vector<uint32_t> kTranslucent{0xFF102030, 0x80A0B0C0, 0x00000000, 0xFFFFFFFF};

// A size by size square of one colour.
std::vector<uint32_t> solid(int size, uint32_t colour) { return std::vector<uint32_t>(size * size, colour); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeEachKind,
    ::testing::Values(
        KindCase{"Bmp", [] { return image_files::makeBmp(3, 2, kSix); }, 3, 2, opaque(kSix)},
        KindCase{"PngWithAlpha", [] { return image_files::makePng(2, 2, kTranslucent); }, 2, 2, kTranslucent},
        KindCase{"Gif", [] { return fixtures::makeGif(3, 2, {0x102030, 0xA0B0C0, 0xFF0000, 0x00FF00}, {[] {
                                                         // Palette indices 0 to 3 map to the four colours
                                                         // passed to makeGif, so the indices {0, 1, 2, 3, 3,
                                                         // 0} expect those colours in that order, made
                                                         // opaque.
                                                         fixtures::GifFrame f;
                                                         f.width = 3;
                                                         f.height = 2;
                                                         f.indices = {0, 1, 2, 3, 3, 0};
                                                         return f;
                                                       }()}); },
                 3, 2, opaque({0x102030, 0xA0B0C0, 0xFF0000, 0x00FF00, 0x00FF00, 0x102030})},
        KindCase{"Pcx", [] { return fixtures::makePcx(3, 2, 8, 3, 4, {0x10, 0xA0, 0xFF, 0, 0x20, 0xB0, 0, 0, 0x30, 0xC0, 0, 0,
                                                                         0x00, 0x00, 0x7F, 0, 0xFF, 0x00, 0x80, 0, 0x00, 0xFF, 0x81, 0}); },
                 3, 2, opaque(kSix)},
        // The icon decoder takes the largest of an icon's images; a cursor reads the same way.
        KindCase{"IconLargestImage", [] { return image_files::makeIcon({{2, solid(2, 0xFF0000FF)}, {4, solid(4, 0x8000FF00)}}); },
                 4, 4, solid(4, 0x8000FF00)},
        KindCase{"Cursor", [] { return image_files::makeIcon({{4, solid(4, 0xFFFF0000)}}, 2); }, 4, 4, solid(4, 0xFFFF0000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeImageFile, JpegComesBackCloseToItsColours) {
  std::vector<uint32_t> quadrants(32 * 32);
  // A 32 by 32 picture of four 16 by 16 quadrants in these colours, indexed as (y / 16) * 2 + x /
  // 16.
  const uint32_t colours[] = {0xD02020, 0x20D020, 0x2020D0, 0xE0E0E0};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) quadrants[y * 32 + x] = colours[(y / 16) * 2 + x / 16];
  const Bytes jpeg = image_files::encodeWithImagingComponent(GUID_ContainerFormatJpeg, 32, 32, quadrants);
  ASSERT_FALSE(jpeg.empty());
  auto image = decodeBytes(jpeg);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames[0].width, 32);
  ASSERT_EQ(image->frames[0].height, 32);
  for (int q = 0; q < 4; ++q) {
    // This samples the centre of quadrant q, away from its blurred edges. For example, q 3 reads
    // row 24, column 24.
    const uint32_t got = image->frames[0].pixels[(q / 2 * 16 + 8) * 32 + q % 2 * 16 + 8];
    EXPECT_EQ(got >> 24, 0xFFu);
    // Each of blue, green and red must come within 16 of the colour that was written.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(colours[q] >> shift & 0xFF), 16) << q;
  }
}

// An animation comes as its first frame and a playback of them all; a still GIF as its one frame.
TEST(DecodeImageFile, AnimatedGifGivesItsFirstFrameAndPlaysTheRest) {
  // Three 2 by 2 frames fill with palette index 0, 1 and 2, with delays of 10, 20 and 30
  // hundredths.
  std::vector<fixtures::GifFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].width = frames[i].height = 2;
    frames[i].indices = std::vector<uint8_t>(4, static_cast<uint8_t>(i));
    frames[i].delayHundredths = 10 * (i + 1);
  }
  auto image = decodeBytes(fixtures::makeGif(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0}, frames));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 1u);
  // The first frame alone, red and opaque, is given as the image's one frame.
  EXPECT_EQ(image->frames[0].pixels, std::vector<uint32_t>(4, 0xFFFF0000));
  ASSERT_TRUE(image->playback);
  ASSERT_EQ(image->playback->frameCount(), 3u);
  ASSERT_TRUE(image->playback->advance());
  // After one advance, the second frame's 20 hundredths read as 200 milliseconds.
  EXPECT_EQ(image->playback->frame().delayMs, 200);
  ASSERT_TRUE(image->playback->advance());
  EXPECT_EQ(image->playback->frame().pixels, std::vector<uint32_t>(4, 0xFF0000FF));

  // With only the first frame left, the GIF is still, and no playback is made.
  frames.resize(1);
  auto still = decodeBytes(fixtures::makeGif(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0}, frames));
  ASSERT_TRUE(still);
  EXPECT_EQ(still->frames.size(), 1u);
  EXPECT_FALSE(still->playback);
}

// Only the kinds the boxes show: a real TIFF, which the imaging component could read, stays undecoded.
TEST(DecodeImageFile, RefusesOtherKinds) {
  // A TIFF written by the imaging component must still be refused, as must markup, empty bytes, a
  // missing file and an empty path.
  const Bytes tiff = image_files::encodeWithImagingComponent(GUID_ContainerFormatTiff, 4, 4, std::vector<uint32_t>(16, 0x123456));
  ASSERT_GT(tiff.size(), 16u);
  EXPECT_FALSE(decodeBytes(tiff));
  EXPECT_FALSE(decodeBytes({'<', 's', 'v', 'g', '/', '>'}));
  EXPECT_FALSE(decodeBytes({}));
  TempFolder folder;
  EXPECT_FALSE(decodeImageFile(folder.path() + L"\\missing.png"));
  EXPECT_FALSE(decodeImageFile(L""));
}

// Keeps the first keep bytes; keep must not be larger than the size.
Bytes cut(const Bytes& bytes, size_t keep) { return Bytes(bytes.begin(), bytes.begin() + keep); }

TEST(DecodeImageFile, TruncatedAndLyingFilesFailCleanly) {
  std::vector<uint32_t> big(64 * 64);
  // Each pixel gets an opaque colour computed from its index, so the 64 by 64 PNG has a long data
  // part to cut into.
  for (size_t i = 0; i < big.size(); ++i) big[i] = kOpaque | static_cast<uint32_t>(i * 2654435761u >> 8);
  const Bytes png = image_files::makePng(64, 64, big);
  Bytes bmpTooLarge = image_files::makeBmp(3, 2, kSix);
  // makeBmp writes the width at byte 18 and the height at byte 22, low byte first. Setting the two
  // low bytes of each to 0x40 and 0x75 makes each one 0x7540.
  bmpTooLarge[18] = bmpTooLarge[22] = 0x40;  // 30016 × 30016 in a file of 78 bytes
  bmpTooLarge[19] = bmpTooLarge[23] = 0x75;
  Bytes iconTooLarge = image_files::makeIcon({{2, solid(2, kOpaque)}});
  // The icon's 6-byte header and one 16-byte entry put the bitmap header at 22, with the width 4
  // and the height 8 bytes further. 0x4010 is 16400, and the height counts colour and mask rows,
  // so 16400 means 8200.
  iconTooLarge[6 + 16 + 4] = iconTooLarge[6 + 16 + 8] = 0x10;  // its bitmap header claims 16400 × 8200
  iconTooLarge[6 + 16 + 4 + 1] = iconTooLarge[6 + 16 + 8 + 1] = 0x40;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"PNG cut in its data", cut(png, png.size() / 2)},
      {"PNG cut in its header", cut(png, 20)},
      {"PNG of 10000 x 10000", image_files::pngClaiming(10000, 10000)},
      {"PNG of 2000 x 2000 without data", image_files::pngClaiming(2000, 2000)},
      {"BMP of 30016 x 30016", bmpTooLarge},
      {"BMP cut in its header", cut(image_files::makeBmp(3, 2, kSix), 30)},
      {"icon with a lying image", iconTooLarge},
      {"JPEG of its first bytes only", cut(image_files::encodeWithImagingComponent(GUID_ContainerFormatJpeg, 8, 8, solid(8, 0x808080)), 12)},
      {"GIF cut in its frame", cut(fixtures::makeGif(2, 1, {0, 0xFFFFFF}, {[] {
                                                  fixtures::GifFrame f;
                                                  f.width = 2;
                                                  f.height = 1;
                                                  f.indices = {0, 1};
                                                  return f;
                                                }()}), 30)},
      {"PCX of 65535 x 65535", [] {
         Bytes b = fixtures::makePcx(1, 1, 8, 1, 2, {1, 2});
         // Bytes 8 to 11 of a PCX header are its two 16-bit end coordinates, and here they are set
         // to their largest value.
         b[8] = b[9] = b[10] = b[11] = 0xFF;
         return b;
       }()},
  };
  // Each damaged or lying file must decode to no image at all.
  for (const auto& c : cases) EXPECT_FALSE(decodeBytes(c.bytes)) << c.name;
}

}  // namespace
