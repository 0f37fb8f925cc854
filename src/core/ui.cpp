/*
 * Small Win32 helpers shared by every window: showing and hiding without activation, draining the
 * message queue, fonts in the GB2312 character set with one cached default font per DPI,
 * registering a window class only once, and reading a window's text. The default-font cache is
 * guarded by a mutex and keeps each font it creates for the process's life.
 */
#include "core/ui.h"

#include <map>
#include <mutex>

#include "core/dpi.h"

namespace ui {
void showQuietly(HWND window) {
  // HWND_TOPMOST with SWP_NOACTIVATE raises it above the other topmost windows without taking the
  // focus; a null window is ignored.
  if (window) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void hide(HWND window) {
  if (window) ShowWindow(window, SW_HIDE);
}

bool isShown(HWND window) { return window && IsWindowVisible(window); }

void processPendingEvents() {
  MSG msg;
  // Handles messages for every window of this thread, including ones posted while it runs, until
  // the queue is empty.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the main loop so the program still ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HFONT createFont(int height, int weight, const wchar_t* face) {
  return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HFONT defaultFont() { return defaultFont(dpi::kDesign); }

HFONT defaultFont(UINT dpi) {
  static std::mutex guard;
  static std::map<UINT, HFONT> fonts;  // they live as long as the process
  std::lock_guard<std::mutex> lock(guard);
  // operator[] adds a null entry the first time a DPI is asked for, which the next line fills
  // once; later calls return that same font.
  HFONT& font = fonts[dpi];
  if (!font) font = createFont(dpi::scale(-12, dpi));  // 9 points
  return font;
}

void setFont(HWND control, HFONT font) { SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

const wchar_t* registerClass(const wchar_t* name, WNDPROC proc, HBRUSH background, LPCWSTR cursor, UINT style) {
  WNDCLASSEXW existing{sizeof(existing)};
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // A class already registered under this name in this module is kept as it is, its procedure and
  // background included, whatever is passed now.
  if (GetClassInfoExW(instance, name, &existing)) return name;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, cursor);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
  return name;
}

std::wstring windowText(HWND window) {
  int n = GetWindowTextLengthW(window);
  // One extra character for the terminator GetWindowTextW writes; the string is then cut to the
  // count copied, so a failure gives empty text.
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, s.data(), n + 1);
  s.resize(static_cast<size_t>(n > 0 ? n : 0));
  return s;
}

}  // namespace ui
