#pragma once
#include <windows.h>

// A flat, custom-drawn button that never takes the focus, so a click on it leaves the window the user
// is typing in active. A left click sends WM_COMMAND (BN_CLICKED, its control id) to the parent; a right
// button release sends the parent WM_CONTEXTMENU with the control as wParam. WM_SETFONT replaces the
// look's font (a window moved to a monitor of another DPI).
struct FlatButtonLook {
  COLORREF ink;        // text and frame in the normal state
  COLORREF paper;      // background in the normal state
  HFONT font;          // not owned
  bool frame = false;  // a one-pixel frame in the ink colour
};

HWND createFlatButton(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height,
                      const FlatButtonLook& look, bool visible = true);
