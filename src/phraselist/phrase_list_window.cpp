#include "phraselist/phrase_list_window.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <map>

#include "core/app_state.h"
#include "core/files.h"
#include "core/handles.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"
#include "floatbar/float_bar.h"
#include "phraselist/list_menu.h"
#include "phraselist/list_tiles.h"
#include "phraselist/reorder.h"
#include "send/send_pipeline.h"

namespace {

constexpr COLORREF kFrameColour = RGB(60, 89, 95);
constexpr COLORREF kTextColour = RGB(60, 64, 67);
constexpr COLORREF kSelectedFill = RGB(204, 232, 255);
constexpr COLORREF kSelectedEdge = RGB(153, 209, 255);
constexpr COLORREF kLabelInk = RGB(255, 255, 255);
constexpr COLORREF kLabelPaper = RGB(0, 136, 255);
constexpr int kIdList = 1;
constexpr int kIdDragLabel = 2;
constexpr int kScrollBarRoom = 17;
constexpr int kTextIndent = 4;
// The capture delivers the moves outside a window only while its thread has the foreground, which this
// list never has: while the pointer is inside, a timer also looks where it went.
constexpr UINT_PTR kLeaveCheckTimer = 0x54564C48;
constexpr UINT kLeaveCheckMs = 50;

HWND gWindow = nullptr;
HWND gList = nullptr;
HWND gLabel = nullptr;
WNDPROC gListInnerProc = nullptr;  // what the list's own subclass passes messages on to
UniqueFont gListFont;
UniqueFont gLabelFont;
UniqueBrush gLabelBrush;
int gRowHeight = 17;  // the height the rows are measured with until a font size of the table is set
int gAppliedFontSize = 0;
bool gLeftPressed = false;
bool gRightPressed = false;

struct Tile {
  int rowHeight = 0;
  UniqueBrush brush;  // the two-row tile as a pattern brush
};
Tile gTile;

// The pointer has left the hovered window.
void endHover(HWND window, void (*leave)()) {
  appState.pointerInside = 0;  // before the release, whose capture-changed message must not leave twice
  KillTimer(window, kLeaveCheckTimer);
  if (leave) leave();
  if (GetCapture() == window) ReleaseCapture();
}

HBRUSH frameBrush() {
  static HBRUSH brush = CreateSolidBrush(kFrameColour);  // the window class's, lives as long as the process
  return brush;
}

// A pattern brush from the decoded PNG tile of a row height.
UniqueBrush tileBrush(int rowHeight) {
  const list_tiles::Picture picture = list_tiles::decodePng(list_tiles::pngFor(rowHeight));
  if (picture.pixels.empty()) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB};
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return nullptr;
  std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<std::uint32_t*>(bits));
  return UniqueBrush(CreatePatternBrush(bitmap.get()));  // the brush keeps its own copy of the pattern
}

