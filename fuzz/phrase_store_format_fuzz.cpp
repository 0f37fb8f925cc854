// libFuzzer target: the earlier phrase store format. The bytes are tried as they are, and as the body of a
// file with a right header and checksum (else nearly every input stops at the checksum). Whatever is read
// must be written back byte for byte, and a change of any one byte of an accepted file must be refused.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/portable/phrase_store_format.h"

namespace {

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

void check(const std::string& file) {
  const auto contents = phrase_store_format::decode(file);
  if (!contents) return;
  if (phrase_store_format::encode(*contents) != file) __builtin_trap();
  std::string flipped = file;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
  if (phrase_store_format::decode(flipped)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  std::string file("TVLPHRS\0", 8);
  putU32(file, 1);
  putU32(file, static_cast<uint32_t>(size));
  file += bytes;
  putU32(file, static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(file.data()), static_cast<uInt>(file.size()))));
  check(file);
  return 0;
}
