#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "pictures/portable/decoded_image.h"

// Decodes a GIF (87a or 89a) into its frames, each composed on the canvas as a browser shows it: frame
// delays, transparency, interlacing, LZW minimum code sizes 1 to 11 and the disposal methods (the
// undefined 4 restores the previous frame, as 3 does). Indexes the colour table does not hold are left
// transparent. A delay of 0 or 1 hundredths of a second becomes 100 ms, as browsers play it.
//
// maxPixels bounds both memory and work. The frames kept, the canvas and the area a "restore previous"
// frame saves hold at most maxPixels pixels together, and at most maxPixels pixels are taken from the
// data in all, counting those outside the canvas: a frame is decoded only up to its last pixel on the
// canvas. A file cut short or corrupt inside its first frame, a canvas or frame larger than maxPixels, and
// a file that is not a GIF give nothing. Damage after the first frame, or a frame past either bound, ends
// the animation with the frames before it.
std::optional<DecodedImage> decodeGif(std::span<const uint8_t> bytes, uint64_t maxPixels = kMaxPicturePixels);
