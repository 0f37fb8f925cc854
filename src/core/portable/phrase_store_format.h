#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The phrase store file: a versioned header, the field list, the records, and a CRC-32 over all of it.
//
//   "TVLPHRS\0"  8 bytes
//   version      u32   (1)
//   body size    u32   bytes between this field and the checksum
//   body:        field count u32, per field: name size u32, name (UTF-8), type u32, text length u32;
//                record count u32, per record: size u32, bytes
//   crc32        u32   over everything before it
//
// All integers little-endian. A file that does not match this exactly is refused as a whole.
namespace phrase_store_format {

struct FieldDescriptor {
  std::string name;        // UTF-8
  uint32_t type = 11;      // 11: byte string of any length
  uint32_t textLength = 20;
};

struct Contents {
  std::vector<FieldDescriptor> fields;
  std::vector<std::string> records;  // field 1 of each record, any bytes
};

std::string encode(const Contents& contents);

// Nothing when the bytes are not a complete, intact store of a version this program reads.
std::optional<Contents> decode(std::string_view bytes);

}  // namespace phrase_store_format
