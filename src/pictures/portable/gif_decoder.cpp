#include "pictures/portable/gif_decoder.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace {

// Bounds-checked little-endian reads; a read past the end sets ok to false and yields zeros.
struct Cursor {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  bool ok = true;

  uint8_t u8() {
    if (pos >= bytes.size()) {
      ok = false;
      return 0;
    }
    return bytes[pos++];
  }
  uint16_t u16() {
    const uint16_t low = u8();
    return static_cast<uint16_t>(low | (u8() << 8));
  }
  std::span<const uint8_t> take(size_t n) {
    if (bytes.size() - pos < n) {
      ok = false;
      pos = bytes.size();
      return {};
    }
    auto part = bytes.subspan(pos, n);
    pos += n;
    return part;
  }
};

using Palette = std::array<uint32_t, 256>;

// Indices past the end of a short or missing colour table show black, as browsers draw them.
Palette readPalette(Cursor& in, int entries) {
  Palette palette;
  palette.fill(0xFF000000u);
  for (int i = 0; i < entries; ++i) {
    const uint32_t r = in.u8(), g = in.u8(), b = in.u8();
    palette[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  return palette;
}

// Joins a chain of data sub-blocks; false when the file ends before the terminating empty block.
bool readSubBlocks(Cursor& in, std::vector<uint8_t>* joined) {
  for (;;) {
    const uint8_t size = in.u8();
    if (!in.ok) return false;
    if (size == 0) return true;
    auto block = in.take(size);
    if (!in.ok) return false;
    if (joined) joined->insert(joined->end(), block.begin(), block.end());
  }
}

constexpr int kMaxCodes = 4096;

// Variable-length LZW as GIF uses it. Appends at most pixelCount indices to out; data that ends early
// leaves the rest of the frame undrawn. False for a code that names no table entry.
bool decodeLzw(std::span<const uint8_t> data, int minCodeSize, size_t pixelCount, std::vector<uint8_t>& out) {
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  std::array<uint16_t, kMaxCodes> prefix{};
  std::array<uint8_t, kMaxCodes> suffix{};
  std::array<uint8_t, kMaxCodes> stack{};
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  int previous = -1;
  uint32_t bits = 0;
  int bitCount = 0;
  size_t pos = 0;
  while (out.size() < pixelCount) {
    while (bitCount < codeSize) {
      if (pos >= data.size()) return true;
      bits |= static_cast<uint32_t>(data[pos++]) << bitCount;
      bitCount += 8;
    }
    const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clearCode) {
      codeSize = minCodeSize + 1;
      nextCode = endCode + 1;
      previous = -1;
      continue;
    }
    if (code == endCode) return true;
    if (previous < 0 ? code > clearCode : code > nextCode) return false;

    // Spell the code's string backwards onto the stack; the one code not yet in the table (nextCode) is
    // the previous string followed by its own first index.
    size_t depth = 0;
    int walk = code;
    if (code == nextCode) {
      ++depth;  // room for the trailing index, filled in below
      walk = previous;
    }
    while (walk > endCode) {
      stack[depth++] = suffix[walk];
      walk = prefix[walk];
    }
    stack[depth++] = static_cast<uint8_t>(walk);
    const uint8_t first = static_cast<uint8_t>(walk);
    if (code == nextCode) stack[0] = first;

    for (size_t i = depth; i > 0 && out.size() < pixelCount; --i) out.push_back(stack[i - 1]);

    if (previous >= 0 && nextCode < kMaxCodes) {
      prefix[nextCode] = static_cast<uint16_t>(previous);
      suffix[nextCode] = first;
      ++nextCode;
      if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    previous = code;
  }
  return true;
}

// Row order of an interlaced frame: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // clipped to the canvas
};

struct GraphicControl {
  int disposal = 0;
  int delayHundredths = 0;
  int transparentIndex = -1;
};

class Animation {
 public:
  Animation(std::span<const uint8_t> bytes, uint64_t maxPixels) : in_{bytes}, maxPixels_(maxPixels) {}

  std::optional<DecodedImage> decode() {
    if (!readHeader()) return std::nullopt;
    for (;;) {
      const uint8_t introducer = in_.u8();
      if (!in_.ok || introducer == 0x3B) break;  // trailer, or a file whose trailer is missing
      bool ok = false;
      if (introducer == 0x21) ok = readExtension();
      else if (introducer == 0x2C) ok = readFrame();
      if (!ok) break;
    }
    if (result_.frames.empty()) return std::nullopt;
    return std::move(result_);
  }

 private:
  bool readHeader() {
    auto magic = in_.take(6);
    if (!in_.ok || magic[0] != 'G' || magic[1] != 'I' || magic[2] != 'F' || magic[3] != '8' ||
        (magic[4] != '7' && magic[4] != '9') || magic[5] != 'a')
      return false;
    width_ = in_.u16();
    height_ = in_.u16();
    const uint8_t flags = in_.u8();
    in_.u8();  // background colour index: browsers clear to transparent instead
    in_.u8();  // pixel aspect ratio
    if (flags & 0x80) globalPalette_ = readPalette(in_, 2 << (flags & 7));
    else globalPalette_.fill(0xFF000000u);
    return in_.ok;
  }

  bool readExtension() {
    const uint8_t label = in_.u8();
    if (label != 0xF9) return readSubBlocks(in_, nullptr);
    std::vector<uint8_t> body;
    if (!readSubBlocks(in_, &body)) return false;
    if (body.size() >= 4) {
      control_.disposal = (body[0] >> 2) & 7;
      control_.delayHundredths = body[1] | (body[2] << 8);
      control_.transparentIndex = (body[0] & 1) ? body[3] : -1;
    }
    return true;
  }

  bool readFrame() {
    const int left = in_.u16(), top = in_.u16(), width = in_.u16(), height = in_.u16();
    const uint8_t flags = in_.u8();
    const Palette palette = (flags & 0x80) ? readPalette(in_, 2 << (flags & 7)) : globalPalette_;
    const int minCodeSize = in_.u8();
    std::vector<uint8_t> data;
    if (!in_.ok || minCodeSize < 1 || minCodeSize > 8 || !readSubBlocks(in_, &data)) return false;

    const uint64_t framePixels = static_cast<uint64_t>(width) * height;
    if (framePixels > maxPixels_) return false;
    if (canvas_.empty() && !startCanvas(left + width, top + height)) return false;
    const uint64_t canvasPixels = canvas_.size();
    if (usedPixels_ + canvasPixels > maxPixels_) return false;

    std::vector<uint8_t> indices;
    if (!decodeLzw(data, minCodeSize, static_cast<size_t>(framePixels), indices)) return false;

    disposePrevious();
    const GraphicControl control = control_;
    control_ = {};
    const Rect area{std::min(left, width_), std::min(top, height_), std::min(left + width, width_),
                    std::min(top + height, height_)};
    if (control.disposal == 3) saved_ = canvas_;

    const std::vector<int> rows = rowOrder(height, flags & 0x40);
    for (size_t i = 0; i < indices.size(); ++i) {
      const int x = left + static_cast<int>(i % width);
      const int y = top + rows[i / width];
      if (x >= width_ || y >= height_ || indices[i] == control.transparentIndex) continue;
      canvas_[static_cast<size_t>(y) * width_ + x] = palette[indices[i]];
    }

    DecodedFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.pixels = canvas_;
    frame.delayMs = control.delayHundredths <= 1 ? 100 : control.delayHundredths * 10;
    result_.frames.push_back(std::move(frame));
    usedPixels_ += canvasPixels;

    lastDisposal_ = control.disposal;
    lastArea_ = area;
    return true;
  }

  // A canvas of zero width or height takes the first frame's extent.
  bool startCanvas(int frameRight, int frameBottom) {
    if (width_ == 0 || height_ == 0) {
      width_ = frameRight;
      height_ = frameBottom;
    }
    const uint64_t pixels = static_cast<uint64_t>(width_) * height_;
    if (pixels == 0 || pixels > maxPixels_) return false;
    canvas_.assign(static_cast<size_t>(pixels), 0);
    return true;
  }

  void disposePrevious() {
    if (lastDisposal_ == 2) {
      for (int y = lastArea_.top; y < lastArea_.bottom; ++y)
        std::fill_n(canvas_.begin() + static_cast<ptrdiff_t>(y) * width_ + lastArea_.left,
                    lastArea_.right - lastArea_.left, 0u);
    } else if (lastDisposal_ == 3 && !saved_.empty()) {
      canvas_.swap(saved_);
    }
    lastDisposal_ = 0;
  }

  Cursor in_;
  uint64_t maxPixels_;
  int width_ = 0;
  int height_ = 0;
  Palette globalPalette_{};
  GraphicControl control_;
  std::vector<uint32_t> canvas_;
  std::vector<uint32_t> saved_;
  int lastDisposal_ = 0;
  Rect lastArea_;
  uint64_t usedPixels_ = 0;
  DecodedImage result_;
};

}  // namespace

std::optional<DecodedImage> decodeGif(std::span<const uint8_t> bytes, uint64_t maxPixels) {
  try {
    return Animation(bytes, maxPixels).decode();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
