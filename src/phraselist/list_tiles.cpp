#include "phraselist/list_tiles.h"

#include <png.h>

#include <map>
#include <memory>
#include <vector>

namespace list_tiles {
namespace {

constexpr int kTileWidth = 10;
constexpr std::uint32_t kPaleBlue = 0xF0FAFF;  // RGB(240, 250, 255)
constexpr std::uint32_t kLine = 0x486065;      // RGB(72, 96, 101)
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t tileLineColour(int line, int rowHeight) {
  if (line < rowHeight) return kPaleBlue;
  if (line == rowHeight || line == 2 * rowHeight - 1) return kLine;
  return kWhite;
}

// libpng's state for one read or write, freed on every way out, a thrown bad_alloc included; freeing it
// again after libpng did is harmless.
using PngImageFree = std::unique_ptr<png_image, decltype(&png_image_free)>;

std::string encodeTile(int rowHeight) {
  const int height = 2 * rowHeight;
  std::vector<png_byte> rows(static_cast<size_t>(height) * kTileWidth * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t c = tileLineColour(y, rowHeight);
    for (int x = 0; x < kTileWidth; ++x) {
      png_byte* p = &rows[(static_cast<size_t>(y) * kTileWidth + x) * 3];
      p[0] = static_cast<png_byte>(c >> 16), p[1] = static_cast<png_byte>(c >> 8), p[2] = static_cast<png_byte>(c);
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = kTileWidth;
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  const PngImageFree freeOnExit(&png, png_image_free);
  // The first call only measures; the second writes into a buffer of that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, rows.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, rows.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace

const std::string& pngFor(int rowHeight) {
  static std::map<int, std::string> tiles;
  auto it = tiles.find(rowHeight);
  if (it == tiles.end()) it = tiles.emplace(rowHeight, rowHeight >= 2 ? encodeTile(rowHeight) : std::string()).first;
  return it->second;
}

Picture decodePng(const std::string& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  const PngImageFree freeOnExit(&png, png_image_free);
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
  // Eight bits per sample, red, green and blue, no palette, no alpha: the tiles' own format.
  if (png.format != PNG_FORMAT_RGB || png.width > 4096 || png.height > 4096) return {};
  std::vector<png_byte> rgb(static_cast<size_t>(png.width) * png.height * 3);
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
  Picture picture;
  picture.pixels.reserve(static_cast<size_t>(png.width) * png.height);
  for (size_t at = 0; at < rgb.size(); at += 3)
    picture.pixels.push_back(static_cast<std::uint32_t>(rgb[at]) << 16 | static_cast<std::uint32_t>(rgb[at + 1]) << 8 | rgb[at + 2]);
  picture.width = static_cast<int>(png.width);
  picture.height = static_cast<int>(png.height);
  return picture;
}

}  // namespace list_tiles