int screenPixelsPerInchY() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The list font at the chosen point size (only the size differs from the design font) and the row
// height of that size. An owner-drawn list view asks its row height with WM_MEASUREITEM only when its
// place changes, so the height is announced again by a frame change that keeps the place. Done once
// per size: the bar's moves place the list again and again.
void applyFontSize() {
  const int size = appState.listFontSize;
  if (size <= 0 || size == gAppliedFontSize) return;
  UniqueFont font(ui::createFont(-MulDiv(size, screenPixelsPerInchY(), 72)));
  if (!font) return;
  ui::setFont(gList, font.get());
  gListFont = std::move(font);
  gAppliedFontSize = size;
  if (const int rowHeight = rowHeightFor(size)) gRowHeight = rowHeight;  // other sizes keep the height
  SetWindowPos(gList, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(gList, nullptr, TRUE);
}

void onMeasureItem(MEASUREITEMSTRUCT* measure) {
  if (measure->CtlType == ODT_LISTVIEW) measure->itemHeight = static_cast<UINT>(gRowHeight);
}

std::wstring rowText(int row) { return cellText(gList, row, 0); }

// Rows are drawn from the tile: even rows take its pale upper half, odd rows its white lower half, so
// the stripes follow the rows whatever the scroll position.
void onDrawItem(const DRAWITEMSTRUCT* draw) {
  if (draw->CtlType != ODT_LISTVIEW) return;
  const int row = static_cast<int>(draw->itemID);
  HDC dc = draw->hDC;
  RECT rc = draw->rcItem;
  if (gTile.brush) {
    SetBrushOrgEx(dc, rc.left, rc.top - (row % 2) * gTile.rowHeight, nullptr);
    FillRect(dc, &rc, gTile.brush.get());
  } else {
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  if (SendMessageW(gList, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) {
    UniqueBrush fill(CreateSolidBrush(kSelectedFill));
    UniqueBrush edge(CreateSolidBrush(kSelectedEdge));
    FillRect(dc, &rc, fill.get());
    FrameRect(dc, &rc, edge.get());
  }
  const std::wstring text = rowText(row);
  HGDIOBJ oldFont = SelectObject(dc, gListFont ? gListFont.get() : reinterpret_cast<HFONT>(SendMessageW(gList, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  RECT textRect = rc;
  textRect.left += kTextIndent;
  const int columnWidth = static_cast<int>(SendMessageW(gList, LVM_GETCOLUMNWIDTH, 0, 0));
  textRect.right = std::min<LONG>(textRect.right, rc.left + columnWidth);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
  SelectObject(dc, oldFont);
}

HBRUSH onControlColour(HDC dc, HWND control) {
  if (control != gLabel) return nullptr;
  SetTextColor(dc, kLabelInk);
  SetBkColor(dc, kLabelPaper);
  return gLabelBrush.get();
}

bool pointInClient(HWND window, POINT p) {
  RECT rc;
  GetClientRect(window, &rc);
  return PtInRect(&rc, p) != FALSE;
}

// The captured pointer also reports presses over the list's own scroll bar as client clicks: hand
// those to the scroll bar (after letting the capture go) so a long list can still be scrolled.
bool pressedOnScrollBar(HWND list, POINT client) {
  POINT screen = client;
  ClientToScreen(list, &screen);
  const LRESULT hit = CallWindowProcW(gListInnerProc, list, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit != HTVSCROLL && hit != HTHSCROLL) return false;
  if (appState.pointerInside) endHover(list, onPointerLeave);
  CallWindowProcW(gListInnerProc, list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  return true;
}

void onListLeftPressed(HWND list, int x, int y) {
  if (pressedOnScrollBar(list, {x, y})) return;
  gLeftPressed = true;
  beginDrag(x, y);
}

void onListLeftReleased(HWND list, int x, int y) {
  finishDrag(x, y);
  if (!gLeftPressed) return;
  gLeftPressed = false;
  if (pointInClient(list, {x, y})) onRowClicked();
}

void onListRightReleased(HWND list, int x, int y) {
  if (!gRightPressed) return;
  gRightPressed = false;
  if (pointInClient(list, {x, y})) onRowRightClicked();
}

// The list control's own events, raised before its built-in handling. The presses never reach the
// list view: its own click handling would take the focus from the window the user is typing in.
LRESULT CALLBACK listControlProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_MOUSEMOVE:
        onListMouseMoved(x, y);
        break;  // on to the hover tracking
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        onListLeftPressed(list, x, y);
        return 0;
      case WM_LBUTTONUP:
        onListLeftReleased(list, x, y);
        return 0;
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        gRightPressed = true;
        return 0;
      case WM_RBUTTONUP:
        onListRightReleased(list, x, y);
        return 0;
      case WM_CONTEXTMENU:
        return 0;
    }
  } catch (...) {
    return 0;
  }
  return CallWindowProcW(gListInnerProc, list, message, wParam, lParam);
}

void createControls(HWND window) {
  gList = CreateWindowExW(0, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER,
                          1, 1, 346, 46, window, reinterpret_cast<HMENU>(kIdList), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(gList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_FLATSB,
               LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  gListFont.reset(ui::createFont(14));
  ui::setFont(gList, gListFont.get());
  SendMessageW(gList, LVM_SETTEXTCOLOR, 0, kTextColour);
  SendMessageW(gList, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 346;
  SendMessageW(gList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));

  gLabelFont.reset(ui::createFont(16));
  gLabelBrush.reset(CreateSolidBrush(kLabelPaper));
  gLabel = CreateWindowExW(0, L"STATIC", L"标签", WS_CHILD | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS,
                           120, 24, 128, 24, window, reinterpret_cast<HMENU>(kIdDragLabel), GetModuleHandleW(nullptr),
                           nullptr);
  ui::setFont(gLabel, gLabelFont.get());
  SetWindowPos(gLabel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  createListMenu();
}

void onListCreated(HWND window) {
  gWindow = window;
  ui::windowLoaded();
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
  createControls(window);
  SetWindowTheme(gList, L"Explorer", nullptr);
  refillPhraseList();
  placePhraseList();
  setListBackground();
  registerHoverHook(gList, onPointerEnter, onPointerLeave);
  gListInnerProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(gList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listControlProc)));
}

void onListDestroyed() {
  finishOrderSaves();  // the program may end right after: let the last order reach the store first
  destroyListMenu();
  endDrag();
  appState.reorderMode = 0;
  appState.pointerInside = 0;
  std::erase_if(appState.hoverHooks, [](const HoverHook& h) { return h.window == gList; });
  appState.hoverLastWindow = nullptr;
  appState.hoverLastIndex = 0;
  gWindow = gList = gLabel = nullptr;
  gListInnerProc = nullptr;
  gListFont.reset();
  gLabelFont.reset();
  gLabelBrush.reset();
  gTile = Tile{};
  gRowHeight = 17;
  gAppliedFontSize = 0;
}

LRESULT CALLBACK phraseListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    switch (message) {
      case WM_CREATE:
        onListCreated(window);
        return 0;
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_MEASUREITEM:
        onMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
      case WM_DRAWITEM:
        onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      case WM_CTLCOLORSTATIC:
        if (HBRUSH brush = onControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
          return reinterpret_cast<LRESULT>(brush);
        break;
      case WM_DESTROY:
        onListDestroyed();
        return 0;
      case WM_NCDESTROY:
        ui::windowUnloaded();
        break;
    }
  } catch (...) {
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

const HoverHook* hookFor(HWND window) {
  if (window != appState.hoverLastWindow) {
    appState.hoverLastWindow = window;
    appState.hoverLastIndex = 0;
    for (size_t i = 0; i < appState.hoverHooks.size(); ++i)
      if (appState.hoverHooks[i].window == window) {
        appState.hoverLastIndex = static_cast<int>(i) + 1;
        break;
      }
  }
  const int index = appState.hoverLastIndex;
  if (index < 1 || index > static_cast<int>(appState.hoverHooks.size())) return nullptr;
  return &appState.hoverHooks[static_cast<size_t>(index) - 1];
}

}  // namespace

HWND phraseListWindow() { return gWindow; }
HWND phraseListControl() { return gList; }
HWND dragLabel() { return gLabel; }

void loadPhraseList() {
  if (gWindow) return;
  const wchar_t* cls = ui::registerClass(L"TavolinPhraseList", phraseListProc, frameBrush());
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"",
                                WS_POPUP | WS_CLIPCHILDREN, 0, 0, 350, 93, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (window) setShownQuietly(window, true);
}

std::wstring cellText(HWND list, int row, int column) {
  std::wstring buffer(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    if (n < static_cast<int>(buffer.size()) - 1) {
      buffer.resize(static_cast<size_t>(std::max(n, 0)));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int rowHeightFor(int fontSize) {
  static const std::map<int, int> heights = {{6, 12}, {8, 15}, {10, 17}, {12, 20}, {14, 23}, {16, 25}, {18, 28}, {20, 31}};
  auto it = heights.find(fontSize);
  return it == heights.end() ? 0 : it->second;
}

void refillPhraseList() {
  if (!gList) return;
  finishOrderSaves();  // the store must hold the order the list last showed before it is read again
  SendMessageW(gList, WM_SETREDRAW, FALSE, 0);
  SendMessageW(gList, LVM_DELETEALLITEMS, 0, 0);
  auto fill = [] {
    PhraseStore store;
    store.open(appState.databasePath);
    const int count = store.recordCount();
    InterlockedExchange(&appState.phraseCount, count);
    SendMessageW(gList, LVM_SETITEMCOUNT, count, 0);
    for (int n = 1; n <= count; ++n) {
      store.goTo(n);
      std::wstring phrase = text::fromUtf8(store.read());
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = n - 1;
      item.pszText = phrase.data();
      SendMessageW(gList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  };
  if (files::exists(appState.databasePath))
    fill();
  else if (createWithSeeds(appState.databasePath))
    fill();
  SendMessageW(gList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(gList, nullptr, TRUE);
}

ListPlacement computeListPlacement(const ListPlacementInput& in) {
  ListPlacement p;
  p.width = in.listWidthStep * 10 + 350;
  p.listWidth = p.width - 2;
  p.columnWidth = p.listWidth;
  p.listHeight = in.rowHeight > 0 ? in.phraseCount * in.rowHeight : in.currentListHeight;
  p.height = p.listHeight + 2;
  // A bar in the upper half (or exactly at the middle) gets the list below it, one in the lower half above.
  const double half = in.screenHeight / 2.0;
  p.left = in.barLeft;
  p.top = in.barTop > half ? in.barTop - p.height : in.barTop + in.barHeight;
  auto scrolled = [&](int height) {
    p.height = std::max(height, 0);
    p.listHeight = std::max(p.height - 2, 0);
    p.columnWidth = p.listWidth - kScrollBarRoom;
  };
  if (p.top < 0) {
    p.top = 0;
    scrolled(in.barTop);
  }
  if (p.top + p.height > in.screenHeight) {
    p.left = in.barLeft;
    p.top = in.barTop + in.barHeight;
    scrolled(in.screenHeight - in.barTop - in.barHeight - 30);
  }
  if (p.left < 0) p.left = 0;
  if (p.left + p.width > in.screenWidth) p.left = in.screenWidth - p.width;
  return p;
}

void placePhraseList() {
  if (!gWindow) return;
  applyFontSize();
  RECT bar{};
  if (HWND b = floatBarWindow()) GetWindowRect(b, &bar);
  RECT list;
  GetWindowRect(gList, &list);
  ListPlacementInput in;
  in.barLeft = bar.left, in.barTop = bar.top, in.barWidth = bar.right - bar.left, in.barHeight = bar.bottom - bar.top;
  in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  in.listWidthStep = appState.listWidth;
  in.rowHeight = rowHeightFor(appState.listFontSize);
  in.phraseCount = appState.phraseCount;
  in.currentListHeight = list.bottom - list.top;
  const ListPlacement p = computeListPlacement(in);
  SetWindowPos(gWindow, nullptr, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(gList, nullptr, 1, 1, p.listWidth, p.listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(gList, LVM_SETCOLUMNWIDTH, 0, p.columnWidth);
}

void setListBackground() {
  if (!gList) return;
  const int rowHeight = rowHeightFor(appState.listFontSize);
  if (rowHeight == 0) return;
  if (rowHeight != gTile.rowHeight) {
    UniqueBrush brush = tileBrush(rowHeight);
    if (!brush) return;
    gTile = Tile{rowHeight, std::move(brush)};
  }
  SendMessageW(gList, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
  applyFontSize();
  InvalidateRect(gList, nullptr, TRUE);
}

int selectedRow() {
  if (!gList) return -1;
  return static_cast<int>(SendMessageW(gList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void setSelectedRow(int row) {
  if (!gList) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  if (row >= 0) {
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(gList, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    return;
  }
  const int current = selectedRow();
  if (current >= 0) SendMessageW(gList, LVM_SETITEMSTATE, current, reinterpret_cast<LPARAM>(&item));
}

std::vector<std::wstring> listRowTexts() {
  std::vector<std::wstring> rows;
  if (!gList) return rows;
  const int count = static_cast<int>(SendMessageW(gList, LVM_GETITEMCOUNT, 0, 0));
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rows.push_back(rowText(i));
  return rows;
}

void registerHoverHook(HWND window, void (*enter)(), void (*leave)()) {
  appState.hoverScratch.window = window;
  appState.hoverScratch.enter = enter;
  appState.hoverScratch.leave = leave;
  appState.hoverScratch.previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hoverWindowProc)));
  appState.hoverHooks.push_back(appState.hoverScratch);
  appState.hoverLastWindow = nullptr;  // the hook list changed: look the window up afresh
}

LRESULT CALLBACK hoverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    const HoverHook* hook = hookFor(window);
    if (!hook) return DefWindowProcW(window, message, wParam, lParam);
    const HoverHook entry = *hook;  // the hook list may change while the routines run
    switch (message) {
      case WM_MOUSEMOVE:
        trackPointer(window, entry.enter, entry.leave);
        return 1;
      case WM_TIMER:
        if (wParam != kLeaveCheckTimer) break;
        if (appState.pointerInside) trackPointer(window, entry.enter, entry.leave);
        return 0;
      case WM_CAPTURECHANGED:
        // The capture was taken elsewhere (a menu, another window): the hover ends with it.
        if (reinterpret_cast<HWND>(lParam) != window && appState.pointerInside) endHover(window, entry.leave);
        break;
    }
    return CallWindowProcW(entry.previousProc, window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void trackPointer(HWND window, void (*enter)(), void (*leave)()) {
  ui::processPendingEvents();
  POINT p;
  GetCursorPos(&p);
  if (WindowFromPoint(p) == window) {
    SetCapture(window);
    if (!appState.pointerInside) {
      appState.pointerInside = 1;
      SetTimer(window, kLeaveCheckTimer, kLeaveCheckMs, nullptr);
      if (enter) enter();
    }
    return;
  }
  endHover(window, leave);
}

void onPointerEnter() {
  if (gWindow) SetWindowPos(gWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void onPointerLeave() {
  setSelectedRow(-1);
  if (appState.reorderMode == 1 && appState.dragActive == 1) endDrag();
}

void onListMouseMoved(int x, int y) {
  if (!gList) return;
  if (appState.dragActive == 1) {
    moveDragLabel(y);
    return;
  }
  LVHITTESTINFO hit{};
  hit.pt = {x, y};
  const int row = static_cast<int>(SendMessageW(gList, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row != selectedRow()) setSelectedRow(row);
}

void onRowClicked() {
  if (appState.reorderMode == 1) {
    endDrag();
    return;
  }
  const int row = selectedRow();
  if (row == -1) return;
  finishOrderSaves();  // row r must be record r + 1, also just after the order was changed
  if (sendPhrase(row) && appState.residentList == 0) setShownQuietly(gWindow, false);
}

void onRowRightClicked() {
  appState.menuItemIndex = selectedRow();
  POINT p;
  GetCursorPos(&p);
  openListMenu(gWindow, p);
}
