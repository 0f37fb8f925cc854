#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The list's striped background: one PNG tile per list font size, 10 pixels wide and two rows high
// (a pale blue row, then a white row between two dark lines), kept in the program.
namespace list_tiles {

// The PNG bytes of the tile for a row height; empty for a height below 2.
const std::string& pngFor(int rowHeight);

// A decoded picture: top-down rows of 0x00RRGGBB pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes an 8-bit RGB PNG; an empty picture for anything else or for damaged bytes.
Picture decodePng(const std::string& png);

}  // namespace list_tiles
