#include "pictures/portable/image_signature.h"

#include <array>
#include <cstring>

namespace {

using namespace std::string_view_literals;  // "..."sv keeps the zero bytes inside a signature

struct Signature {
  std::string_view headStart;
  std::string_view kind;
};

// Tested in this order, the first match wins; a cursor whose image count has a low byte of 0 reads as
// "TGA" because that row comes first.
constexpr std::array<Signature, 19> kSignatures{{
    {"\xFF\xD8\xFF"sv, "JPEG"},
    {"\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"sv, "PNG"},
    {"GIF8"sv, "GIF"},
    {"II\x2A\x00"sv, "TIFF"},
    {"MM\x00\x2A"sv, "TIFF"},
    {"BM"sv, "BMP"},
    {"\x0A"sv, "PCX"},
    {"<"sv, "SVG"},
    {"8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00"sv, "PSD"},
    {"FWS"sv, "SWF"},
    {"\xD7\xCD\xC6\x9A\x00\x00"sv, "WMF"},
    {"\x01\x00\x00\x00"sv, "EMF"},
    {"\xC5\xD0\xD3\xC6"sv, "EPS"},
    {"\x00\x00\x02\x00\x00"sv, "TGA"},
    {"\x00\x00\x10\x00\x00"sv, "TGA"},
    {"\x00\x00\x01\x00"sv, "ICO"},
    {"\x00\x00\x02\x00"sv, "CUR"},
    {"RIFF"sv, "ANI"},
    {"FORM"sv, "IFF"},
}};

}  // namespace

std::string_view imageKindOf(std::span<const uint8_t> head) {
  for (const Signature& s : kSignatures)
    if (head.size() >= s.headStart.size() && std::memcmp(head.data(), s.headStart.data(), s.headStart.size()) == 0)
      return s.kind;
  return {};
}
