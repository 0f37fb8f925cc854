#include "phraselist/phrase_list_window.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <numeric>

#include "core/dpi.h"
#include "core/ui.h"
#include "phraselist/list_tiles.h"

namespace {

constexpr COLORREF kFrameColour = RGB(60, 89, 95);
constexpr COLORREF kTextColour = RGB(60, 64, 67);
constexpr COLORREF kSelectedFill = RGB(204, 232, 255);
constexpr COLORREF kSelectedEdge = RGB(153, 209, 255);
constexpr COLORREF kLabelInk = RGB(255, 255, 255);
constexpr COLORREF kLabelPaper = RGB(0, 136, 255);
constexpr COLORREF kStripPaper = RGB(255, 255, 255);
constexpr COLORREF kStripLine = RGB(214, 223, 226);
constexpr COLORREF kHintInk = RGB(150, 156, 160);
constexpr COLORREF kNumberInk = RGB(0, 120, 215);
constexpr int kIdList = 1;
constexpr int kIdDragLabel = 2;
constexpr int kScrollBarRoom = 17;
constexpr int kTextIndent = 4;
constexpr int kNumberWidth = 18;  // the gutter of the row numbers while searching
constexpr int kNumberedRows = 9;
constexpr int kLabelHeight = 24;
constexpr int kLabelOffset = 6;  // below the pointer, so the label never hides the row being aimed at
constexpr UINT kIdReorder = 101;
constexpr UINT kIdEdit = 102;
constexpr UINT kIdDelete = 103;
constexpr UINT_PTR kListSubclass = 1;
// The capture delivers the moves outside a window only while its thread has the foreground, which this
// list never has: while the pointer is inside, a timer also looks where it went.
constexpr UINT_PTR kLeaveCheckTimer = 0x54564C48;
constexpr UINT kLeaveCheckMs = 50;
// The filter's index is built once the list has painted, so showing a long list does not wait for it.
constexpr UINT_PTR kIndexTimer = 0x54564C49;
constexpr UINT kIndexDelayMs = 1;
constexpr wchar_t kSearchHint[] = L"输入拼音首字母、拼音或文字筛选";
constexpr wchar_t kIdleHint[] = L"单击此处搜索";
constexpr wchar_t kNoMatch[] = L"无匹配";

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

}  // namespace

int rowHeightFor(int fontSize) {
  static const std::map<int, int> heights = {{6, 12}, {8, 15}, {10, 17}, {12, 20}, {14, 23}, {16, 25}, {18, 28}, {20, 31}};
  auto it = heights.find(fontSize);
  return it == heights.end() ? 0 : it->second;
}

ListPlacement computeListPlacement(const ListPlacementInput& in) {
  ListPlacement p;
  p.width = dpi::scale(in.listWidthStep * 10 + 350, in.dpi);
  p.listWidth = p.width - 2;
  p.columnWidth = p.listWidth;
  p.listHeight = in.rowHeight > 0 ? in.phraseCount * in.rowHeight : in.currentListHeight;
  p.height = p.listHeight + 2 + in.stripHeight;
  // A bar in the upper half (or exactly at the middle) gets the list below it, one in the lower half above.
  // Worked out relative to the monitor's corner, then put back on the virtual screen.
  const int barLeft = in.barLeft - in.screenLeft, barTop = in.barTop - in.screenTop;
  const double half = in.screenHeight / 2.0;
  p.left = barLeft;
  p.top = barTop > half ? barTop - p.height : barTop + in.barHeight;
  auto scrolled = [&](int height) {
    p.height = std::max(height, 0);
    p.listHeight = std::max(p.height - 2 - in.stripHeight, 0);
    p.columnWidth = p.listWidth - dpi::scale(kScrollBarRoom, in.dpi);
  };
  if (p.top < 0) {
    p.top = 0;
    scrolled(barTop);
  }
  if (p.top + p.height > in.screenHeight) {
    p.left = barLeft;
    p.top = barTop + in.barHeight;
    scrolled(in.screenHeight - barTop - in.barHeight - dpi::scale(30, in.dpi));
  }
  if (p.left < 0) p.left = 0;
  if (p.left + p.width > in.screenWidth) p.left = in.screenWidth - p.width;
  p.left += in.screenLeft;
  p.top += in.screenTop;
  return p;
}

