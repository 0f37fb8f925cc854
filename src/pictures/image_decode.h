#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Decodes an image file of any kind the picture boxes show (BMP, JPEG, PNG, GIF, icon, cursor, PCX).
struct DecodedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // top-down rows, 0xAARRGGBB (premultiplied: no)
  int delayMs = 0;               // how long the frame stays (animated GIF)
};

struct DecodedImage {
  std::vector<DecodedFrame> frames;  // at least one; every frame the full image size, already composed
};

// Nothing when the file cannot be read, is of another kind, or is too large to be sensible.
std::optional<DecodedImage> decodeImageFile(const std::wstring& path);
