#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// Telling an image's kind from the first bytes of its file, never from its name. This is the program's
// one table of image signatures: the copy's extension and the decoder both follow it.

// The kind word ("JPEG", "PNG", "GIF", "TIFF", "BMP", "PCX", "SVG", "PSD", "SWF", "WMF", "EMF", "EPS", "TGA",
// "ICO", "CUR", "ANI", "IFF") of the first signature the head begins with, or "" when none does. A head
// shorter than a signature does not match it.
std::string_view imageKindOf(std::span<const uint8_t> head);
