#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "pictures/portable/decoded_image.h"

// Decodes a GIF (87a or 89a) into its frames, each composed on the canvas as a browser shows it: frame
// delays, transparency, interlacing and the three disposal methods. A delay of 0 or 1 hundredths of a
// second becomes 100 ms, as browsers play it.
//
// A file cut short or corrupt inside its first frame, a canvas or frame larger than maxPixels, and a file
// that is not a GIF give nothing. Damage after the first frame ends the animation with the frames before it.
std::optional<DecodedImage> decodeGif(std::span<const uint8_t> bytes, uint64_t maxPixels = kMaxPicturePixels);
