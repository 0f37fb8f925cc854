#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "pictures/portable/decoded_image.h"

// Decodes a run-length encoded PCX picture: 1-bit in the first two colours of the header's palette (black
// and white when those two are equal, as in a zeroed header), 2- and 4-bit with the header's palette, 1-bit
// planar with 2 to 4 planes (16 colours), 8-bit with the palette at the end of the file and 24-bit as three 8-bit planes. Gives one opaque frame.
//
// Anything else gives nothing: another layout, a picture larger than maxPixels, a header whose size the
// data cannot hold, data that end before the last row, or an 8-bit picture not followed by its whole
// palette (missing or cut short).
std::optional<DecodedImage> decodePcx(std::span<const uint8_t> bytes, uint64_t maxPixels = kMaxPicturePixels);
