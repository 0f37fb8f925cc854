#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Telling an image's kind from the first bytes of its file.

// Upper-case hexadecimal, two characters per byte, high digit first, no separators.
std::string hexText(std::span<const uint8_t> bytes);

// The kind word ("JPEG", "PNG", "GIF", ...) of the first signature the head text begins with, or "".
std::string_view imageKindOfHeadText(std::string_view headText);
