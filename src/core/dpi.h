#pragma once
#include <windows.h>

// Lengths are designed at 96 DPI and drawn at the DPI of the monitor a window is on. The program is
// per-monitor DPI aware (its manifest): the system scales nothing of ours, so every size goes through here.
namespace dpi {

inline constexpr UINT kDesign = 96;

// A length designed at 96 DPI, at `dpi`, rounded to the nearest pixel (halves away from zero, as MulDiv).
constexpr int scale(int designed, UINT dpi) {
  const long long product = static_cast<long long>(designed) * dpi;
  const long long half = kDesign / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesign : -((-product + half) / kDesign));
}
inline SIZE scale(SIZE designed, UINT dpi) { return {scale(designed.cx, dpi), scale(designed.cy, dpi)}; }
// Each edge is scaled on its own, so rectangles that touch at 96 DPI still touch.
inline RECT scale(const RECT& designed, UINT dpi) {
  return {scale(designed.left, dpi), scale(designed.top, dpi), scale(designed.right, dpi), scale(designed.bottom, dpi)};
}

// The DPI of a window, of a monitor and of the system. Systems older than the functions that answer per
// window or per monitor get the screen's LOGPIXELSX, which is then the same everywhere.
UINT ofWindow(HWND window);
UINT ofMonitor(HMONITOR monitor);
UINT ofPoint(POINT screenPoint);  // the monitor at the point, or the nearest one
UINT ofSystem();

}  // namespace dpi
