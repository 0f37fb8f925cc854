/*
 * Captures, replays and stores clipboard contents for tests. Each clipboard format is turned into
 * a plain byte buffer so that two captures can be compared. fillClipboard puts prepared handles on
 * the clipboard, and globalBlock and globalText build those handles. clipboardContents reads every
 * format through formatContents. writeContentsFile and readContentsFile save and load such a map
 * as a flat sequence of records.
 */
#include "support/clipboard_contents.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "send/clipboard.h"

void fillClipboard(const std::vector<std::pair<UINT, HANDLE>>& formats) {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) return;
  // Clears whatever the clipboard held, so afterwards it has only the listed formats.
  EmptyClipboard();
  for (auto [format, data] : formats) SetClipboardData(format, data);
}

HGLOBAL globalBlock(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  // A zero-size block is still returned, but nothing is copied into it.
  if (block && size) {
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

// The size counts the terminating null, so L"ab" becomes 3 wchar_t, which is 6 bytes.
HGLOBAL globalText(const std::wstring& text) { return globalBlock(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }

Bytes bitmapPixels(HBITMAP bitmap) {
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof(bm), &bm)) return {};
  BITMAPINFO info{};
  // With 32 bits per pixel there is no row padding, so the buffer is exactly 4 × width × height
  // bytes. For example, a 3×2 bitmap gives 24 bytes.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, 32, BI_RGB};
  Bytes pixels(4u * bm.bmWidth * bm.bmHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

Bytes formatContents(UINT format) {
  HANDLE data = GetClipboardData(format);
  if (!data) return {};
  switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
      return bitmapPixels(static_cast<HBITMAP>(data));
    case CF_PALETTE: {
      // The first call, with a count of zero, returns the number of entries. The second call fills
      // the buffer sized from it.
      Bytes entries(GetPaletteEntries(static_cast<HPALETTE>(data), 0, 0, nullptr) * sizeof(PALETTEENTRY));
      GetPaletteEntries(static_cast<HPALETTE>(data), 0, entries.size() / sizeof(PALETTEENTRY),
                        reinterpret_cast<PALETTEENTRY*>(entries.data()));
      return entries;
    }
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE: {
      // The size query and the fill follow the same two-call pattern as the palette case.
      Bytes bits(GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), 0, nullptr));
      GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), bits.size(), bits.data());
      return bits;
    }
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT: {
      const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(data));
      if (!pict) return {};
      // Prepends the mapping mode and both extents as three LONGs. This way, pictures with
      // identical metafile bits but different extents still compare unequal.
      Bytes bits(3 * sizeof(LONG) + GetMetaFileBitsEx(pict->hMF, 0, nullptr));
      const LONG head[3] = {pict->mm, pict->xExt, pict->yExt};
      std::memcpy(bits.data(), head, sizeof(head));
      GetMetaFileBitsEx(pict->hMF, bits.size() - sizeof(head), bits.data() + sizeof(head));
      GlobalUnlock(data);
      return bits;
    }
    default: {
      // Any other format is treated as global memory. An empty block skips locking altogether.
      Bytes bytes(GlobalSize(data));
      if (!bytes.empty()) {
        std::memcpy(bytes.data(), GlobalLock(data), bytes.size());
        GlobalUnlock(data);
      }
      return bytes;
    }
  }
}

std::map<UINT, Bytes> clipboardContents() {
  std::map<UINT, Bytes> contents;
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) return contents;
  // Enumeration starts from 0 and stops when 0 is returned. The history exclusion marker is left
  // out of the captured contents.
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
    if (f != historyExclusionFormat()) contents[f] = formatContents(f);
  return contents;
}

std::wstring clipboardText() {
  OpenedClipboard clipboard = openClipboardRetrying();
  // Distinct placeholder strings tell a busy clipboard apart from one holding no text.
  if (!clipboard) return L"<clipboard busy>";
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return L"<no text>";
  std::wstring text(static_cast<const wchar_t*>(GlobalLock(data)));
  GlobalUnlock(data);
  return text;
}

bool writeContentsFile(const std::wstring& path, const std::map<UINT, Bytes>& contents) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  for (const auto& [format, bytes] : contents) {
    // Each record is a uint32 format id and a uint32 byte count, followed by the bytes. For
    // example, format 13 with 6 bytes writes 14 bytes.
    const uint32_t head[2] = {format, static_cast<uint32_t>(bytes.size())};
    out.write(reinterpret_cast<const char*>(head), sizeof(head));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return static_cast<bool>(out);
}

std::map<UINT, Bytes> readContentsFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::map<UINT, Bytes> contents;
  uint32_t head[2];
  // A trailing partial header just ends the loop. A truncated body instead discards every record
  // read so far.
  while (in.read(reinterpret_cast<char*>(head), sizeof(head))) {
    Bytes bytes(head[1]);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
    contents[head[0]] = std::move(bytes);
  }
  return contents;
}
