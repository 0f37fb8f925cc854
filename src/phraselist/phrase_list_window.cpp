#include "phraselist/phrase_list_window.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <map>

#include "core/dpi.h"
#include "core/ui.h"
#include "phraselist/list_painting.h"

namespace {

constexpr int kIdList = 1;
constexpr int kIdDragLabel = 2;
constexpr int kScrollBarRoom = 17;
constexpr UINT kIdReorder = 101;
constexpr UINT kIdEdit = 102;
constexpr UINT kIdDelete = 103;
// The filter's index is built once the list has painted, so showing a long list does not wait for it.
constexpr UINT_PTR kIndexTimer = 0x54564C49;
constexpr UINT kIndexDelayMs = 1;

HBRUSH frameBrush() {
  static HBRUSH brush = CreateSolidBrush(list_painting::kFrameColour);  // the window class's, lives as long as the process
  return brush;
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
  // The rows live in rows_; the control asks for what it shows, so filling costs nothing per row.
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOSORTHEADER,
                          1, 1, 346, 46, window_, reinterpret_cast<HMENU>(kIdList), GetModuleHandleW(nullptr), nullptr);
  if (!list_) return;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_FLATSB,
               LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  listFont_.reset(ui::createFont(14));
  ui::setFont(list_, listFont_.get());
  SendMessageW(list_, LVM_SETTEXTCOLOR, 0, list_painting::kTextColour);
  SendMessageW(list_, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 346;
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  columnWidth_ = column.cx;
  SetWindowTheme(list_, L"Explorer", nullptr);

  labelBrush_.reset(CreateSolidBrush(list_painting::kLabelPaper));
  label_ = CreateWindowExW(0, L"STATIC", L"标签", WS_CHILD | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, 120,
                           24, 128, 24, window_, reinterpret_cast<HMENU>(kIdDragLabel), GetModuleHandleW(nullptr), nullptr);
  pointer_.attach(window_, list_, label_);
  useDpi(dpi_);
  SetWindowPos(label_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  menuBar_.reset(CreateMenu());
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, kIdReorder, L"开启排序");
  AppendMenuW(popup, MF_STRING, kIdEdit, L"修改");
  AppendMenuW(popup, MF_STRING, kIdDelete, L"删除");
  AppendMenuW(menuBar_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"功能");  // the bar destroys it with itself
}

void PhraseList::onDestroy() {
  search_.stop();
  pointer_.detach();
  list_ = label_ = nullptr;
}

void PhraseList::onMeasureItem(MEASUREITEMSTRUCT& measure) const {
  if (measure.CtlType == ODT_LISTVIEW) measure.itemHeight = static_cast<UINT>(rowHeight_);
}

std::wstring PhraseList::paintedText(int shownRow) const {
  if (shownRow < 0 || shownRow >= static_cast<int>(shown_.size())) return {};
  return list_painting::rowText(rows_.rows[static_cast<size_t>(shown_[static_cast<size_t>(shownRow)])].text);
}

void PhraseList::onDrawItem(const DRAWITEMSTRUCT& draw) const {
  if (draw.CtlType != ODT_LISTVIEW) return;
  const int row = static_cast<int>(draw.itemID);
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  list_painting::RowLook look;
  look.row = row;
  look.selected = (draw.itemState & ODS_SELECTED) != 0;
  look.numbered = search_.searching();
  look.font = listFont_.get();
  look.tile = tileBrush_.get();
  look.tileRowHeight = tileRowHeight_;
  look.textRight = columnWidth_;
  look.picture = rows_.rows[static_cast<size_t>(shown_[static_cast<size_t>(row)])].picture;
  list_painting::paintRow(draw.hDC, draw.rcItem, paintedText(row), look, layout_);
}

// What the control asks for itself (its accessibility and LVM_GETITEMTEXT): the phrase as stored, copied
// bounded by the buffer.
void PhraseList::onGetDisplayInfo(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  const int row = item.iItem;
  const std::wstring text = item.iSubItem == 0 && row >= 0 && row < static_cast<int>(shown_.size())
                                ? rows_.rows[static_cast<size_t>(shown_[static_cast<size_t>(row)])].text
                                : std::wstring();
  const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax) - 1);
  std::copy_n(text.begin(), n, item.pszText);
  item.pszText[n] = L'\0';
}

HBRUSH PhraseList::onControlColour(HDC dc, HWND control) const {
  if (control != label_) return nullptr;
  SetTextColor(dc, list_painting::kLabelInk);
  SetBkColor(dc, list_painting::kLabelPaper);
  return labelBrush_.get();
}

void PhraseList::onPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  list_painting::StripLook strip;
  strip.searching = search_.searching();
  strip.query = !search_.query().empty();
  strip.text = search_.stripText();
  strip.matches = static_cast<int>(shown_.size());
  strip.font = stripFont_.get();
  list_painting::paintStrip(dc, strip, layout_);
  list_painting::paintTabs(dc, tabs_.captions(), tabs_.rects(), tabs_.chosen(), stripFont_.get(), layout_);
  EndPaint(window_, &paint);
}

