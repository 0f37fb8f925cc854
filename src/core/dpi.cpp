#include "core/dpi.h"

#include "core/handles.h"

namespace dpi {

namespace {

// GetDpiForWindow (user32, Windows 10 1607) and GetDpiForMonitor (shcore, Windows 8.1) are looked up at run
// time so that the program still starts where they are missing.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <typename Fn>
Fn lookUp(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

GetDpiForWindowFn getDpiForWindow() {
  static const GetDpiForWindowFn fn = lookUp<GetDpiForWindowFn>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  return fn;
}

GetDpiForMonitorFn getDpiForMonitor() {
  // shcore stays loaded for the life of the process, like the function pointer taken from it.
  static const GetDpiForMonitorFn fn = lookUp<GetDpiForMonitorFn>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
  return fn;
}

}  // namespace

UINT ofSystem() {
  ScreenDc screen;
  const int logPixels = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return logPixels > 0 ? static_cast<UINT>(logPixels) : kDesign;
}

UINT ofWindow(HWND window) {
  if (GetDpiForWindowFn fn = getDpiForWindow(); fn && window) {
    if (const UINT value = fn(window)) return value;
  }
  return ofSystem();
}

UINT ofMonitor(HMONITOR monitor) {
  UINT x = 0, y = 0;
  if (GetDpiForMonitorFn fn = getDpiForMonitor(); fn && monitor && SUCCEEDED(fn(monitor, kEffectiveDpi, &x, &y)) && x)
    return x;
  return ofSystem();
}

UINT ofPoint(POINT screenPoint) { return ofMonitor(MonitorFromPoint(screenPoint, MONITOR_DEFAULTTONEAREST)); }

}  // namespace dpi
