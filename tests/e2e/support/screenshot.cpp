/*
 * Copies the whole screen into a 32-bit DIB section and writes it with libpng as an 8-bit RGB PNG
 * named after the caller's name in the screenshot folder.
 */
#include "e2e/support/screenshot.h"

#include <windows.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "e2e/support/process.h"

namespace e2e {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

bool writePng(const std::wstring& path, int width, int height, const std::vector<unsigned char>& bgra) {
  // FileCloser closes the file on every return, including after a libpng error.
  std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  // libpng reports errors by longjmp back here; the write struct is then destroyed and false
  // returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const unsigned char* src = bgra.data() + static_cast<size_t>(y) * width * 4;
    // DIB pixels are stored blue, green, red, unused; each is written as red, green, blue in the
    // PNG row.
    for (int x = 0; x < width; ++x) row[x * 3] = src[x * 4 + 2], row[x * 3 + 1] = src[x * 4 + 1], row[x * 3 + 2] = src[x * 4];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool saveScreenshot(const std::wstring& name) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO request{};
  request.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};  // top-down
  void* bits = nullptr;
  HBITMAP shot = CreateDIBSection(screen, &request, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (shot) {
    HGDIOBJ old = SelectObject(memory, shot);
    ok = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
    SelectObject(memory, old);
    // Makes sure GDI has finished the copy before the bits are read through the pointer.
    GdiFlush();
    const auto* p = static_cast<const unsigned char*>(bits);
    // Copied out before DeleteObject frees the section's memory.
    const std::vector<unsigned char> bgra(p, p + static_cast<size_t>(width) * height * 4);
    DeleteObject(shot);
    if (ok) {
      // The result is not checked; an already existing folder is fine.
      CreateDirectoryW(screenshotFolder().c_str(), nullptr);
      ok = writePng(screenshotFolder() + L"\\" + name + L".png", width, height, bgra);
    }
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace e2e