void PhraseList::onLeftButtonUp(POINT at) {
  if (PtInRect(&layout_.strip, at) && !search_.searching() && !reorderMode_) events_.searchRequested();
  if (const int tab = tabs_.at(at); tab >= 0) chooseTab(tab);
}

// However the list is hidden, the keys go back to the user's window at once.
void PhraseList::onWindowPositionChanged(const WINDOWPOS& position) {
  if (position.flags & SWP_HIDEWINDOW) stopSearching();
}

void PhraseList::onTimer(UINT_PTR id) {
  if (id != kIndexTimer) return;
  KillTimer(window_, kIndexTimer);
  search_.buildIndex(rows_.rows);
}

// ---- Contents and layout ----

void PhraseList::setRows(PhraseRows rows) {
  rows_ = std::move(rows);
  for (PhraseRow& row : rows_.rows)
    if (row.group < 0 || row.group >= static_cast<int>(rows_.groupNames.size())) row.group = 0;
  tabs_.setGroups(rows_.groupNames);
  search_.forgetIndex();
  pointer_.endDrag();
  layOut(clientSize());
  applyQuery();
  if (window_) {
    InvalidateRect(window_, &layout_.tabs, FALSE);
    SetTimer(window_, kIndexTimer, kIndexDelayMs, nullptr);
  }
}

void PhraseList::setLayout(int fontSize, int widthStep) {
  fontSize_ = fontSize;
  widthStep_ = widthStep;
  applyStripes();
  applyFontSize();
  redraw();
}

SIZE PhraseList::clientSize() const {
  RECT client{};
  if (window_) GetClientRect(window_, &client);
  return {client.right, client.bottom};
}

// The one place the window's parts get their rectangles.
void PhraseList::layOut(SIZE client) {
  layout_ = layOutList(client, dpi_, tabs_.shown());
  tabs_.measure(window_, stripFont_.get(), layout_.tabs, layout_.tabPadding);
  pointer_.setLabelSize(columnWidth_, layout_.labelHeight, layout_.labelOffset);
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
  if (UniqueBrush brush = list_painting::tileBrush(height)) {
    tileBrush_ = std::move(brush);
    tileRowHeight_ = height;
  }
}

void PhraseList::redraw() const { InvalidateRect(list_, nullptr, TRUE); }

// Fonts, row height, stripes and lengths made for the DPI of the monitor the list is placed on.
void PhraseList::useDpi(unsigned dpi) {
  dpi_ = dpi;
  stripFont_.reset(ui::createFont(dpi::scale(list_layout::kStripFontHeight, dpi_)));
  UniqueFont labelFont(ui::createFont(dpi::scale(list_layout::kStripFontHeight, dpi_)));
  ui::setFont(label_, labelFont.get());
  labelFont_ = std::move(labelFont);  // the former font goes only now that the label no longer uses it
  appliedFontSize_ = 0;
  applyStripes();
  applyFontSize();
  layOut(clientSize());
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
  in.stripHeight = layOutList({}, dpi_, tabs_.shown()).rows.top - list_layout::kFrame;  // the strip and the tabs
  in.currentListHeight = current.bottom - current.top;
  const ListPlacement p = computeListPlacement(in);
  layOut({p.width, p.height});
  // Under Wine every one of these costs milliseconds even when it changes nothing (the list view lays out
  // and draws its scroll bar again), and a refill places the list each time.
  const RECT window{p.left, p.top, p.left + p.width, p.top + p.height};
  RECT now{};
  GetWindowRect(window_, &now);
  if (!EqualRect(&now, &window)) SetWindowPos(window_, nullptr, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT& control = layout_.rows;
  RECT controlNow = current;
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&controlNow), 2);
  if (!EqualRect(&controlNow, &control))
    SetWindowPos(list_, nullptr, control.left, control.top, control.right - control.left, control.bottom - control.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (p.columnWidth != columnWidth_) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, p.columnWidth);
    columnWidth_ = p.columnWidth;
    pointer_.setLabelSize(columnWidth_, layout_.labelHeight, layout_.labelOffset);
  }
}

// ---- The menu "功能" ----

void PhraseList::menuRequested(int row) { openMenu(row); }

void PhraseList::hoverStarted() { SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }

// A menu closes properly only while its owner has the foreground: the list takes it for as long as the menu
// is open, and the window the user was typing in gets it back.
void PhraseList::openMenu(int shownRow) {
  HMENU menu = GetSubMenu(menuBar_.get(), 0);
  if (!menu) return;
  POINT at;
  GetCursorPos(&at);
  search_.pauseKeys();  // the menu takes Esc and the arrows itself
  HWND previous = GetForegroundWindow();
  SetForegroundWindow(window_);
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
  PostMessageW(window_, WM_NULL, 0, 0);
  if (previous && previous != window_) SetForegroundWindow(previous);
  events_.menuClosed();
  // The menu's row is taken as its phrase's id before anything can change what is shown.
  const bool onRow = shownRow >= 0 && shownRow < static_cast<int>(shown_.size());
  const long long id = onRow ? rows_.rows[static_cast<size_t>(shown_[static_cast<size_t>(shownRow)])].id : 0;
  switch (chosen) {
    case kIdReorder:
      setReorderMode(!reorderMode_);
      break;
    case kIdEdit:
      if (onRow) events_.editRequested(id);
      break;
    case kIdDelete:
      if (onRow) events_.deleteRequested(id);
      break;
  }
  if (window_ && IsWindowVisible(window_)) search_.resumeKeys(window_, kSearchKeyMessage);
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
  pointer_.endDrag();
  std::vector<long long> ids;
  ids.reserve(rows_.rows.size());
  for (const PhraseRow& row : rows_.rows) ids.push_back(row.id);
  events_.orderChanged(ids);
}

