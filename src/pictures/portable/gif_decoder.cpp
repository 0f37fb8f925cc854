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

// Colours read from a file are opaque, so alpha 0 marks an index the colour table does not hold. Browsers
// leave such pixels transparent, as if the index were the transparent one.
constexpr uint32_t kNotInTable = 0;
using Palette = std::array<uint32_t, 256>;

Palette readPalette(Cursor& in, int entries) {
  Palette palette;
  palette.fill(kNotInTable);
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
constexpr int kMaxCodeBits = 12;
// Codes start one bit wider than the minimum code size and never pass 12 bits.
constexpr int kMaxMinCodeSize = kMaxCodeBits - 1;

// Variable-length LZW as GIF uses it. Hands each index to put, in file order, until put answers false or
// the data end (the rest of the frame stays undrawn). False for a code that names no table entry.
template <typename Put>
bool decodeLzw(std::span<const uint8_t> data, int minCodeSize, Put&& put) {
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  // Left uninitialised: an entry is read only once written, and clearing 24 KB per frame would make a file
  // of many tiny frames cost far more than its pixels.
  std::array<uint16_t, kMaxCodes> prefix;
  std::array<uint16_t, kMaxCodes> suffix;
  std::array<uint16_t, kMaxCodes> stack;
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  int previous = -1;
  uint32_t bits = 0;
  int bitCount = 0;
  size_t pos = 0;
  for (;;) {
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
    stack[depth++] = static_cast<uint16_t>(walk);
    const uint16_t first = static_cast<uint16_t>(walk);
    if (code == nextCode) stack[0] = first;

    for (size_t i = depth; i > 0; --i)
      if (!put(stack[i - 1])) return true;

    if (previous >= 0 && nextCode < kMaxCodes) {
      prefix[nextCode] = static_cast<uint16_t>(previous);
      suffix[nextCode] = first;
      ++nextCode;
    }
    // The writer is one entry ahead of the reader: it widens its codes once its next entry passes the
    // width, so the reader widens as soon as its own next entry reaches it. With a minimum code size of 1
    // that happens on the first code after a clear, before any entry is added.
    if (nextCode >= (1 << codeSize) && codeSize < kMaxCodeBits) ++codeSize;
    previous = code;
  }
}

// The frame rows in the order the file holds them: top to bottom, or for an interlaced frame every 8th
// row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
class RowWalk {
 public:
  RowWalk(int height, bool interlaced) : height_(height), pass_(interlaced ? 0 : kPlain) {}

  int row() const { return row_; }
  bool done() const { return row_ >= height_; }
  void next() {
    row_ += kStep[pass_];
    while (row_ >= height_ && pass_ < kLastPass) {
      ++pass_;
      row_ = kStart[pass_];
    }
  }

 private:
  static constexpr int kStart[] = {0, 4, 2, 1, 0};
  static constexpr int kStep[] = {8, 8, 4, 2, 1};
  static constexpr int kLastPass = 3;
  static constexpr int kPlain = 4;  // one pass of every row; past kLastPass, so it never moves on
  int height_;
  int pass_;
  int row_ = 0;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // clipped to the canvas
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  uint64_t pixels() const { return static_cast<uint64_t>(width()) * height(); }
};

enum class Disposal { Keep, Background, Previous };

// Methods 0 and 1 and the undefined 5 to 7 leave the frame in place; browsers take the undefined 4 for 3.
Disposal disposalOf(int method) {
  if (method == 2) return Disposal::Background;
  if (method == 3 || method == 4) return Disposal::Previous;
  return Disposal::Keep;
}

struct GraphicControl {
  Disposal disposal = Disposal::Keep;
  int delayHundredths = 0;
  int transparentIndex = -1;
};

struct FrameHeader {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
};

// Memory is counted in canvas-sized pixel buffers: the finished frames (when they are kept), the canvas the
// next one is drawn on and the area a "restore previous" frame saved. Decode work is counted in pixels taken
// from the data, those that fall outside the canvas included (a frame is decoded only up to its last pixel on
// the canvas); a frame costs at least its height, and at least one.
class Animation {
 public:
  enum class Frames { Keep, Play };
  Animation(std::span<const uint8_t> bytes, uint64_t maxPixels, Frames frames)
      : in_{bytes}, maxPixels_(maxPixels), keepFrames_(frames == Frames::Keep) {}

  std::optional<DecodedImage> decode() {
    if (!readHeader()) return std::nullopt;
    while (readNextFrame()) {
    }
    if (canvasHoldsFrame_) finishFrame(std::move(canvas_));
    if (result_.frames.empty()) return std::nullopt;
    return std::move(result_);
  }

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
    else globalPalette_.fill(kNotInTable);
    return in_.ok;
  }

  // Reads on to the next frame and draws it on the canvas, after undoing the one before as its disposal
  // asks. False at the trailer, at damage, or at a frame past either bound.
  bool readNextFrame() {
    for (;;) {
      const uint8_t introducer = in_.u8();
      if (!in_.ok || introducer == 0x3B) return false;  // trailer, or a file whose trailer is missing
      if (introducer == 0x2C) return readFrame();
      if (introducer != 0x21 || !readExtension()) return false;
    }
  }

  // The frame the last readNextFrame drew.
  DecodedFrame canvasFrame() const { return DecodedFrame{width_, height_, canvas_, canvasDelayMs_}; }
  uint64_t work() const { return decodedPixels_; }

 private:
  bool readExtension() {
    const uint8_t label = in_.u8();
    if (label != 0xF9) return readSubBlocks(in_, nullptr);
    std::vector<uint8_t> body;
    if (!readSubBlocks(in_, &body)) return false;
    if (body.size() >= 4) {
      control_.disposal = disposalOf((body[0] >> 2) & 7);
      control_.delayHundredths = body[1] | (body[2] << 8);
      control_.transparentIndex = (body[0] & 1) ? body[3] : -1;
    }
    return true;
  }

  // False ends the animation: a damaged frame, or one that does not fit the budget.
  bool readFrame() {
    FrameHeader frame;
    frame.left = in_.u16();
    frame.top = in_.u16();
    frame.width = in_.u16();
    frame.height = in_.u16();
    const uint8_t flags = in_.u8();
    frame.interlaced = flags & 0x40;
    Palette local;
    if (flags & 0x80) local = readPalette(in_, 2 << (flags & 7));
    const Palette& palette = (flags & 0x80) ? local : globalPalette_;
    const int minCodeSize = in_.u8();
    std::vector<uint8_t> data;
    if (!in_.ok || minCodeSize < 1 || minCodeSize > kMaxMinCodeSize || !readSubBlocks(in_, &data)) return false;
    if (static_cast<uint64_t>(frame.width) * frame.height > maxPixels_) return false;

    const GraphicControl control = control_;
    control_ = {};
    if (canvas_.empty()) {
      if (!startCanvas(frame.left + frame.width, frame.top + frame.height)) return false;
    } else if (!finishCanvasFrame()) {
      return false;
    }
    const Rect area{std::min(frame.left, width_), std::min(frame.top, height_),
                    std::min(frame.left + frame.width, width_), std::min(frame.top + frame.height, height_)};
    // A frame costs at least its height, and at least one: a file of many tall frames with next to nothing
    // on the canvas ends at the budget as one of full frames does, and so does the work each frame takes
    // beyond its pixels (its header, colour table and code table).
    const uint64_t work = pixelsToDecode(frame, area);
    const uint64_t cost = std::max<uint64_t>(work, std::max(frame.height, 1));
    if (cost > maxPixels_ - decodedPixels_) return false;
    decodedPixels_ += cost;

    if (control.disposal == Disposal::Previous) saveArea(area);
    canvasHoldsFrame_ = true;
    if (!draw(frame, area, palette, control.transparentIndex, work, data, minCodeSize)) {
      canvasHoldsFrame_ = false;  // half drawn: the frames before it are all there is
      return false;
    }
    canvasDelayMs_ = control.delayHundredths <= 1 ? 100 : control.delayHundredths * 10;
    canvasDisposal_ = control.disposal;
    canvasArea_ = area;
    return true;
  }

  uint64_t canvasPixels() const { return static_cast<uint64_t>(width_) * height_; }

  // A canvas of zero width or height takes the first frame's extent.
  bool startCanvas(int frameRight, int frameBottom) {
    if (width_ == 0 || height_ == 0) {
      width_ = frameRight;
      height_ = frameBottom;
    }
    if (canvasPixels() == 0 || canvasPixels() > maxPixels_) return false;
    canvas_.assign(static_cast<size_t>(canvasPixels()), 0);
    return true;
  }

  // Keeps a copy of the frame on the canvas and undoes it as its disposal asks, before the next one is
  // drawn. False when the copy does not fit beside the canvas, or the frame could not be undone.
  bool finishCanvasFrame() {
    if (!canvasHoldsFrame_) return false;
    if (canvasDisposal_ == Disposal::Previous && !areaSaved_) return false;
    const uint64_t held = (result_.frames.size() + 2) * canvasPixels() + saved_.size();
    if (held > maxPixels_) return false;
    if (keepFrames_) finishFrame(canvas_);
    canvasHoldsFrame_ = false;
    if (canvasDisposal_ == Disposal::Background) fillArea(canvasArea_, nullptr);
    else if (canvasDisposal_ == Disposal::Previous) fillArea(canvasArea_, saved_.data());
    std::vector<uint32_t>().swap(saved_);
    areaSaved_ = false;
    return true;
  }

  void finishFrame(std::vector<uint32_t> pixels) {
    DecodedFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.pixels = std::move(pixels);
    frame.delayMs = canvasDelayMs_;
    result_.frames.push_back(std::move(frame));
  }

  // Only the area the frame covers comes back, so only it is kept. When even that does not fit beside
  // the frames and the canvas, nothing is kept and the animation ends before the next frame.
  void saveArea(const Rect& area) {
    const uint64_t held = (result_.frames.size() + 1) * canvasPixels() + area.pixels();
    if (held > maxPixels_) return;
    saved_.resize(static_cast<size_t>(area.pixels()));
    for (int y = area.top; y < area.bottom; ++y) {
      const auto row = canvas_.begin() + static_cast<ptrdiff_t>(y) * width_;
      std::copy(row + area.left, row + area.right, saved_.begin() + static_cast<ptrdiff_t>(y - area.top) * area.width());
    }
    areaSaved_ = true;
  }

  // Fills the area with pixels laid out row by row, or clears it to transparent when there are none.
  void fillArea(const Rect& area, const uint32_t* pixels) {
    for (int y = area.top; y < area.bottom; ++y) {
      const auto row = canvas_.begin() + static_cast<ptrdiff_t>(y) * width_;
      if (pixels) {
        std::copy_n(pixels, area.width(), row + area.left);
        pixels += area.width();
      } else {
        std::fill(row + area.left, row + area.right, 0u);
      }
    }
  }

  // Pixels to take from the data up to the frame's last one on the canvas; 0 when none is on it. Rows 0 to
  // shownRows - 1 of the frame are on the canvas; the file holds the rows pass after pass, so the last of
  // them in file order is in the last pass that has any, counted from the rows of the passes before.
  static uint64_t pixelsToDecode(const FrameHeader& frame, const Rect& area) {
    if (area.width() <= 0 || area.height() <= 0) return 0;
    struct Pass {
      int start, step;
    };
    static constexpr Pass kInterlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass kPlain[] = {{0, 1}};
    const std::span<const Pass> passes = frame.interlaced ? std::span<const Pass>(kInterlaced) : kPlain;
    auto rowsOf = [](const Pass& pass, int height) -> uint64_t {
      return height > pass.start ? static_cast<uint64_t>((height - pass.start + pass.step - 1) / pass.step) : 0;
    };
    uint64_t rowsBefore = 0, lastShownRow = 0;
    for (const Pass& pass : passes) {
      if (const uint64_t shown = rowsOf(pass, area.height())) lastShownRow = rowsBefore + shown - 1;
      rowsBefore += rowsOf(pass, frame.height);
    }
    return lastShownRow * static_cast<uint64_t>(frame.width) + static_cast<uint64_t>(area.width());
  }

  bool draw(const FrameHeader& frame, const Rect& area, const Palette& palette, int transparentIndex,
            uint64_t work, std::span<const uint8_t> data, int minCodeSize) {
    if (work == 0) return true;
    RowWalk rows(frame.height, frame.interlaced);
    int x = 0;
    uint64_t left = work;
    return decodeLzw(data, minCodeSize, [&](uint16_t index) {
      const int y = rows.row();
      if (x < area.width() && y < area.height() && index != transparentIndex && index < palette.size()) {
        const uint32_t colour = palette[index];
        if (colour != kNotInTable) canvas_[static_cast<size_t>(area.top + y) * width_ + area.left + x] = colour;
      }
      if (++x == frame.width) {
        x = 0;
        rows.next();
      }
      return --left > 0;
    });
  }

  Cursor in_;
  uint64_t maxPixels_;
  bool keepFrames_;
  int width_ = 0;
  int height_ = 0;
  Palette globalPalette_{};
  GraphicControl control_;
  std::vector<uint32_t> canvas_;
  bool canvasHoldsFrame_ = false;  // the canvas shows a whole frame not yet copied into result_
  int canvasDelayMs_ = 0;
  Disposal canvasDisposal_ = Disposal::Keep;
  Rect canvasArea_;
  std::vector<uint32_t> saved_;  // the canvas under canvasArea_ before its frame was drawn
  bool areaSaved_ = false;
  uint64_t decodedPixels_ = 0;
  DecodedImage result_;
};

}  // namespace

