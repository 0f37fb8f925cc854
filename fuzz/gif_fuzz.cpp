// libFuzzer target: the GIF decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "pictures/portable/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A small pixel budget keeps each run fast; the limit checks are the same at any budget.
  auto image = decodeGif({data, size}, 1 << 20);
  if (image) {
    for (const DecodedFrame& f : image->frames)
      if (f.pixels.size() != static_cast<size_t>(f.width) * f.height || f.delayMs <= 0) __builtin_trap();
  }
  return 0;
}