int PhraseList::groupOfShown(int shownRow) const {
  return rows_.rows[static_cast<size_t>(shown_[static_cast<size_t>(shownRow)])].group;
}

// The rows shown of the row's group, first and last; −1, −1 when every row shown is of that group.
std::pair<int, int> PhraseList::dropRange(int row) const {
  const int count = static_cast<int>(shown_.size());
  if (row < 0 || row >= count) return {-1, -1};
  const int group = groupOfShown(row);
  int first = -1, last = -1;
  bool others = false;
  for (int i = 0; i < count; ++i) {
    if (groupOfShown(i) != group) {
      others = true;
      continue;
    }
    if (first < 0) first = i;
    last = i;
  }
  return others ? std::pair{first, last} : std::pair{-1, -1};
}

void PhraseList::moveRow(int source, int target) {
  // Rows are those shown: under a group's tab, its rows only.
  const int count = static_cast<int>(shown_.size());
  if (source < 0 || source >= count || source == target) return;
  if (target < 0 || target >= count) target = count - 1;
  // The store keeps each phrase in its group: a target among another group's rows gives way to the nearest
  // row of the dragged row's group on the way back to it.
  const int group = groupOfShown(source);
  const int back = target > source ? -1 : 1;
  while (target != source && groupOfShown(target) != group) target += back;
  if (target == source) return;
  const int from = shown_[static_cast<size_t>(source)], to = shown_[static_cast<size_t>(target)];
  PhraseRow moved = std::move(rows_.rows[static_cast<size_t>(from)]);
  rows_.rows.erase(rows_.rows.begin() + from);
  rows_.rows.insert(rows_.rows.begin() + to, std::move(moved));
  search_.forgetIndex();  // it describes the rows by their old places
  setSelectedRow(-1);
  redraw();
}

// ---- Searching ----

bool PhraseList::startSearching() {
  if (!window_ || reorderMode_ || !IsWindowVisible(window_)) return false;
  const bool wasSearching = search_.searching();
  if (!search_.start(window_, kSearchKeyMessage)) return false;
  if (!wasSearching) applyQuery();
  return true;
}

void PhraseList::stopSearching() {
  if (search_.stop()) applyQuery();
}

void PhraseList::onSearchKey(UINT vk, bool release) {
  using Action = ListSearch::Action;
  const ListSearch::KeyResult key = search_.key(vk, release);
  switch (key.action) {
    case Action::none:
      break;
    case Action::queryChanged:
      applyQuery();
      break;
    case Action::highlightUp:
    case Action::highlightDown:
      moveHighlight(key.action == Action::highlightUp ? -1 : 1);
      break;
    case Action::chooseHighlighted: {
      const int row = selectedRow();
      chooseShown(row >= 0 ? row : 0);
      break;
    }
    case Action::chooseNumbered:
      chooseShown(key.number);
      break;
    case Action::clearOrHide:
      if (search_.query().empty()) {
        events_.hideRequested();
      } else {
        search_.clearQuery();
        applyQuery();
      }
      break;
  }
}

// Shows the rows matching the query (the chosen tab's rows for an empty one), the best highlighted, and fits
// the list to them.
void PhraseList::applyQuery() {
  const bool filtering = search_.filtering();
  if (filtering) {
    shown_ = search_.matches(rows_.rows);
  } else {
    shown_.clear();
    for (size_t i = 0; i < rows_.rows.size(); ++i)
      if (tabs_.shows(rows_.rows[i].group)) shown_.push_back(static_cast<int>(i));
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
  InvalidateRect(window_, &layout_.strip, FALSE);
  redraw();
  if (!growing) placeAgain();
}

void PhraseList::placeAgain() {
  if (placed_ && IsWindowVisible(window_)) placeBeside(bar_, monitor_);
}

void PhraseList::chooseShown(int shownRow) {
  if (shownRow < 0 || shownRow >= static_cast<int>(shown_.size())) return;
  events_.rowChosen(rows_.rows[static_cast<size_t>(shown_[static_cast<size_t>(shownRow)])].id);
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

void PhraseList::chooseTab(int tab) {
  if (!tabs_.choose(tab)) return;
  pointer_.endDrag();
  applyQuery();
  InvalidateRect(window_, &layout_.tabs, FALSE);
}
