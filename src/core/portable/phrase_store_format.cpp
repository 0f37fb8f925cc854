/*
 * Serializes the phrase store as a fixed header, a body of length-prefixed fields and records, and
 * a trailing CRC-32, and parses it back. encode builds the body first so its size can go into the
 * header, then appends the checksum over header and body. decode checks the magic, version, exact
 * total size and checksum before touching the body. It then walks the body with Reader, which
 * takes little-endian u32s and byte runs from the front and fails rather than reading past the
 * end.
 */
#include "core/portable/phrase_store_format.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace phrase_store_format {
namespace {

constexpr std::array<char, 8> kMagic = {'T', 'V', 'L', 'P', 'H', 'R', 'S', '\0'};
constexpr uint32_t kVersion = 1;
// 16 bytes: the magic, the version and the body size; the 4-byte CRC follows the body.
constexpr size_t kHeaderSize = kMagic.size() + 4 + 4;

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t crcOf(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes a uInt length: feed large inputs in pieces.
  while (!bytes.empty()) {
    size_t n = bytes.size() > 0x40000000u ? 0x40000000u : bytes.size();
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
    bytes.remove_prefix(n);
  }
  return static_cast<uint32_t>(crc);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  bool u32(uint32_t& v) {
    if (rest_.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
    rest_.remove_prefix(4);
    return true;
  }
  bool bytes(uint32_t n, std::string& out) {
    if (rest_.size() < n) return false;
    out.assign(rest_.data(), n);
    rest_.remove_prefix(n);
    return true;
  }
  size_t remaining() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::string encode(const Contents& contents) {
  std::string body;
  putU32(body, static_cast<uint32_t>(contents.fields.size()));
  for (const auto& f : contents.fields) {
    putU32(body, static_cast<uint32_t>(f.name.size()));
    body.append(f.name);
    putU32(body, f.type);
    putU32(body, f.textLength);
  }
  putU32(body, static_cast<uint32_t>(contents.records.size()));
  for (const auto& r : contents.records) {
    putU32(body, static_cast<uint32_t>(r.size()));
    body.append(r);
  }
  std::string out(kMagic.data(), kMagic.size());
  putU32(out, kVersion);
  putU32(out, static_cast<uint32_t>(body.size()));
  out.append(body);
  putU32(out, crcOf(out));
  return out;
}

std::optional<Contents> decode(std::string_view bytes) {
  // The smallest accepted input is 20 bytes, a header and a checksum around an empty body; this
  // also guarantees that the unchecked header and trailer reads below succeed.
  if (bytes.size() < kHeaderSize + 4) return std::nullopt;
  if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) return std::nullopt;
  Reader header(bytes.substr(kMagic.size(), 8));
  uint32_t version = 0, bodySize = 0;
  header.u32(version);
  header.u32(bodySize);
  if (version != kVersion) return std::nullopt;
  // The body must fill exactly the space between header and checksum, so a file with extra or
  // missing bytes is refused.
  if (bodySize != bytes.size() - kHeaderSize - 4) return std::nullopt;
  Reader trailer(bytes.substr(bytes.size() - 4));
  uint32_t storedCrc = 0;
  trailer.u32(storedCrc);
  if (storedCrc != crcOf(bytes.substr(0, bytes.size() - 4))) return std::nullopt;

  Reader body(bytes.substr(kHeaderSize, bodySize));
  Contents contents;
  uint32_t fieldCount = 0;
  // Each field takes at least 12 bytes (three u32s), so a count above remaining / 12 cannot be
  // real and is refused before looping.
  if (!body.u32(fieldCount) || fieldCount > body.remaining() / 12) return std::nullopt;
  for (uint32_t i = 0; i < fieldCount; ++i) {
    FieldDescriptor f;
    uint32_t nameSize = 0;
    if (!body.u32(nameSize) || !body.bytes(nameSize, f.name) || !body.u32(f.type) || !body.u32(f.textLength))
      return std::nullopt;
    contents.fields.push_back(std::move(f));
  }
  uint32_t recordCount = 0;
  // Each record needs at least its 4-byte size, which bounds the count before the reserve below.
  if (!body.u32(recordCount) || recordCount > body.remaining() / 4) return std::nullopt;
  contents.records.reserve(recordCount);
  for (uint32_t i = 0; i < recordCount; ++i) {
    uint32_t size = 0;
    std::string record;
    if (!body.u32(size) || !body.bytes(size, record)) return std::nullopt;
    contents.records.push_back(std::move(record));
  }
  if (body.remaining() != 0) return std::nullopt;
  return contents;
}

}  // namespace phrase_store_format
