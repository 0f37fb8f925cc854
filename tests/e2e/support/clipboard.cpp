/*
 * Puts a known mix of clipboard formats in place and reads the clipboard back byte for byte, so
 * two states can be compared. seedClipboard and readClipboard each open the clipboard with retries
 * and close it through ClipboardCloser when they return. readClipboard turns each enumerated
 * format into a ClipboardFormat via formatBytes. clipboardDifferences then compares two such
 * snapshots, matching registered formats by name and predefined ones by id.
 */
#include "e2e/support/clipboard.h"

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "e2e/support/desktop.h"

namespace e2e {
namespace {

// Registered format that keeps content out of clipboard history; clipboardDifferences drops it
// from both states before comparing.
constexpr wchar_t kHistoryExclusion[] = L"ExcludeClipboardContentFromMonitorProcessing";

// Another process may hold the clipboard for a moment (the program under test during its send).
bool openClipboardPatiently() { return waitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 5000); }

// Closes the clipboard on every return path; it is only constructed once the open has succeeded.
struct ClipboardCloser {
  ~ClipboardCloser() { CloseClipboard(); }
};

// Copies the bytes into a movable global block and hands it to the clipboard. On success the
// clipboard owns the block; only when SetClipboardData fails is it freed here.
bool putBytes(UINT format, const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block)) return true;
  GlobalFree(block);
  return false;
}

// A CF_HTML document: a header of byte offsets (fixed width, so the header's own length is known).
std::string htmlFormat(const std::string& fragment) {
  const std::string head = "<html><body>\r\n<!--StartFragment-->";
  const std::string tail = "<!--EndFragment-->\r\n</body></html>";
  const char* layout = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  // With every offset printed as %010zu the header has the same length whatever the values, so a
  // dry run with zeros measures it: 13 + 22 + 20 + 26 + 24 = 105 bytes. StartHTML is then 105 and
  // StartFragment 105 + 34 = 139.
  const size_t headerLength = std::snprintf(nullptr, 0, layout, size_t{0}, size_t{0}, size_t{0}, size_t{0});
  const size_t startHtml = headerLength, startFragment = startHtml + head.size();
  const size_t endFragment = startFragment + fragment.size(), endHtml = endFragment + tail.size();
  // One byte more for snprintf's terminating zero, dropped again by the resize.
  std::string header(headerLength + 1, '\0');
  std::snprintf(header.data(), header.size(), layout, startHtml, endHtml, startFragment, endFragment);
  header.resize(headerLength);
  return header + head + fragment + tail;
}

// A 5 × 3 24-bit picture whose rows need padding, each pixel a different colour.
std::vector<unsigned char> smallDib() {
  // Rows of a 24-bit DIB are padded to a multiple of 4 bytes: 5 × 3 = 15 rounds up to 16, giving
  // 48 bytes of pixels with one padding byte per row.
  const int width = 5, height = 3, stride = (width * 3 + 3) & ~3;
  // A positive height means the rows are stored bottom-up.
  BITMAPINFOHEADER header{sizeof(header), width, height, 1, 24, BI_RGB};
  header.biSizeImage = stride * height;
  std::vector<unsigned char> dib(sizeof(header) + header.biSizeImage, 0);
  std::memcpy(dib.data(), &header, sizeof(header));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* px = dib.data() + sizeof(header) + y * stride + x * 3;
      // Bytes go in blue, green, red order: blue 0 to 160 by column, green 0 to 160 by row, red
      // always 200.
      px[0] = static_cast<unsigned char>(40 * x), px[1] = static_cast<unsigned char>(80 * y), px[2] = 200;
    }
  return dib;
}

// Pixels of a bitmap handle, converted by GetDIBits to 32 bits each (width × height × 4 bytes), so
// bitmaps compare regardless of their own pixel format; empty when the handle is not a bitmap.
std::vector<unsigned char> bitmapPixels(HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof(info), &info)) return {};
  BITMAPINFO request{};
  request.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, info.bmHeight, 1, 32, BI_RGB};
  std::vector<unsigned char> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Comparable bytes of one format: pixels for bitmaps, the serialised records for enhanced
