#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture as the picture boxes draw it.
struct DecodedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // top-down rows, 0xAARRGGBB (premultiplied: no)
  int delayMs = 0;               // how long the frame stays (animated GIF)
};

class GifPlayback;

struct DecodedImage {
  std::vector<DecodedFrame> frames;  // at least one; every frame the full image size, already composed
  // An animation played as it is composed, when the file is read for showing: frames then holds its first
  // frame only, so that however many frames it has, they are never all held at full size.
  std::shared_ptr<GifPlayback> playback;
};

// A picture is not decoded when one frame has more pixels than this, and an animation keeps only the frames
// that fit in it together with the decoder's working copies: 64 megapixels are 256 MB of pixels, a
// quarter of what a 32-bit process can count on.
inline constexpr uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;
