#include "pictures/portable/image_signature.h"

#include <array>

namespace {

struct Signature {
  std::string_view headStart;
  std::string_view kind;
};

// Tested in this order, the first match wins; a cursor whose image count has a low byte of 0 reads as
// "TGA" because that row comes first.
constexpr std::array<Signature, 19> kSignatures{{
    {"FFD8FF", "JPEG"},
    {"89504E470D0A1A0A0000000D49484452", "PNG"},
    {"47494638", "GIF"},
    {"49492A00", "TIFF"},
    {"4D4D002A", "TIFF"},
    {"424D", "BMP"},
    {"0A", "PCX"},
    {"3C", "SVG"},
    {"38425053000100000000000000", "PSD"},
    {"465753", "SWF"},
    {"D7CDC69A0000", "WMF"},
    {"01000000", "EMF"},
    {"C5D0D3C6", "EPS"},
    {"0000020000", "TGA"},
    {"0000100000", "TGA"},
    {"00000100", "ICO"},
    {"00000200", "CUR"},
    {"52494646", "ANI"},
    {"464F524D", "IFF"},
}};

}  // namespace

std::string hexText(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

std::string_view imageKindOfHeadText(std::string_view headText) {
  for (const Signature& s : kSignatures)
    if (headText.starts_with(s.headStart)) return s.kind;
  return {};
}