// metafiles, nothing for palette and old metafile handles, and otherwise the whole global memory
// block.
std::vector<unsigned char> formatBytes(UINT id, HANDLE data) {
  switch (id) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
      return bitmapPixels(static_cast<HBITMAP>(data));
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE: {
      auto meta = static_cast<HENHMETAFILE>(data);
      // The first call, with no buffer, returns the size needed.
      std::vector<unsigned char> bytes(GetEnhMetaFileBits(meta, 0, nullptr));
      GetEnhMetaFileBits(meta, static_cast<UINT>(bytes.size()), bytes.data());
      return bytes;
    }
    case CF_PALETTE:
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
      return {};  // compared by presence only
  }
  const SIZE_T size = GlobalSize(data);
  const void* p = GlobalLock(data);
  if (!p) return {};
  std::vector<unsigned char> bytes(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
  GlobalUnlock(data);
  return bytes;
}

std::string describe(const ClipboardFormat& f) {
  return (f.name.empty() ? std::to_string(f.id) : "\"" + text::toUtf8(f.name) + "\"") + " (" +
         std::to_string(f.bytes.size()) + " bytes)";
}

std::vector<ClipboardFormat> withoutExclusion(std::vector<ClipboardFormat> formats) {
  std::erase_if(formats, [](const ClipboardFormat& f) { return f.name == kHistoryExclusion; });
  return formats;
}

}  // namespace

bool seedClipboard() {
  if (!openClipboardPatiently()) return false;
  ClipboardCloser closer;
  EmptyClipboard();
  const std::wstring unicode = L"用户自己的剪贴板 😀 text";
  const std::string html = htmlFormat("<b>\xE7\x94\xA8\xE6\x88\xB7</b> <i>bold</i> \xF0\x9F\x98\x80");
  const std::vector<unsigned char> dib = smallDib();
  const unsigned char privateBytes[] = {0x00, 0x01, 0xFF, 0x00, 0x7F, 0x80, 'T', 'v', 'l', 0x00, 0xFE};
  return putBytes(CF_UNICODETEXT, unicode.c_str(), (unicode.size() + 1) * sizeof(wchar_t)) &&
         putBytes(RegisterClipboardFormatW(L"HTML Format"), html.c_str(), html.size() + 1) &&
         putBytes(CF_DIB, dib.data(), dib.size()) &&
         putBytes(RegisterClipboardFormatW(kPrivateFormatName), privateBytes, sizeof(privateBytes));
}

std::vector<ClipboardFormat> readClipboard() {
  std::vector<ClipboardFormat> formats;
  if (!openClipboardPatiently()) return formats;
  ClipboardCloser closer;
  for (UINT id = EnumClipboardFormats(0); id != 0; id = EnumClipboardFormats(id)) {
    ClipboardFormat f{id};
    wchar_t name[256] = {};
    // Predefined formats have ids up to CF_MAX and no registered name, so only higher ids are
    // looked up.
    if (id > CF_MAX && GetClipboardFormatNameW(id, name, 256) > 0) f.name = name;
    // A format with no data handle keeps empty bytes.
    if (HANDLE data = GetClipboardData(id)) f.bytes = formatBytes(id, data);
    formats.push_back(std::move(f));
  }
  return formats;
}

std::string clipboardDifferences(const std::vector<ClipboardFormat>& beforeAll, const std::vector<ClipboardFormat>& afterAll) {
  const auto before = withoutExclusion(beforeAll), after = withoutExclusion(afterAll);
  std::string out;
  auto find = [](const std::vector<ClipboardFormat>& in, const ClipboardFormat& f) -> const ClipboardFormat* {
    // A named format matches by name only; an unnamed one matches an unnamed entry with the same
    // id.
    for (const auto& g : in)
      if (f.name.empty() ? g.name.empty() && g.id == f.id : g.name == f.name) return &g;
    return nullptr;
  };
  // Each format of the earlier state is reported as missing or changed, then each one found only
  // in the later state as added, all joined with "; ".
  for (const auto& f : before) {
    const ClipboardFormat* g = find(after, f);
    if (!g) out += "missing " + describe(f) + "; ";
    else if (g->bytes != f.bytes) out += "changed " + describe(f) + " -> " + describe(*g) + "; ";
  }
  for (const auto& g : after)
    if (!find(before, g)) out += "added " + describe(g) + "; ";
  return out;
}

}  // namespace e2e
