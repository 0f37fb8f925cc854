#pragma once
// Small encoders that make GIF and PCX files for the decoder tests.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void putU16(Bytes& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// GIF's LZW with a real dictionary, so long runs exercise the code-size growth and a full table. With
// clearWhenFull false the table stays full and codes stay 12 bits wide (a "deferred clear").
inline Bytes lzwEncode(const std::vector<uint8_t>& indices, int minCodeSize, bool clearWhenFull = true) {
  const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
  Bytes packed;
  uint32_t bits = 0;
  int bitCount = 0;
  int codeSize = minCodeSize + 1;
  auto emit = [&](int code) {
    bits |= static_cast<uint32_t>(code) << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      packed.push_back(static_cast<uint8_t>(bits & 0xFF));
      bits >>= 8;
      bitCount -= 8;
    }
  };
  std::map<uint32_t, int> table;
  int nextCode = endCode + 1;
  auto reset = [&] {
    table.clear();
    codeSize = minCodeSize + 1;
    nextCode = endCode + 1;
  };
  emit(clearCode);
  if (!indices.empty()) {
    int prefix = indices[0];
    bool firstAfterClear = true;
    for (size_t i = 1; i < indices.size(); ++i) {
      const uint32_t key = static_cast<uint32_t>(prefix) << 8 | indices[i];
      if (auto found = table.find(key); found != table.end()) {
        prefix = found->second;
        continue;
      }
      emit(prefix);
      firstAfterClear = false;
      if (nextCode < 4096) {
        table[key] = nextCode++;
        if (nextCode > (1 << codeSize) && codeSize < 12) ++codeSize;
      } else if (clearWhenFull) {
        emit(clearCode);
        reset();
        firstAfterClear = true;
      }
      prefix = indices[i];
    }
    emit(prefix);
    // The reader, one entry behind, widens its codes once its next entry reaches the width: it adds one on
    // reading the last code unless that code came first after a clear.
    const int readerNextCode = firstAfterClear ? endCode + 1 : nextCode;
    if (readerNextCode >= (1 << codeSize) && codeSize < 12) ++codeSize;
  }
  emit(endCode);
  if (bitCount > 0) packed.push_back(static_cast<uint8_t>(bits & 0xFF));
  return packed;
}

inline void putSubBlocks(Bytes& out, const Bytes& data) {
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
  }
  out.push_back(0);
}

inline void putPalette(Bytes& out, const std::vector<uint32_t>& colours) {
  for (uint32_t c : colours) {
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
}

// Colour-table size field for a table of 2^(field + 1) entries.
inline int paletteField(size_t entries) {
  int field = 0;
  while ((2u << field) < entries) ++field;
  return field;
}

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // in display order, row by row
  int delayHundredths = 0;
  int disposal = 0;
  int transparentIndex = -1;
  bool interlaced = false;
  std::vector<uint32_t> localPalette;  // 0xRRGGBB, a power of two in size, or empty
  bool withControl = true;
};

inline Bytes makeGif(int width, int height, const std::vector<uint32_t>& globalPalette, const std::vector<GifFrame>& frames,
                     int minCodeSize = 2) {
  Bytes out{'G', 'I', 'F', '8', '9', 'a'};
  putU16(out, width);
  putU16(out, height);
  out.push_back(globalPalette.empty() ? 0 : static_cast<uint8_t>(0x80 | paletteField(globalPalette.size())));
  out.push_back(0);
  out.push_back(0);
  putPalette(out, globalPalette);
  for (const GifFrame& f : frames) {
    if (f.withControl) {
      out.insert(out.end(), {0x21, 0xF9, 4});
      out.push_back(static_cast<uint8_t>((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
      putU16(out, f.delayHundredths);
      out.push_back(static_cast<uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
      out.push_back(0);
    }
    out.push_back(0x2C);
    putU16(out, f.left);
    putU16(out, f.top);
    putU16(out, f.width);
    putU16(out, f.height);
    uint8_t flags = f.interlaced ? 0x40 : 0;
    if (!f.localPalette.empty()) flags |= static_cast<uint8_t>(0x80 | paletteField(f.localPalette.size()));
    out.push_back(flags);
    putPalette(out, f.localPalette);
    std::vector<uint8_t> stored = f.indices;
    if (f.interlaced) {  // rows go into the file in pass order
      stored.clear();
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < f.height; y += step)
          stored.insert(stored.end(), f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
    }
    out.push_back(static_cast<uint8_t>(minCodeSize));
    putSubBlocks(out, lzwEncode(stored, minCodeSize));
  }
  out.push_back(0x3B);
  return out;
}

// A PCX file from rows already laid out as the file holds them (plane after plane, bytesPerLine each).
inline Bytes makePcx(int width, int height, int bitsPerPixel, int planes, int bytesPerLine, const Bytes& rows,
                     const std::vector<uint32_t>& headerPalette = {}, const std::vector<uint32_t>& endPalette = {}) {
  Bytes out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = static_cast<uint8_t>(bitsPerPixel);
  out[8] = static_cast<uint8_t>((width - 1) & 0xFF);
  out[9] = static_cast<uint8_t>((width - 1) >> 8);
  out[10] = static_cast<uint8_t>((height - 1) & 0xFF);
  out[11] = static_cast<uint8_t>((height - 1) >> 8);
  for (size_t i = 0; i < headerPalette.size() && i < 16; ++i) {
    out[16 + 3 * i] = static_cast<uint8_t>(headerPalette[i] >> 16);
    out[17 + 3 * i] = static_cast<uint8_t>(headerPalette[i] >> 8);
    out[18 + 3 * i] = static_cast<uint8_t>(headerPalette[i]);
  }
  out[65] = static_cast<uint8_t>(planes);
  out[66] = static_cast<uint8_t>(bytesPerLine & 0xFF);
  out[67] = static_cast<uint8_t>(bytesPerLine >> 8);
  for (size_t at = 0; at < rows.size();) {
    size_t run = 1;
    while (at + run < rows.size() && rows[at + run] == rows[at] && run < 63) ++run;
    if (run > 1 || rows[at] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(rows[at]);
    at += run;
  }
  if (!endPalette.empty()) {
    out.push_back(0x0C);
    putPalette(out, endPalette);
    out.resize(out.size() + 3 * (256 - endPalette.size()), 0);
  }
  return out;
}

// A file of tests/pictures/fixtures/, pictures that once showed a decoder fault; empty when it is missing.
inline Bytes fixtureFile(const std::string& name) {
  std::ifstream in(std::string(TAVOLIN_SOURCE_DIR) + "/../tests/pictures/fixtures/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 256-colour palette that ends an 8-bit PCX: the marker byte, then grey levels.
inline Bytes greyEndPalette() {
  Bytes out{0x0C};
  for (int i = 0; i < 256; ++i) out.insert(out.end(), 3, static_cast<uint8_t>(i));
  return out;
}

}  // namespace fixtures
