/*
 * Reads the picture panel's slot records from Picture.ini in the data folder and samples screen
 * colours, so a test can tell what a slot shows.
 */
#include "e2e/support/picture_slots.h"

#include "core/settings_file.h"
#include "e2e/support/desktop.h"
#include "e2e/support/session.h"

namespace e2e {

std::wstring pictureIni() { return dataFolderPath() + L"\\Picture\\Picture.ini"; }

std::wstring record(int slot) { return SettingsFile::read(pictureIni(), L"Picture", std::to_wstring(slot)); }

uint32_t screenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  // Repacks the COLORREF's red, green and blue into 0xRRGGBB.
  return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

POINT redPartOf(HWND box) {
  const RECT r = windowRect(box);
  return {r.left + (r.right - r.left) * 3 / 4, r.top + (r.bottom - r.top) * 3 / 4};
}

}  // namespace e2e
