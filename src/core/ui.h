#pragma once
#include <windows.h>

#include <string>

// Small pieces every window of the program shares.
namespace ui {

// Shows a top-level window on top of the other topmost windows without activating it, or hides it.
void showQuietly(HWND window);
void hide(HWND window);
bool isShown(HWND window);

// Lets every message already waiting in this thread's queue be handled, then returns.
void processPendingEvents();

// A font of the given pixel height (negative: character height) in the GB2312 character set.
HFONT createFont(int height, int weight = FW_NORMAL, const wchar_t* face = L"");

// The controls' default font (9 points, GB2312 character set) at 96 DPI or at the given DPI; shared and
// never deleted (one per DPI the program meets).
HFONT defaultFont();
HFONT defaultFont(UINT dpi);

// Sets a control's font and, unless told otherwise, redraws it.
void setFont(HWND control, HFONT font);

// Registers a window class once; returns its name.
const wchar_t* registerClass(const wchar_t* name, WNDPROC proc, HBRUSH background = nullptr,
                             LPCWSTR cursor = IDC_ARROW, UINT style = 0);

// Text of a window or control.
std::wstring windowText(HWND window);

}  // namespace ui