std::optional<DecodedImage> decodeGif(std::span<const uint8_t> bytes, uint64_t maxPixels) {
  try {
    return Animation(bytes, maxPixels, Animation::Frames::Keep).decode();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

struct GifPlayback::Pass {
  Animation animation;
  size_t drawn = 0;
};

GifPlayback::GifPlayback(std::vector<uint8_t> bytes, uint64_t maxPixels)
    : bytes_(std::move(bytes)), maxPixels_(maxPixels) {}

GifPlayback::~GifPlayback() = default;

std::unique_ptr<GifPlayback> GifPlayback::open(std::vector<uint8_t> bytes, uint64_t maxPixels) {
  try {
    std::unique_ptr<GifPlayback> playback(new GifPlayback(std::move(bytes), maxPixels));
    // The frames that play are those one pass draws before it ends, as decodeGif keeps them.
    if (!playback->startPass()) return nullptr;
    size_t frames = 1;
    while (playback->pass_->animation.readNextFrame()) ++frames;
    playback->frameCount_ = frames;
    if (!playback->startPass()) return nullptr;
    return playback;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool GifPlayback::startPass() {
  if (pass_) work_ += pass_->animation.work();
  pass_.reset();
  auto pass = std::make_unique<Pass>(Pass{Animation(bytes_, maxPixels_, Animation::Frames::Play)});
  if (!pass->animation.readHeader() || !pass->animation.readNextFrame()) return false;
  pass->drawn = 1;
  pass_ = std::move(pass);
  return true;
}

DecodedFrame GifPlayback::frame() const { return pass_ ? pass_->animation.canvasFrame() : DecodedFrame{}; }

uint64_t GifPlayback::work() const { return work_ + (pass_ ? pass_->animation.work() : 0); }

bool GifPlayback::advance() {
  if (!pass_) return false;
  try {
    if (pass_->drawn < frameCount_ && pass_->animation.readNextFrame()) {
      ++pass_->drawn;
      return true;
    }
    return startPass();
  } catch (const std::bad_alloc&) {
    return false;
  }
}
