#include "phraselist/list_pointer.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "core/diagnostics.h"
#include "core/window.h"

namespace {

constexpr UINT_PTR kSubclass = 1;
// The capture delivers the moves outside a window only while its thread has the foreground, which this
// list never has: while the pointer is inside, a timer also looks where it went.
constexpr UINT_PTR kLeaveCheckTimer = 0x54564C48;
constexpr UINT kLeaveCheckMs = 50;

bool pointInClient(HWND window, POINT p) {
  RECT rc;
  GetClientRect(window, &rc);
  return PtInRect(&rc, p) != FALSE;
}

void clearSelectedState(HWND list, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

RECT itemRect(HWND list, int row) {
  RECT rc{};
  rc.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
  return rc;
}

}  // namespace

int highlightedRow(HWND list) {
  if (!list) return -1;
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void highlightRow(HWND list, int row) {
  if (!list) return;
  if (row >= 0) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    return;
  }
  const int current = highlightedRow(list);
  if (current >= 0) clearSelectedState(list, current);
}

void ListPointer::attach(HWND window, HWND list, HWND label) {
  window_ = window;
  list_ = list;
  label_ = label;
  SetWindowSubclass(list_, procedure, kSubclass, reinterpret_cast<DWORD_PTR>(this));
}

// The subclass goes while the list control still lives, so its own last messages reach its own procedure.
void ListPointer::detach() {
  if (list_) RemoveWindowSubclass(list_, procedure, kSubclass);
  list_ = label_ = nullptr;
}

void ListPointer::setLabelSize(int width, int height, int offset) {
  labelWidth_ = width;
  labelHeight_ = height;
  labelOffset_ = offset;
}

LRESULT CALLBACK ListPointer::procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) noexcept {
  try {
    return reinterpret_cast<ListPointer*>(self)->handle(message, wParam, lParam);
  } catch (const std::exception& e) {
    diagnostics::report(L"phrase list", e.what());
  } catch (...) {
    diagnostics::report(L"phrase list", "unknown exception");
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

LRESULT ListPointer::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      onMouseMove(pointOf(lParam));
      track();
      return 0;
    case WM_TIMER:
      if (wParam != kLeaveCheckTimer) break;
      if (inside_) track();
      return 0;
    case WM_CAPTURECHANGED:
      // The capture was taken elsewhere (a menu, another window): the hover ends with it.
      if (reinterpret_cast<HWND>(lParam) != list_ && inside_) endHover();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      onLeftButtonDown(pointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      onLeftButtonUp(pointOf(lParam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      rightPressed_ = true;
      return 0;
    case WM_RBUTTONUP:
      onRightButtonUp(pointOf(lParam));
      return 0;
    case WM_CONTEXTMENU:
      return 0;
  }
  return DefSubclassProc(list_, message, wParam, lParam);
}

void ListPointer::onMouseMove(POINT at) {
  if (dragging_) {
    moveLabel(at.y, SWP_NOSIZE);
    return;
  }
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int row = static_cast<int>(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row != highlightedRow(list_)) highlightRow(list_, row);
}

// Hover: the control holds the mouse capture from the first move over it until the pointer is elsewhere.
void ListPointer::track() {
  POINT p;
  GetCursorPos(&p);
  if (WindowFromPoint(p) != list_) {
    endHover();
    return;
  }
  if (GetCapture() != list_) SetCapture(list_);
  if (inside_) return;
  inside_ = true;
  SetTimer(list_, kLeaveCheckTimer, kLeaveCheckMs, nullptr);
  owner_.hoverStarted();
}

void ListPointer::endHover() {
  inside_ = false;  // before the release, whose capture-changed message must not end the hover twice
  KillTimer(list_, kLeaveCheckTimer);
  highlightRow(list_, -1);
  if (dragging_) endDrag();
  if (GetCapture() == list_) ReleaseCapture();
}

// The captured pointer also reports presses over the list's own scroll bar as client clicks: hand those to
// the scroll bar (after letting the capture go) so a long list can still be scrolled.
bool ListPointer::pressedOnScrollBar(POINT client) {
  POINT screen = client;
  ClientToScreen(list_, &screen);
  const LRESULT hit = DefSubclassProc(list_, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit != HTVSCROLL && hit != HTHSCROLL) return false;
  if (inside_) endHover();
  DefSubclassProc(list_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  return true;
}

void ListPointer::onLeftButtonDown(POINT at) {
  if (pressedOnScrollBar(at)) return;
  leftPressed_ = true;
  beginDrag(at.y);
}

// Outside reorder mode a click chooses the row; inside it a click only ends a drag.
void ListPointer::onLeftButtonUp(POINT at) {
  finishDrag(at);
  if (!leftPressed_) return;
  leftPressed_ = false;
  if (!pointInClient(list_, at)) return;
  if (owner_.reordering())
    endDrag();
  else
    owner_.rowClicked(highlightedRow(list_));
}

void ListPointer::onRightButtonUp(POINT at) {
  if (!rightPressed_) return;
  rightPressed_ = false;
  if (pointInClient(list_, at)) owner_.menuRequested(highlightedRow(list_));
}

// The press picks up the highlighted row (the one under the pointer). A press beside the rows picks nothing
// up, so the drop cannot move a row that is not there.
void ListPointer::beginDrag(int y) {
  if (!owner_.reordering()) return;
  const int row = highlightedRow(list_);
  if (row < 0) return;
  dragging_ = true;
  dragged_ = row;
  if (IsWindowVisible(label_)) return;
  SetWindowTextW(label_, owner_.dragCaption(row).c_str());
  moveLabel(y, SWP_SHOWWINDOW);
}

// The label follows the pointer, kept beside the rows the dragged row may land among.
void ListPointer::moveLabel(int y, UINT flags) {
  const auto [first, last] = owner_.dropRange(dragged_);
  if (first >= 0 && last >= first) y = std::clamp<int>(y, itemRect(list_, first).top, itemRect(list_, last).bottom - 1);
  RECT rc;
  GetWindowRect(list_, &rc);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rc), 2);
  SetWindowPos(label_, HWND_TOP, rc.left, rc.top + y + labelOffset_, labelWidth_, labelHeight_, SWP_NOACTIVATE | flags);
}

// The release drops the row on the row under the pointer.
void ListPointer::finishDrag(POINT at) {
  if (!owner_.reordering() || !dragging_) return;
  const int source = dragged_;
  endDrag();
  if (source >= 0) clearSelectedState(list_, source);
  owner_.rowDropped(source, rowAt(at));
}

void ListPointer::endDrag() {
  if (label_) ShowWindow(label_, SW_HIDE);
  dragging_ = false;
  dragged_ = -1;
}

int ListPointer::rowAt(POINT at) const {
  LVHITTESTINFO hit{};
  hit.pt = at;
  return static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}
