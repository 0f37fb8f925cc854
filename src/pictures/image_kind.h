#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The kind of an image file told from its first 16 bytes, never from its name (see image_signature.h).

// "JPEG", "PNG", "GIF", "TIFF", "BMP", "PCX", "SVG", "PSD", "SWF", "WMF", "EMF", "EPS", "TGA", "ICO", "CUR",
// "ANI", "IFF", or empty when no signature matches, the file is shorter than 16 bytes or cannot be read.
using ImageKind = std::wstring;

ImageKind detectImageKind(const std::wstring& path);

// A path held as code page 936 bytes, whatever the system's code page is; empty stays empty.
std::wstring toWidePath(const std::string& gbkPath);

using FileHead = std::array<uint8_t, 16>;

// The first 16 bytes; nothing for a file that is shorter, missing or cannot be opened for reading (the
// open lets others read, write and delete the file meanwhile).
std::optional<FileHead> readFileHead(const std::wstring& path);
