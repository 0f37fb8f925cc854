#pragma once
#include <windows.h>

#include <vector>

namespace e2e {

// Generous: a loaded two-core machine can take seconds to start a program under Wine.
inline constexpr DWORD kPatienceMs = 15000;

// Polls the condition until it holds or the time is up; the last look decides.
template <typename Condition>
bool waitUntil(Condition condition, DWORD timeoutMs = kPatienceMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < end) {
    if (condition()) return true;
    Sleep(15);
  }
  return condition();
}

// Top-level windows of a process, in z-order; only the visible ones unless told otherwise.
std::vector<HWND> topWindowsOf(DWORD pid, bool visibleOnly = true);
// The visible top-level window of the process with that class, or null.
HWND findTopWindow(DWORD pid, const wchar_t* className);

RECT windowRect(HWND window);
POINT centre(const RECT& r);
// A control inside a window (a child, or a child's child, as on the settings window's pages) by its class and
// text, or by its identifier; null when there is none.
HWND findChild(HWND parent, const wchar_t* className, const wchar_t* text);
HWND findControl(HWND parent, int id);
// A point on the window's close box (found by asking the window's own hit test), or {-1, -1}.
POINT closeBoxOf(HWND window);

// The window that has the keyboard focus in the thread that owns the given window.
HWND focusOfThread(HWND window);

}  // namespace e2e
