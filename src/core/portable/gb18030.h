#pragma once
#include <optional>

// The four-byte sequences of GB18030 (code page 54936), which code page 936 does not have: the rest of the
// Basic Multilingual Plane and the supplementary planes, such as emoji and rare characters.
namespace gb18030 {

// True for the second byte of a four-byte sequence after a lead byte 0x81..0xFE; a two-byte
// sequence's second byte is never a digit.
inline bool isFourByteSecond(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

// The code point of a four-byte sequence, or nothing when it is malformed or maps to no character.
std::optional<char32_t> fourByteToCodePoint(unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4);

}  // namespace gb18030
