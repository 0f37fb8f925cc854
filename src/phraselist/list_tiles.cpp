#include "phraselist/list_tiles.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <map>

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

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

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
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, kTileWidth, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, &rows[static_cast<size_t>(y) * kTileWidth * 3]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Reader {
  const std::string* bytes;
  size_t offset;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > r->bytes->size() - r->offset) png_error(png, "truncated");
  std::memcpy(data, r->bytes->data() + r->offset, length);
  r->offset += length;
}

// Errors end up here instead of libpng's default, which prints to the console.
void raiseError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

const std::string& pngFor(int rowHeight) {
  static std::map<int, std::string> tiles;
  auto it = tiles.find(rowHeight);
  if (it == tiles.end()) it = tiles.emplace(rowHeight, rowHeight >= 2 ? encodeTile(rowHeight) : std::string()).first;
  return it->second;
}

Picture decodePng(const std::string& png) {
  if (png.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(png.data()), 0, 8) != 0) return {};
  Reader reader{&png, 0};
  Picture picture;
  std::vector<png_byte> row;
  png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, raiseError, ignoreWarning);
  png_infop info = read ? png_create_info_struct(read) : nullptr;
  if (!info) {
    png_destroy_read_struct(&read, nullptr, nullptr);
    return {};
  }
  if (setjmp(png_jmpbuf(read))) {
    png_destroy_read_struct(&read, &info, nullptr);
    return {};
  }
  png_set_read_fn(read, &reader, readBytes);
  png_read_info(read, info);
  const png_uint_32 width = png_get_image_width(read, info);
  const png_uint_32 height = png_get_image_height(read, info);
  if (png_get_bit_depth(read, info) != 8 || png_get_color_type(read, info) != PNG_COLOR_TYPE_RGB ||
      png_get_interlace_type(read, info) != PNG_INTERLACE_NONE || width > 4096 || height > 4096) {
    png_destroy_read_struct(&read, &info, nullptr);
    return {};
  }
  row.resize(static_cast<size_t>(width) * 3);
  picture.pixels.reserve(static_cast<size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(read, row.data(), nullptr);
    for (png_uint_32 x = 0; x < width; ++x) {
      const png_byte* p = &row[x * 3];
      picture.pixels.push_back(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  png_read_end(read, nullptr);
  png_destroy_read_struct(&read, &info, nullptr);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  return picture;
}

}  // namespace list_tiles
