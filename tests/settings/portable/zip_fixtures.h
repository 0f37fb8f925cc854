#pragma once
// Small archives for tests, and the byte surgery that turns them into hostile ones.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/portable/zip_format.h"

namespace zip_fixtures {

struct Item {
  std::string name;  // ends in "/" for a folder
  std::string bytes;
};

inline std::string zipOf(const std::vector<Item>& items) {
  std::string out;
  zip_format::Writer writer([&](std::string_view bytes) {
    out.append(bytes);
    return true;
  });
  const zip_format::Timestamp when{2021, 5, 7, 14, 3, 9};
  for (const Item& item : items)
    item.name.back() == '/' ? writer.addFolder(item.name, when) : writer.addFile(item.name, item.bytes, when);
  writer.finish();
  return out;
}

inline uint32_t u32At(const std::string& a, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(a[at + i]);
  return v;
}
inline void put32At(std::string& a, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) a[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put16At(std::string& a, size_t at, uint16_t v) {
  a[at] = static_cast<char>(v);
  a[at + 1] = static_cast<char>(v >> 8);
}

// Where entry index has its central record and its local header (archives without comments or extras).
inline size_t centralAt(const std::string& a, int index) {
  size_t at = u32At(a, a.size() - 22 + 16);
  for (int i = 0; i < index; ++i)
    at += 46 + (static_cast<unsigned char>(a[at + 28]) | static_cast<unsigned char>(a[at + 29]) << 8);
  return at;
}
inline size_t localAt(const std::string& a, int index) { return u32At(a, centralAt(a, index) + 42); }
inline size_t dataAt(const std::string& a, int index) {
  const size_t local = localAt(a, index);
  return local + 30 + (static_cast<unsigned char>(a[local + 26]) | static_cast<unsigned char>(a[local + 27]) << 8);
}

// Sets a field of an entry's local header (offset within the local header) and the same field of its
// central record, which sits two bytes further on.
inline void patchBoth16(std::string& a, int index, size_t localField, uint16_t v) {
  put16At(a, localAt(a, index) + localField, v);
  put16At(a, centralAt(a, index) + localField + 2, v);
}
inline void patchBoth32(std::string& a, int index, size_t localField, uint32_t v) {
  put32At(a, localAt(a, index) + localField, v);
  put32At(a, centralAt(a, index) + localField + 2, v);
}

constexpr size_t kFlags = 6, kMethod = 8, kPackedSize = 18, kSize = 22;

}  // namespace zip_fixtures