// ---- Creation and the window's own messages ----

std::unique_ptr<PhraseList> PhraseList::create(Events& events) {
  const wchar_t* cls = ui::registerClass(L"TavolinPhraseList", procedure, frameBrush());
  std::unique_ptr<PhraseList> list(new PhraseList(events));
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 350, 93,
                  nullptr, nullptr, GetModuleHandleW(nullptr), list.get());
  if (!list->window() || !list->list_) return nullptr;
  return list;
}

PhraseList::~PhraseList() { destroyWindow(); }

LRESULT PhraseList::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MEASUREITEM:
      onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == list_ && header->code == LVN_GETDISPINFOW) onGetDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
      return 0;
    }
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_LBUTTONDOWN:
      return 0;
    case WM_LBUTTONUP:
      onLeftButtonUp(pointOf(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED:
      onWindowPositionChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
      break;
    case WM_TIMER:
      onTimer(wParam);
      return 0;
    case kSearchKeyMessage:
      onSearchKey(static_cast<UINT>(wParam), lParam != 0);
      return 0;
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush = onControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_DPICHANGED:  // the coordinator places the list on the bar's monitor, at that monitor's DPI
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PhraseList::onCreate() {
  // The rows live in phrases_; the control asks for what it shows, so filling costs nothing per row.
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOSORTHEADER,
                          1, 1, 346, 46, window_, reinterpret_cast<HMENU>(kIdList), GetModuleHandleW(nullptr), nullptr);
  if (!list_) return;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_FLATSB,
               LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  listFont_.reset(ui::createFont(14));
  ui::setFont(list_, listFont_.get());
  SendMessageW(list_, LVM_SETTEXTCOLOR, 0, kTextColour);
  SendMessageW(list_, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 346;
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  columnWidth_ = column.cx;
  SetWindowTheme(list_, L"Explorer", nullptr);
  SetWindowSubclass(list_, listProcedure, kListSubclass, reinterpret_cast<DWORD_PTR>(this));

  labelBrush_.reset(CreateSolidBrush(kLabelPaper));
  label_ = CreateWindowExW(0, L"STATIC", L"标签", WS_CHILD | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, 120,
                           24, 128, 24, window_, reinterpret_cast<HMENU>(kIdDragLabel), GetModuleHandleW(nullptr), nullptr);
  useDpi(dpi_);
  SetWindowPos(label_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  menuBar_.reset(CreateMenu());
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, kIdReorder, L"开启排序");
  AppendMenuW(popup, MF_STRING, kIdEdit, L"修改");
  AppendMenuW(popup, MF_STRING, kIdDelete, L"删除");
  AppendMenuW(menuBar_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"功能");  // the bar destroys it with itself
}

// The subclass goes while the list control still lives, so its own last messages reach its own procedure.
void PhraseList::onDestroy() {
  keys_.reset();
  searching_ = false;
  if (list_) RemoveWindowSubclass(list_, listProcedure, kListSubclass);
  list_ = label_ = nullptr;
}

void PhraseList::onMeasureItem(MEASUREITEMSTRUCT& measure) const {
  if (measure.CtlType == ODT_LISTVIEW) measure.itemHeight = static_cast<UINT>(rowHeight_);
}

// Rows are drawn from the tile: even rows take its pale upper half, odd rows its white lower half, so the
// stripes follow the rows whatever the scroll position.
void PhraseList::onDrawItem(const DRAWITEMSTRUCT& draw) const {
  if (draw.CtlType != ODT_LISTVIEW) return;
  const int row = static_cast<int>(draw.itemID);
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  HDC dc = draw.hDC;
  RECT rc = draw.rcItem;
  if (tileBrush_) {
    SetBrushOrgEx(dc, rc.left, rc.top - (row % 2) * tileRowHeight_, nullptr);
    FillRect(dc, &rc, tileBrush_.get());
  } else {
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  if (draw.itemState & ODS_SELECTED) {
    UniqueBrush fill(CreateSolidBrush(kSelectedFill));
    UniqueBrush edge(CreateSolidBrush(kSelectedEdge));
    FillRect(dc, &rc, fill.get());
    FrameRect(dc, &rc, edge.get());
  }
  const std::wstring& text = phrases_[static_cast<size_t>(shown_[static_cast<size_t>(row)])];
  SelectedObject font(dc, listFont_.get());
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = rc;
  textRect.left += scaled(kTextIndent);
  if (searching_) {
    // The digit that chooses the row.
    RECT numberRect = textRect;
    numberRect.right = numberRect.left + kNumberWidth;
    if (row < kNumberedRows) {
      const wchar_t digit[] = {static_cast<wchar_t>(L'1' + row), 0};
      SetTextColor(dc, kNumberInk);
      DrawTextW(dc, digit, 1, &numberRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
    textRect.left = numberRect.right;
  }
  SetTextColor(dc, kTextColour);
  textRect.right = std::min<LONG>(textRect.right, rc.left + columnWidth_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
}

// What the control asks for itself (its accessibility and LVM_GETITEMTEXT), copied bounded by the buffer.
void PhraseList::onGetDisplayInfo(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  const int row = item.iItem;
  const std::wstring text = item.iSubItem == 0 && row >= 0 && row < static_cast<int>(shown_.size())
                                ? phrases_[static_cast<size_t>(shown_[static_cast<size_t>(row)])]
                                : std::wstring();
  const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax) - 1);
  std::copy_n(text.begin(), n, item.pszText);
  item.pszText[n] = L'\0';
}

HBRUSH PhraseList::onControlColour(HDC dc, HWND control) const {
  if (control != label_) return nullptr;
  SetTextColor(dc, kLabelInk);
  SetBkColor(dc, kLabelPaper);
  return labelBrush_.get();
}

// ---- Contents and layout ----

void PhraseList::setPhrases(std::vector<std::wstring> phrases, std::vector<std::wstring> groupNames, std::vector<int> groupOfRow) {
  phrases_ = std::move(phrases);
  groupNames_ = std::move(groupNames);
  groupOfRow_ = std::move(groupOfRow);
  groupOfRow_.resize(phrases_.size(), 0);
  if (chosenTab_ > static_cast<int>(groupNames_.size()) || groupNames_.size() < 2) chosenTab_ = 0;
  index_.reset();
  endDrag();
  applyQuery();
  if (window_) SetTimer(window_, kIndexTimer, kIndexDelayMs, nullptr);
}

void PhraseList::setLayout(int fontSize, int widthStep) {
  fontSize_ = fontSize;
  widthStep_ = widthStep;
  applyStripes();
  applyFontSize();
  redraw();
}

// The list font at the chosen point size (only the size differs from the design font) and the row height of
// that size. An owner-drawn list view asks its row height with WM_MEASUREITEM only when its place changes, so
// the height is announced again by a frame change that keeps the place. Done once per size: the bar's moves
// place the list again and again.
void PhraseList::applyFontSize() {
  if (fontSize_ <= 0 || fontSize_ == appliedFontSize_) return;
  UniqueFont font(ui::createFont(-MulDiv(fontSize_, static_cast<int>(dpi_), 72)));
  if (!font) return;
  ui::setFont(list_, font.get());
  listFont_ = std::move(font);
  appliedFontSize_ = fontSize_;
  if (const int height = rowHeightFor(fontSize_)) rowHeight_ = dpi::scale(height, dpi_);  // other sizes keep the height
  SetWindowPos(list_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PhraseList::applyStripes() {
  const int height = dpi::scale(rowHeightFor(fontSize_), dpi_);
  if (height == 0 || height == tileRowHeight_) return;
  if (UniqueBrush brush = tileBrush(height)) {
    tileBrush_ = std::move(brush);
    tileRowHeight_ = height;
  }
}

void PhraseList::redraw() const { InvalidateRect(list_, nullptr, TRUE); }

int PhraseList::scaled(int designed) const { return dpi::scale(designed, dpi_); }
int PhraseList::stripHeight() const { return scaled(kStripHeight); }

// Fonts, row height and stripes made for the DPI of the monitor the list is placed on.
void PhraseList::useDpi(unsigned dpi) {
  dpi_ = dpi;
  stripFont_.reset(ui::createFont(scaled(16)));
  UniqueFont labelFont(ui::createFont(scaled(16)));
  ui::setFont(label_, labelFont.get());
  labelFont_ = std::move(labelFont);  // the former font goes only now that the label no longer uses it
  appliedFontSize_ = 0;
  applyStripes();
  applyFontSize();
  redraw();
}

void PhraseList::placeBeside(const RECT& bar, const MonitorArea& monitor) {
  placed_ = true;
  bar_ = bar;
  monitor_ = monitor;
  if (monitor.dpi != dpi_) useDpi(monitor.dpi);
  applyFontSize();
  RECT current{};
  GetWindowRect(list_, &current);
  ListPlacementInput in;
  in.barLeft = bar.left, in.barTop = bar.top, in.barWidth = bar.right - bar.left, in.barHeight = bar.bottom - bar.top;
  in.screenLeft = monitor.rect.left, in.screenTop = monitor.rect.top;
  in.screenWidth = monitor.rect.right - monitor.rect.left, in.screenHeight = monitor.rect.bottom - monitor.rect.top;
  in.dpi = dpi_;
  in.listWidthStep = widthStep_;
  in.rowHeight = dpi::scale(rowHeightFor(fontSize_), dpi_);
  in.phraseCount = static_cast<int>(shown_.size());
  in.stripHeight = stripHeight() + tabsHeight();
  in.currentListHeight = current.bottom - current.top;
  const ListPlacement p = computeListPlacement(in);
  // Under Wine every one of these costs milliseconds even when it changes nothing (the list view lays out
  // and draws its scroll bar again), and a refill places the list each time.
  const RECT window{p.left, p.top, p.left + p.width, p.top + p.height};
  RECT now{};
  GetWindowRect(window_, &now);
  if (!EqualRect(&now, &window)) SetWindowPos(window_, nullptr, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT control{1, 1 + stripHeight() + tabsHeight(), 1 + p.listWidth, 1 + stripHeight() + tabsHeight() + p.listHeight};
  RECT controlNow = current;
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&controlNow), 2);
  if (!EqualRect(&controlNow, &control))
    SetWindowPos(list_, nullptr, control.left, control.top, p.listWidth, p.listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (p.columnWidth != columnWidth_) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, p.columnWidth);
    columnWidth_ = p.columnWidth;
  }
}

int PhraseList::selectedRow() const {
  if (!list_) return -1;
  return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void PhraseList::setSelectedRow(int row) {
  if (!list_) return;
  if (row >= 0) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    return;
  }
  const int current = selectedRow();
  if (current >= 0) clearSelectedState(list_, current);
}

// ---- The pointer over the list control ----

LRESULT CALLBACK PhraseList::listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self) noexcept {
  try {
    return reinterpret_cast<PhraseList*>(self)->handleList(message, wParam, lParam);
  } catch (const std::exception& e) {
    diagnostics::report(L"phrase list", e.what());
  } catch (...) {
    diagnostics::report(L"phrase list", "unknown exception");
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

// The presses never reach the list view: its own click handling would take the focus from the window the
// user is typing in.
LRESULT PhraseList::handleList(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      onListMouseMove(pointOf(lParam));
      trackPointer();
      return 0;
    case WM_TIMER:
      if (wParam != kLeaveCheckTimer) break;
      if (pointerInside_) trackPointer();
      return 0;
    case WM_CAPTURECHANGED:
      // The capture was taken elsewhere (a menu, another window): the hover ends with it.
      if (reinterpret_cast<HWND>(lParam) != list_ && pointerInside_) endHover();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      onListLeftButtonDown(pointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      onListLeftButtonUp(pointOf(lParam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      rightPressed_ = true;
      return 0;
    case WM_RBUTTONUP:
      onListRightButtonUp(pointOf(lParam));
      return 0;
    case WM_CONTEXTMENU:
      return 0;
  }
  return DefSubclassProc(list_, message, wParam, lParam);
}

void PhraseList::onListMouseMove(POINT at) {
  if (dragging_) {
    moveDragLabel(at.y);
    return;
  }
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int row = static_cast<int>(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row != selectedRow()) setSelectedRow(row);
}

// Hover: the control holds the mouse capture from the first move over it until the pointer is elsewhere.
void PhraseList::trackPointer() {
  POINT p;
  GetCursorPos(&p);
  if (WindowFromPoint(p) != list_) {
    endHover();
    return;
  }
  if (GetCapture() != list_) SetCapture(list_);
  if (pointerInside_) return;
  pointerInside_ = true;
  SetTimer(list_, kLeaveCheckTimer, kLeaveCheckMs, nullptr);
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void PhraseList::endHover() {
  pointerInside_ = false;  // before the release, whose capture-changed message must not end the hover twice
  KillTimer(list_, kLeaveCheckTimer);
  setSelectedRow(-1);
  if (reorderMode_ && dragging_) endDrag();
  if (GetCapture() == list_) ReleaseCapture();
}

// The captured pointer also reports presses over the list's own scroll bar as client clicks: hand those to
// the scroll bar (after letting the capture go) so a long list can still be scrolled.
bool PhraseList::pressedOnScrollBar(POINT client) {
  POINT screen = client;
  ClientToScreen(list_, &screen);
  const LRESULT hit = DefSubclassProc(list_, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit != HTVSCROLL && hit != HTHSCROLL) return false;
  if (pointerInside_) endHover();
  DefSubclassProc(list_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  return true;
}

void PhraseList::onListLeftButtonDown(POINT at) {
  if (pressedOnScrollBar(at)) return;
  leftPressed_ = true;
  beginDrag(at.y);
}

void PhraseList::onListLeftButtonUp(POINT at) {
  finishDrag(at);
  if (!leftPressed_) return;
  leftPressed_ = false;
  if (pointInClient(list_, at)) onRowClicked();
}

void PhraseList::onListRightButtonUp(POINT at) {
  if (!rightPressed_) return;
  rightPressed_ = false;
  if (!pointInClient(list_, at)) return;
  menuRow_ = selectedRow();
  openMenu();
}

void PhraseList::onRowClicked() {
  if (reorderMode_) {
    endDrag();
    return;
  }
  chooseShown(selectedRow());
}

// A menu closes properly only while its owner has the foreground: the list takes it for as long as the menu
// is open, and the window the user was typing in gets it back.
void PhraseList::openMenu() {
  HMENU menu = GetSubMenu(menuBar_.get(), 0);
  if (!menu) return;
  POINT at;
  GetCursorPos(&at);
  keys_.reset();  // the menu takes Esc and the arrows itself
  HWND previous = GetForegroundWindow();
  SetForegroundWindow(window_);
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
  PostMessageW(window_, WM_NULL, 0, 0);
  if (previous && previous != window_) SetForegroundWindow(previous);
  events_.menuClosed();
  // The menu's row is taken as a row of the store before anything can change what is shown.
  const int record = menuRow_ >= 0 && menuRow_ < static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(menuRow_)] : -1;
  switch (chosen) {
    case kIdReorder:
      setReorderMode(!reorderMode_);
      break;
    case kIdEdit:
      if (record >= 0) events_.editRequested(record);
      break;
    case kIdDelete:
      if (record >= 0) events_.deleteRequested(record);
      break;
  }
  resumeTakingKeys();
}

std::wstring PhraseList::reorderMenuCaption() const {
  wchar_t caption[64] = {};
  if (HMENU menu = GetSubMenu(menuBar_.get(), 0)) GetMenuStringW(menu, kIdReorder, caption, 64, MF_BYCOMMAND);
  return caption;
}

// ---- Reorder mode ----

void PhraseList::setReorderMode(bool on) {
  if (on == reorderMode_) return;
  if (on) stopSearching();  // reorder mode moves rows of the whole list
  reorderMode_ = on;
  if (HMENU menu = GetSubMenu(menuBar_.get(), 0))
    ModifyMenuW(menu, kIdReorder, MF_BYCOMMAND | MF_STRING, kIdReorder, on ? L"结束排序" : L"开启排序");
  if (on) {
    events_.reorderStarted();
    return;
  }
  endDrag();
  events_.orderChanged(phrases_);
}

int PhraseList::rowAt(POINT at) const {
  LVHITTESTINFO hit{};
  hit.pt = at;
  return static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// The press picks up the highlighted row (the one under the pointer); a label with its text follows the
// pointer. A press beside the rows picks nothing up, so the drop cannot move a row that is not there.
void PhraseList::beginDrag(int y) {
  if (!reorderMode_) return;
  const int row = selectedRow();
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  dragging_ = true;
  if (IsWindowVisible(label_)) return;
  SetWindowTextW(label_, phrases_[static_cast<size_t>(shown_[static_cast<size_t>(row)])].c_str());
  RECT rc;
  GetWindowRect(list_, &rc);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rc), 2);
  SetWindowPos(label_, HWND_TOP, rc.left, rc.top + y + scaled(kLabelOffset), columnWidth_, scaled(kLabelHeight), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void PhraseList::moveDragLabel(int y) {
  RECT rc;
  GetWindowRect(list_, &rc);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rc), 2);
  SetWindowPos(label_, HWND_TOP, rc.left, rc.top + y + scaled(kLabelOffset), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// The release drops the row on the row under the pointer.
void PhraseList::finishDrag(POINT at) {
  if (!reorderMode_ || !dragging_) return;
  endDrag();
  const int source = selectedRow();
  if (source >= 0) clearSelectedState(list_, source);
  moveRow(source, rowAt(at));
}

void PhraseList::endDrag() {
  if (label_) ShowWindow(label_, SW_HIDE);
  dragging_ = false;
}

void PhraseList::moveRow(int source, int target) {
  // Rows are those shown: under a group's tab, its rows only.
  const int count = static_cast<int>(shown_.size());
  if (source < 0 || source >= count || source == target) return;
  if (target < 0 || target >= count) target = count - 1;
  const int from = shown_[static_cast<size_t>(source)], to = shown_[static_cast<size_t>(target)];
  std::wstring moved = std::move(phrases_[static_cast<size_t>(from)]);
  phrases_.erase(phrases_.begin() + from);
  phrases_.insert(phrases_.begin() + to, std::move(moved));
  const int group = groupOfRow_[static_cast<size_t>(from)];
  groupOfRow_.erase(groupOfRow_.begin() + from);
  groupOfRow_.insert(groupOfRow_.begin() + to, group);
  index_.reset();  // it describes the rows by their old places
  setSelectedRow(-1);
  redraw();
}

// ---- The search strip and searching ----

RECT PhraseList::stripRect() const {
  RECT client{};
  GetClientRect(window_, &client);
  return {1, 1, std::max<LONG>(client.right - 1, 1), 1 + stripHeight()};
}

std::wstring PhraseList::stripText() const {
  if (!searching_) return kIdleHint;
  return query_.empty() ? kSearchHint : query_;
}

void PhraseList::onPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  RECT strip = stripRect();
  UniqueBrush paper(CreateSolidBrush(kStripPaper));
  FillRect(dc, &strip, paper.get());
  RECT line = strip;
  line.top = line.bottom - 1;
  UniqueBrush lineBrush(CreateSolidBrush(kStripLine));
  FillRect(dc, &line, lineBrush.get());

  SelectedObject font(dc, stripFont_.get());
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = strip;
  textRect.left += scaled(kTextIndent + 2);
  textRect.right -= scaled(kTextIndent + 2);
  textRect.bottom -= 1;
  constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (searching_ && !query_.empty()) {
    // How many rows match, at the right end.
    const std::wstring count = shown_.empty() ? std::wstring(kNoMatch) : std::to_wstring(shown_.size()) + L" 条";
    SetTextColor(dc, kHintInk);
    DrawTextW(dc, count.c_str(), static_cast<int>(count.size()), &textRect, kLine | DT_RIGHT);
    SIZE countSize{};
    GetTextExtentPoint32W(dc, count.c_str(), static_cast<int>(count.size()), &countSize);
    textRect.right -= countSize.cx + 8;
  }
  const std::wstring text = stripText();
  SetTextColor(dc, searching_ && !query_.empty() ? kTextColour : kHintInk);
  RECT drawn = textRect;
  if (query_.empty()) drawn.left += 4;  // the hint clear of the caret
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &drawn, kLine | DT_LEFT | DT_END_ELLIPSIS);
  paintTabs(dc);
  if (searching_) {
    // The caret after the query: the keys the user types land here.
    SIZE extent{};
    if (!query_.empty()) GetTextExtentPoint32W(dc, query_.c_str(), static_cast<int>(query_.size()), &extent);
    const LONG x = std::min<LONG>(textRect.left + extent.cx + 1, textRect.right);
    RECT caret{x, strip.top + 5, x + 1, strip.bottom - 6};
    UniqueBrush ink(CreateSolidBrush(kTextColour));
    FillRect(dc, &caret, ink.get());
  }
  EndPaint(window_, &paint);
}

void PhraseList::onLeftButtonUp(POINT at) {
  const RECT strip = stripRect();
  if (PtInRect(&strip, at) && !searching_ && !reorderMode_) events_.searchRequested();
  if (const int tab = tabAt(at); tab >= 0) chooseTab(tab);
}

// However the list is hidden, the keys go back to the user's window at once.
void PhraseList::onWindowPositionChanged(const WINDOWPOS& position) {
  if (position.flags & SWP_HIDEWINDOW) stopSearching();
}

void PhraseList::onTimer(UINT_PTR id) {
  if (id != kIndexTimer) return;
  KillTimer(window_, kIndexTimer);
  buildIndex();
}

void PhraseList::buildIndex() {
  if (!index_) index_ = std::make_unique<phrase_filter::Index>(phrases_);
}

bool PhraseList::startSearching() {
  if (!window_ || reorderMode_ || !IsWindowVisible(window_)) return false;
  if (!keys_) keys_ = SearchKeys::capture(window_, kSearchKeyMessage);
  if (!keys_) return false;
  if (searching_) return true;
  searching_ = true;
  query_.clear();
  applyQuery();
  return true;
}

void PhraseList::stopSearching() {
  keys_.reset();
  if (!searching_) return;
  searching_ = false;
  query_.clear();
  applyQuery();
}

void PhraseList::resumeTakingKeys() {
  if (searching_ && !keys_ && window_ && IsWindowVisible(window_)) keys_ = SearchKeys::capture(window_, kSearchKeyMessage);
}

// Letters and space act on the press (so that a held key repeats); the keys that choose or hide act on the
// release, whose press was taken too, so the user's window sees neither half of them.
void PhraseList::onSearchKey(UINT vk, bool release) {
  if (!searching_) return;  // posted before searching ended
  const int count = static_cast<int>(shown_.size());
  if (!release) {
    if (vk >= 'A' && vk <= 'Z') {
      query_ += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(vk)));
      applyQuery();
    } else if (vk == VK_SPACE) {
      query_ += L' ';
      applyQuery();
    } else if (vk == VK_BACK && !query_.empty()) {
      query_.pop_back();
      applyQuery();
    } else if (vk == VK_UP || vk == VK_DOWN) {
      moveHighlight(vk == VK_UP ? -1 : 1);
    }
    return;
  }
  if (vk == VK_RETURN) {
    const int row = selectedRow();
    chooseShown(row >= 0 ? row : 0);
  } else if ((vk >= '1' && vk <= '9') || (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9)) {
    const int n = static_cast<int>(vk >= VK_NUMPAD1 ? vk - VK_NUMPAD1 : vk - '1');
    if (n < count) chooseShown(n);
  } else if (vk == VK_ESCAPE) {
    if (query_.empty()) {
      events_.hideRequested();
    } else {
      query_.clear();
      applyQuery();
    }
  }
}

// Shows the rows matching the query (every row for an empty one), the best highlighted, and fits the list
// to them.
void PhraseList::applyQuery() {
  const bool filtering = query_.find_first_not_of(L' ') != std::wstring::npos;
  if (filtering) {
    buildIndex();
    shown_ = phrase_filter::filter(*index_, query_);
  } else if (chosenTab_ > 0) {
    shown_.clear();
    for (size_t i = 0; i < phrases_.size(); ++i)
      if (groupOfRow_[i] == chosenTab_ - 1) shown_.push_back(static_cast<int>(i));
  } else {
    shown_.resize(phrases_.size());
    std::iota(shown_.begin(), shown_.end(), 0);
  }
  if (!list_) return;
  // The control gets its new height before more rows, and fewer rows before its new height: a control
  // shorter than its rows for a moment keeps scroll bars it no longer needs.
  const bool growing = static_cast<int>(shown_.size()) > SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0);
  if (growing) placeAgain();
  // Under Wine a count costs several milliseconds whatever its size (the scroll bars are laid out again);
  // the same count needs only the repaint below.
  if (static_cast<LRESULT>(shown_.size()) != SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0))
    SendMessageW(list_, LVM_SETITEMCOUNT, shown_.size(), 0);
  setSelectedRow(-1);
  if (filtering && !shown_.empty()) setSelectedRow(0);
  SendMessageW(list_, LVM_ENSUREVISIBLE, 0, FALSE);
  const RECT strip = stripRect();
  InvalidateRect(window_, &strip, FALSE);
  redraw();
  if (!growing) placeAgain();
}

void PhraseList::placeAgain() {
  if (placed_ && IsWindowVisible(window_)) placeBeside(bar_, monitor_);
}

void PhraseList::chooseShown(int shownRow) {
  if (shownRow < 0 || shownRow >= static_cast<int>(shown_.size())) return;
  events_.rowChosen(shown_[static_cast<size_t>(shownRow)]);
}

void PhraseList::moveHighlight(int step) {
  const int count = static_cast<int>(shown_.size());
  if (count == 0) return;
  const int current = selectedRow();
  const int next = current < 0 ? (step > 0 ? 0 : count - 1) : std::clamp(current + step, 0, count - 1);
  setSelectedRow(next);
  SendMessageW(list_, LVM_ENSUREVISIBLE, next, FALSE);
}

// ---- The group tabs ----

int PhraseList::tabsHeight() const { return groupNames_.size() > 1 ? scaled(kTabHeight) : 0; }

std::vector<std::wstring> PhraseList::tabCaptions() const {
  if (groupNames_.size() < 2) return {};
  std::vector<std::wstring> captions{L"全部"};
  captions.insert(captions.end(), groupNames_.begin(), groupNames_.end());
  return captions;
}

// Each tab as wide as its caption in the strip font, side by side from the left; the last ones may lie
// past the window's edge.
RECT PhraseList::tabRect(int tab) const {
  const std::vector<std::wstring> captions = tabCaptions();
  if (tab < 0 || tab >= static_cast<int>(captions.size()) || !window_) return {};
  HDC dc = GetDC(window_);
  LONG left = 1;
  RECT r{};
  {
    SelectedObject font(dc, stripFont_.get());
    for (int i = 0; i <= tab; ++i) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, captions[static_cast<size_t>(i)].c_str(), static_cast<int>(captions[static_cast<size_t>(i)].size()), &extent);
      const LONG top = 1 + stripHeight();
      r = {left, top, left + extent.cx + scaled(16), top + tabsHeight()};
      left = r.right;
    }
  }
  ReleaseDC(window_, dc);
  return r;
}

int PhraseList::tabAt(POINT at) const {
  const int count = static_cast<int>(tabCaptions().size());
  for (int tab = 0; tab < count; ++tab) {
    const RECT r = tabRect(tab);
    if (PtInRect(&r, at)) return tab;
  }
  return -1;
}

void PhraseList::chooseTab(int tab) {
  if (tab < 0 || tab >= static_cast<int>(tabCaptions().size()) || tab == chosenTab_) return;
  chosenTab_ = tab;
  endDrag();
  applyQuery();
  RECT client{};
  GetClientRect(window_, &client);
  RECT tabs{0, 1 + stripHeight(), client.right, 1 + stripHeight() + tabsHeight()};
  InvalidateRect(window_, &tabs, FALSE);
}

void PhraseList::paintTabs(HDC dc) {
  const std::vector<std::wstring> captions = tabCaptions();
  if (captions.empty()) return;
  RECT client{};
  GetClientRect(window_, &client);
  RECT row{1, 1 + stripHeight(), client.right - 1, 1 + stripHeight() + tabsHeight()};
  UniqueBrush paper(CreateSolidBrush(kStripPaper));
  FillRect(dc, &row, paper.get());
  UniqueBrush chosenPaper(CreateSolidBrush(kSelectedFill));
  UniqueBrush line(CreateSolidBrush(kStripLine));
  for (int tab = 0; tab < static_cast<int>(captions.size()); ++tab) {
    RECT r = tabRect(tab);
    if (tab == chosenTab_) FillRect(dc, &r, chosenPaper.get());
    RECT edge{r.right - 1, r.top + 4, r.right, r.bottom - 4};
    FillRect(dc, &edge, line.get());
    SetTextColor(dc, tab == chosenTab_ ? kNumberInk : kTextColour);
    const std::wstring& caption = captions[static_cast<size_t>(tab)];
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  RECT bottom = row;
  bottom.top = bottom.bottom - 1;
  FillRect(dc, &bottom, line.get());
}
