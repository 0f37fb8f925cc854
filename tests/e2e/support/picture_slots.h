#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace e2e {

// The panel's record of its slots in the data folder, and the file slot n holds ("" for none).
std::wstring pictureIni();
std::wstring record(int slot);

// The colour on screen at a point: 0xRRGGBB.
uint32_t screenPixel(POINT p);

// A point in the lower right quarter of a slot's box, where picture_fixtures::kPng shows kPngRed.
POINT redPartOf(HWND box);
inline constexpr uint32_t kPngRed = 0xE03020;

}  // namespace e2e
