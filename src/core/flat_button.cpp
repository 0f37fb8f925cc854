/*
 * Implements the window class behind createFlatButton. Each button's FlatButton state is allocated
 * at WM_NCCREATE from the look passed in lpCreateParams, hung on GWLP_USERDATA and freed at
 * WM_NCDESTROY. Mouse moves, WM_MOUSELEAVE and a polling timer keep the hot flag current. A left
 * press captures the mouse, and a release inside the client area sends BN_CLICKED to the parent.
 * Both flags only choose which of the look's two colours is background and which is text when
 * painting.
 */
#include "core/flat_button.h"

#include <new>

#include "core/ui.h"

namespace {

// The look is a copy, so the caller's FlatButtonLook does not have to outlive the button. Only
// font changes later, through WM_SETFONT.
struct FlatButton {
  FlatButtonLook look;
  bool hot = false;
  bool pressed = false;
};

FlatButton* stateOf(HWND button) { return reinterpret_cast<FlatButton*>(GetWindowLongPtrW(button, GWLP_USERDATA)); }

void paint(HWND button, const FlatButton& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  RECT r;
  GetClientRect(button, &r);
  // Pointer over or pressed: the two colours swap.
  const bool inverted = state.hot || state.pressed;
  const COLORREF back = inverted ? state.look.ink : state.look.paper;
  const COLORREF fore = inverted ? state.look.paper : state.look.ink;
  // Brushes are created and deleted on every paint. The frame uses the text colour, so it inverts
  // along with the caption.
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  if (state.look.frame) {
    HBRUSH frame = CreateSolidBrush(fore);
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore);
  HGDIOBJ old = SelectObject(dc, state.look.font ? state.look.font : ui::defaultFont());
  std::wstring caption = ui::windowText(button);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(button, &ps);
}

// While the pointer is over the button a timer also looks where it went: when another window (the
// phrase list) holds the mouse capture, the button is never told that the pointer left.
constexpr UINT_PTR kLeaveCheckTimer = 1;
constexpr UINT kLeaveCheckMs = 100;

// Nothing happens when the flag is unchanged, so the stream of WM_MOUSEMOVE messages neither
// re-arms tracking nor repaints. TrackMouseEvent asks for a single WM_MOUSELEAVE, and the timer is
// the backup for when that message never arrives.
void setHot(HWND button, FlatButton& state, bool hot) {
  if (state.hot == hot) return;
  state.hot = hot;
  if (hot) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, button, 0};
    TrackMouseEvent(&tme);
    SetTimer(button, kLeaveCheckTimer, kLeaveCheckMs, nullptr);
  } else {
    KillTimer(button, kLeaveCheckTimer);
  }
  InvalidateRect(button, nullptr, FALSE);
}

void checkPointerStillOver(HWND button, FlatButton& state) {
  POINT p;
  GetCursorPos(&p);
  // The pointer being over any other window, including one lying on top of the button, ends the
  // hot state.
  if (WindowFromPoint(p) != button) setHot(button, state, false);
}

bool pointInside(HWND button, LPARAM lParam) {
  RECT r;
  GetClientRect(button, &r);
  // Client coordinates are signed 16-bit values. Going through short keeps the negatives that
  // arrive under capture, e.g. 0xFFFB becomes -5 and falls outside the rectangle.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return PtInRect(&r, p);
}

LRESULT CALLBACK flatButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // The state is null before WM_NCCREATE, after WM_NCDESTROY, and when the nothrow allocation
  // failed, so every handler that uses it checks it first.
  FlatButton* state = stateOf(button);
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // lpCreateParams points at the copy made in createFlatButton. If the allocation fails,
      // userdata stays null and the handlers below skip their work.
      SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new (std::nothrow) FlatButton{*static_cast<FlatButtonLook*>(cs->lpCreateParams)}));
      break;
    }
    case WM_NCDESTROY:
      delete state;
      // Clearing the pointer means any message after this one sees null rather than freed memory.
      SetWindowLongPtrW(button, GWLP_USERDATA, 0);
      break;
    case WM_MOUSEACTIVATE:
      // Together with WS_EX_NOACTIVATE, this keeps a click from activating the window that owns
      // the button.
      return MA_NOACTIVATE;
    case WM_PAINT:
      if (state) paint(button, *state);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client rectangle, so erasing first would only cause flicker.
      return 1;
    case WM_SETFONT:
      if (state) {
        state->look.font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the redraw flag of WM_SETFONT.
        if (LOWORD(lParam)) InvalidateRect(button, nullptr, FALSE);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state ? state->look.font : nullptr);
    case WM_MOUSEMOVE:
      if (state) setHot(button, *state, pointInside(button, lParam));
      return 0;
    case WM_MOUSELEAVE:
      if (state) setHot(button, *state, false);
      return 0;
    case WM_TIMER:
      if (state && wParam == kLeaveCheckTimer) checkPointerStillOver(button, *state);
      return 0;
    case WM_LBUTTONDOWN:
      if (state) {
        state->pressed = true;
        // Capture keeps mouse messages arriving after the pointer leaves, so the release is seen
        // wherever it happens.
        SetCapture(button);
        InvalidateRect(button, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state && state->pressed) {
        state->pressed = false;
        // pressed is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that the release
        // sends finds nothing to undo.
        ReleaseCapture();
        InvalidateRect(button, nullptr, FALSE);
        // Only a release inside counts as a click; dragging off the button and letting go cancels
        // it.
        if (pointInside(button, lParam))
          SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
      }
      return 0;
    case WM_CAPTURECHANGED:
      // If another window takes the capture while the button is pressed, the press is dropped
      // without a click.
      if (state && state->pressed) {
        state->pressed = false;
        InvalidateRect(button, nullptr, FALSE);
      }
      return 0;
    case WM_RBUTTONUP: {
      // WM_CONTEXTMENU carries screen coordinates, so the signed client point is converted first.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(button, &p);
      SendMessageW(GetParent(button), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(button), MAKELPARAM(p.x, p.y));
      return 0;
    }
  }
  return DefWindowProcW(button, message, wParam, lParam);
}

}  // namespace

HWND createFlatButton(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height,
                      const FlatButtonLook& look, bool visible) {
  const wchar_t* cls = ui::registerClass(L"TavolinFlatButton", flatButtonProc);
  // This copy lives on this stack frame only for the length of CreateWindowExW, which is enough
  // because WM_NCCREATE copies it into heap state during that call.
  FlatButtonLook copy = look;
  return CreateWindowExW(WS_EX_NOACTIVATE, cls, text, WS_CHILD | (visible ? WS_VISIBLE : 0), x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), &copy);
}
