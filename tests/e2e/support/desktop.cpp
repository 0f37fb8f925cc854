/*
 * Window lookups for the tests: top-level windows of a process via EnumWindows, controls inside a
 * window via EnumChildWindows, a window's rectangle and centre, its close box found by
 * hit-testing, and the focused window of its thread. Both enumerations pass a small search struct
 * through the LPARAM for the callback to fill.
 */
#include "e2e/support/desktop.h"

namespace e2e {

namespace {

struct WindowSearch {
  DWORD pid;
  bool visibleOnly;
  std::vector<HWND> found;
};

// Always returns TRUE, so enumeration runs to the end and collects every matching window of the
// process.
BOOL CALLBACK collectWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == s->pid && (!s->visibleOnly || IsWindowVisible(window))) s->found.push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> topWindowsOf(DWORD pid, bool visibleOnly) {
  WindowSearch search{pid, visibleOnly, {}};
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND findTopWindow(DWORD pid, const wchar_t* className) {
  for (HWND window : topWindowsOf(pid)) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (lstrcmpW(name, className) == 0) return window;
  }
  return nullptr;
}

RECT windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Integer division, e.g. left 890 and right 1030 give x 960.
POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

namespace {

struct Sought {
  const wchar_t* className;
  const wchar_t* text;
  int id;
  HWND found;
};

// Matches by class, ignoring case, and, when given, by exact text; with no class, by control id.
// Returning FALSE stops the enumeration at the first match.
BOOL CALLBACK noteIfSought(HWND child, LPARAM param) {
  auto* sought = reinterpret_cast<Sought*>(param);
  if (sought->className) {
    wchar_t cls[64] = {}, text[256] = {};
    GetClassNameW(child, cls, 64);
    // Time-limited so a hung window cannot stall the search; its text then stays empty.
    SendMessageTimeoutW(child, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    if (lstrcmpiW(cls, sought->className) != 0 || (sought->text && lstrcmpW(text, sought->text) != 0)) return TRUE;
  } else if (GetDlgCtrlID(child) != sought->id) {
    return TRUE;
  }
  sought->found = child;
  return FALSE;
}

}  // namespace

HWND findChild(HWND parent, const wchar_t* className, const wchar_t* text) {
  Sought sought{className, text, 0, nullptr};
  EnumChildWindows(parent, noteIfSought, reinterpret_cast<LPARAM>(&sought));
  return sought.found;
}

HWND findControl(HWND parent, int id) {
  Sought sought{nullptr, nullptr, id, nullptr};
  EnumChildWindows(parent, noteIfSought, reinterpret_cast<LPARAM>(&sought));
  return sought.found;
}

POINT closeBoxOf(HWND window) {
  const RECT r = windowRect(window);
  // Scans the top 40 and right 80 pixels every 2 pixels, row by row from the top and each row from
  // right to left, stopping at the first point the window reports as HTCLOSE.
  for (int y = r.top + 2; y < r.top + 40; y += 2)
    for (int x = r.right - 2; x > r.right - 80; x -= 2) {
      DWORD_PTR hit = 0;
      SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit);
      if (hit == HTCLOSE) return {x - 2, y + 2};  // a little inside the box
    }
  return {-1, -1};
}

HWND focusOfThread(HWND window) {
  GUITHREADINFO info{sizeof(info)};
  // Null when the thread's GUI state cannot be read.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace e2e
