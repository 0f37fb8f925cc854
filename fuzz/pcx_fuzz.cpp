// libFuzzer target: the PCX decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "pictures/portable/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A small pixel budget keeps each run fast; the limit checks are the same at any budget.
  auto image = decodePcx({data, size}, 1 << 20);
  if (image) {
    const DecodedFrame& f = image->frames.at(0);
    if (f.pixels.size() != static_cast<size_t>(f.width) * f.height) __builtin_trap();
  }
  return 0;
}
