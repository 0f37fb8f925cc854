#include "pictures/portable/pcx_decoder.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kEndPaletteSize = 769;  // the marker byte 0x0C and 256 colours

uint16_t u16At(std::span<const uint8_t> bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

uint32_t rgbAt(std::span<const uint8_t> bytes, size_t at) {
  return 0xFF000000u | (uint32_t{bytes[at]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
}

// Run-length decoding that carries a run across rows, as some writers produce it.
class RunReader {
 public:
  explicit RunReader(std::span<const uint8_t> data) : data_(data) {}

  // Fills the whole row; false when the data end first.
  bool readRow(std::vector<uint8_t>& row) {
    size_t filled = 0;
    while (filled < row.size()) {
      if (runLeft_ == 0) {
        if (pos_ >= data_.size()) return false;
        const uint8_t b = data_[pos_++];
        if ((b & 0xC0) == 0xC0) {
          if (pos_ >= data_.size()) return false;
          runLeft_ = b & 0x3F;  // a run of length 0 writes nothing
          runValue_ = data_[pos_++];
        } else {
          runLeft_ = 1;
          runValue_ = b;
        }
        continue;
      }
      const size_t n = std::min(runLeft_, row.size() - filled);
      std::fill_n(row.begin() + static_cast<ptrdiff_t>(filled), n, runValue_);
      filled += n;
      runLeft_ -= n;
    }
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  size_t runLeft_ = 0;
  uint8_t runValue_ = 0;
};

}  // namespace

std::optional<DecodedImage> decodePcx(std::span<const uint8_t> bytes, uint64_t maxPixels) try {
  if (bytes.size() < kHeaderSize || bytes[0] != 0x0A || bytes[2] != 1) return std::nullopt;
  const int bitsPerPixel = bytes[3];
  const int xMin = u16At(bytes, 4), yMin = u16At(bytes, 6), xMax = u16At(bytes, 8), yMax = u16At(bytes, 10);
  const int planes = bytes[65];
  const size_t bytesPerLine = u16At(bytes, 66);
  if (xMax < xMin || yMax < yMin) return std::nullopt;
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;

  const bool bilevel = bitsPerPixel == 1 && planes == 1;
  const bool packed = (bitsPerPixel == 2 || bitsPerPixel == 4) && planes == 1;
  const bool planar = bitsPerPixel == 1 && planes >= 2 && planes <= 4;
  const bool indexed8 = bitsPerPixel == 8 && planes == 1;
  const bool trueColour = bitsPerPixel == 8 && (planes == 3 || planes == 4);  // a fourth plane is alpha: ignored
  if (!bilevel && !packed && !planar && !indexed8 && !trueColour) return std::nullopt;
  if (static_cast<uint64_t>(width) * height > maxPixels) return std::nullopt;
  if (bytesPerLine * 8 < static_cast<uint64_t>(width) * bitsPerPixel) return std::nullopt;

  std::array<uint32_t, 256> palette{};
  std::span<const uint8_t> data = bytes.subspan(kHeaderSize);
  if (indexed8) {
    // Its colours are only in the palette at the end: without it, cut short or missing whole, they are
    // unknown, and a picture in wrong colours is worse than none.
    if (data.size() < kEndPaletteSize || bytes[bytes.size() - kEndPaletteSize] != 0x0C) return std::nullopt;
    for (size_t i = 0; i < 256; ++i) palette[i] = rgbAt(bytes, bytes.size() - kEndPaletteSize + 1 + 3 * i);
    data = data.first(data.size() - kEndPaletteSize);
  } else if (bilevel && rgbAt(bytes, 16) == rgbAt(bytes, 19)) {
    // Two equal entries, most often a header left zeroed, say nothing: black and white.
    palette[0] = 0xFF000000u;
    palette[1] = 0xFFFFFFFFu;
  } else {
    for (size_t i = 0; i < 16; ++i) palette[i] = rgbAt(bytes, 16 + 3 * i);
  }

  // Two bytes encode at most 63: a header that promises more rows than the data can hold lies.
  const uint64_t encodedBytes = static_cast<uint64_t>(bytesPerLine) * planes * height;
  if (encodedBytes > data.size() / 2 * 63 + 63) return std::nullopt;

  DecodedFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<size_t>(width) * height);
  std::vector<uint8_t> row(bytesPerLine * planes);
  RunReader runs(data);
  uint32_t* out = frame.pixels.data();
  for (int y = 0; y < height; ++y) {
    if (!runs.readRow(row)) return std::nullopt;
    for (int x = 0; x < width; ++x) {
      uint32_t colour;
      if (trueColour) {
        colour = 0xFF000000u | (uint32_t{row[x]} << 16) | (uint32_t{row[bytesPerLine + x]} << 8) | row[2 * bytesPerLine + x];
      } else if (planar) {
        int index = 0;
        for (int p = 0; p < planes; ++p) index |= ((row[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
        colour = palette[index];
      } else {
        const int bit = x * bitsPerPixel;
        const int index = (row[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1 << bitsPerPixel) - 1);
        colour = palette[index];
      }
      *out++ = colour;
    }
  }
  DecodedImage image;
  image.frames.push_back(std::move(frame));
  return image;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}
