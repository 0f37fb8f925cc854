#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pictures/portable/decoded_image.h"

// Decodes a GIF (87a or 89a) into its frames, each composed on the canvas as a browser shows it: frame
// delays, transparency, interlacing, LZW minimum code sizes 1 to 11 and the disposal methods (the
// undefined 4 restores the previous frame, as 3 does). Indexes the colour table does not hold are left
// transparent. A delay of 0 or 1 hundredths of a second becomes 100 ms, as browsers play it.
//
// maxPixels bounds both memory and work. The frames kept, the canvas and the area a "restore previous"
// frame saves hold at most maxPixels pixels together, and at most maxPixels pixels are taken from the data
// in all, counting those outside the canvas: a frame is decoded only up to its last pixel on the canvas.
// A frame counts as at least its height, and at least one, so that many tall frames with next to nothing
// on the canvas end at the budget too. A file cut short or corrupt inside its first frame, a canvas or frame larger than maxPixels, and
// a file that is not a GIF give nothing. Damage after the first frame, or a frame past either bound, ends
// the animation with the frames before it.
std::optional<DecodedImage> decodeGif(std::span<const uint8_t> bytes, uint64_t maxPixels = kMaxPicturePixels);

// An animation composed frame after frame as it plays: however many frames it has, it holds only the file,
// one canvas and the area a "restore previous" frame saves. The frames that play are those decodeGif
// would give were the frames not kept, and each pass through them takes at most the work one decodeGif does.
class GifPlayback {
 public:
  // Nothing where decodeGif gives nothing. Goes through the file once to count the frames.
  static std::unique_ptr<GifPlayback> open(std::vector<uint8_t> bytes, uint64_t maxPixels = kMaxPicturePixels);
  ~GifPlayback();
  GifPlayback(const GifPlayback&) = delete;
  GifPlayback& operator=(const GifPlayback&) = delete;

  size_t frameCount() const { return frameCount_; }
  // A copy of the frame shown now, the first after open: the whole canvas, as decodeGif gives it.
  DecodedFrame frame() const;
  // Moves on to the next frame, after the last back to the first. False only when memory ran out, and
  // then frame() is empty.
  bool advance();
  // The work done since open, as each pass counts it against maxPixels.
  uint64_t work() const;

 private:
  struct Pass;
  GifPlayback(std::vector<uint8_t> bytes, uint64_t maxPixels);
  bool startPass();

  std::vector<uint8_t> bytes_;
  uint64_t maxPixels_;
  size_t frameCount_ = 0;
  std::unique_ptr<Pass> pass_;
  uint64_t work_ = 0;  // of the passes before this one
};
