// libFuzzer target: the GIF decoder on arbitrary bytes, and its playback of the same bytes.
#include <cstddef>
#include <cstdint>

#include "pictures/portable/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A small pixel budget keeps each run fast; the limit checks are the same at any budget.
  constexpr uint64_t kBudget = 1 << 20;
  auto image = decodeGif({data, size}, kBudget);
  if (image) {
    for (const DecodedFrame& f : image->frames)
      if (f.pixels.size() != static_cast<size_t>(f.width) * f.height || f.delayMs <= 0) __builtin_trap();
  }
  // Playback gives nothing exactly where decodeGif does, the same first frame, at least as many frames
  // (it keeps none, so memory ends none of them), each pass within the budget, and loops back to the first.
  auto playback = GifPlayback::open({data, data + size}, kBudget);
  if (!playback != !image) __builtin_trap();
  if (!playback) return 0;
  if (playback->frameCount() < image->frames.size()) __builtin_trap();
  const DecodedFrame first = playback->frame();
  if (first.pixels != image->frames[0].pixels || first.delayMs != image->frames[0].delayMs) __builtin_trap();
  for (size_t i = 0; i < playback->frameCount(); ++i) {
    if (!playback->advance()) __builtin_trap();
    if (i + 1 < image->frames.size() && playback->frame().pixels != image->frames[i + 1].pixels) __builtin_trap();
  }
  if (playback->frame().pixels != first.pixels) __builtin_trap();
  if (playback->work() > 3 * kBudget) __builtin_trap();  // the counting pass, a played pass and the next start
  return 0;
}
