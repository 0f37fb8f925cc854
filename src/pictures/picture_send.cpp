/*
 * Turns a picture file into clipboard content and pastes it. pictureContent decodes the file once
 * and builds the "HTML Format" text at once. It also promises PNG and CF_DIB renderings of the
 * first frame, each encoded only when a reader asks; both promises share one copy of that frame.
 * sendPicture hands the content to sendContent with the send key, and reports a file that does not
 * decode without pressing any key.
 */
#include "pictures/picture_send.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/diagnostics.h"
#include "core/text.h"
#include "pictures/image_decode.h"
#include "send/send_pipeline.h"

namespace {

using Bytes = std::vector<unsigned char>;

bool keptInUrl(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~/:", c);
}

// Offsets in the description header are written with ten digits, so the header's length does not depend
// on them.
void putOffset(std::string& textOut, const char* key, size_t offset) {
  // The key must be in the text: the ten placeholder digits right after it are overwritten in
  // place.
  const size_t at = textOut.find(key) + std::strlen(key);
  char digits[11];
  // Ten digits hold any 32-bit value, so an offset of 105 becomes "0000000105".
  std::snprintf(digits, sizeof digits, "%010u", static_cast<unsigned>(offset));
  textOut.replace(at, 10, digits);
}

// Lays a channel over white: alpha 255 keeps the channel and alpha 0 gives 255. The +127 rounds to
// nearest, so channel 0 at alpha 128 gives (0 + 255*127 + 127) / 255 = 127.
uint8_t onWhite(uint32_t pixel, int shift) {
  const uint32_t alpha = pixel >> 24, channel = (pixel >> shift) & 0xFF;
  return static_cast<uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

// A packed bottom-up 32-bit DIB of the frame laid on white, for programs that take no transparency.
Bytes dibOf(const DecodedFrame& frame) {
  // The braces set biSize, the first member, and zero the rest.
  BITMAPINFOHEADER header{sizeof(header)};
  header.biWidth = frame.width;
  // A positive height marks the DIB bottom-up, which is why the loop below starts at the last
  // top-down row.
  header.biHeight = frame.height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(frame.pixels.size() * 4);
  Bytes dib(sizeof(header) + header.biSizeImage);
  std::memcpy(dib.data(), &header, sizeof(header));
  unsigned char* out = dib.data() + sizeof(header);
  for (int y = frame.height - 1; y >= 0; --y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t pixel = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      *out++ = onWhite(pixel, 0);
      *out++ = onWhite(pixel, 8);
      *out++ = onWhite(pixel, 16);
      *out++ = 0xFF;
    }
  }
  return dib;
}

Bytes pngOf(const DecodedFrame& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory order, alpha not premultiplied
  png_alloc_size_t size = 0;
  // The first call only asks libpng for the encoded size, so that the second can write into a
  // buffer of that size.
  if (!png_image_write_get_memory_size(image, size, 0, frame.pixels.data(), 0, nullptr)) return {};
  Bytes png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, frame.pixels.data(), 0, nullptr)) return {};
  // The written size can be smaller than the estimate, so the buffer is trimmed to it.
  png.resize(size);
  return png;
}

// Hands freshly encoded bytes to the clipboard that a reader has open; empty bytes mean the encoding failed.
bool renderBytes(UINT format, const Bytes& bytes) { return !bytes.empty() && setClipboardBytes(format, bytes.data(), bytes.size()); }

}  // namespace

std::string pictureFileUrl(const std::wstring& path) {
  std::string slashed = text::toUtf8(path);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  // A network path (//server/share) keeps its host after "file:"; a drive path gets an empty host.
  std::string url = slashed.starts_with("//") ? "file:" : "file:///";
  for (unsigned char c : slashed) {
    if (keptInUrl(c)) {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

std::string htmlClipboardText(const std::wstring& picturePath) {
  std::string result =
      "Version:0.9\r\n"
      "StartHTML:0000000000\r\n"
      "EndHTML:0000000000\r\n"
      "StartFragment:0000000000\r\n"
      "EndFragment:0000000000\r\n";
  // The five header lines are 13 + 22 + 20 + 26 + 24 bytes long, so the document starts at offset
  // 105.
  const size_t startHtml = result.size();
  result += "<html>\r\n<body>\r\n<!--StartFragment-->";
  const size_t startFragment = result.size();
  result += "<img src=\"" + pictureFileUrl(picturePath) + "\" alt=\"\" id=\"img\" />";
  const size_t endFragment = result.size();
  result += "<!--EndFragment-->\r\n</body>\r\n</html>";
  putOffset(result, "StartHTML:", startHtml);
  // EndHTML is the whole text's length, with no terminating zero counted.
  putOffset(result, "EndHTML:", result.size());
  putOffset(result, "StartFragment:", startFragment);
  putOffset(result, "EndFragment:", endFragment);
  return result;
}

std::optional<ClipboardContent> pictureContent(const std::wstring& picturePath) {
  std::optional<DecodedImage> image = decodeImageFile(picturePath);
  if (!image || image->frames.empty()) return std::nullopt;
  // Shared by the promises, which may be rendered after this function has returned.
  const auto first = std::make_shared<const DecodedFrame>(std::move(image->frames.front()));
  const std::string html = htmlClipboardText(picturePath);
  return ClipboardContent{
      {RegisterClipboardFormatW(L"HTML Format"),
       [html](UINT format) { return setClipboardBytes(format, html.c_str(), html.size() + 1); }},
      {RegisterClipboardFormatW(L"PNG"), [first](UINT format) { return renderBytes(format, pngOf(*first)); }},
      {CF_DIB, [first](UINT format) { return renderBytes(format, dibOf(*first)); }},
  };
}

bool sendPicture(const std::wstring& picturePath, SendKey key) {
  std::optional<ClipboardContent> content = pictureContent(picturePath);
  if (!content) {
    // The error code is taken before the report call can change it.
    const DWORD error = GetLastError();
    diagnostics::report(L"send", L"the picture could not be read: " + picturePath, error);
    return false;
  }
  // The result is sendContent's, so a refused send also returns false.
  return sendContent(std::move(*content), key);
}
