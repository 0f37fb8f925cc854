#include "settings/settings_window.h"

#include <commctrl.h>

#include <algorithm>

#include "core/dpi.h"
#include "core/ui.h"
#include "settings/pages/data_page.h"
#include "settings/pages/list_page.h"
#include "settings/pages/phrases_page.h"
#include "settings/pages/send_page.h"

using namespace settings_ids;

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;  // only a close box; WS_EX_APPWINDOW: in the taskbar
constexpr int kFrameMargin = 7;                              // around the tab control, at 96 DPI

// AdjustWindowRectExForDpi (user32, Windows 10 1607) is looked up at run time so that the program still starts
// where it is missing; there the system's metrics are those of its one DPI anyway.
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

AdjustForDpiFn adjustForDpi() {
  static const AdjustForDpiFn fn = reinterpret_cast<AdjustForDpiFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  return fn;
}

// The window's size for a client area of `client` at `dpi`.
SIZE windowSizeFor(SIZE client, UINT dpi) {
  RECT r{0, 0, client.cx, client.cy};
  if (AdjustForDpiFn fn = adjustForDpi(); !fn || !fn(&r, kStyle, FALSE, kExStyle, dpi)) AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// ---- Creation and the window's own messages ----

SettingsWindow::SettingsWindow(Events& events, Places places, const Preferences& preferences, UINT dpi)
    : events_(events), places_(std::move(places)), preferences_(preferences), dpi_(dpi) {}

std::unique_ptr<SettingsWindow> SettingsWindow::create(Events& events, Places places, const Preferences& preferences) {
  const wchar_t* cls = ui::registerClass(L"TavolinSettings", procedure,
                                         reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  const MonitorArea monitor = places.monitor ? *places.monitor : currentMonitors().front();
  const POINT centre{(monitor.rect.left + monitor.rect.right) / 2, (monitor.rect.top + monitor.rect.bottom) / 2};
  // Laid out at the monitor's DPI; its content then gives its size.
  std::unique_ptr<SettingsWindow> settings(new SettingsWindow(events, std::move(places), preferences, monitor.dpi));
  CreateWindowExW(kExStyle, cls, L"设置", kStyle, centre.x, centre.y, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                  settings.get());
  HWND window = settings->window();
  if (!window) return nullptr;
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, HWND_TOPMOST, centre.x - (outer.right - outer.left) / 2, centre.y - (outer.bottom - outer.top) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);  // the user asked for it, so typing goes to its edit box at once
  UpdateWindow(window);
  return settings;
}

SettingsWindow::~SettingsWindow() { destroyWindow(); }

LRESULT SettingsWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return onCreate() ? 0 : -1;
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.hwndFrom == tabs_ && header.code == TCN_SELCHANGE) onTabChanged();
      return 0;
    }
    case WM_ACTIVATE:
      onActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_NCDESTROY:
      onNcDestroy();
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool SettingsWindow::onCreate() {
  SettingsPage::Host& host = *this;
  auto phrases = std::make_unique<PhrasesPage>(host, places_.library, places_.pictureCheck);
  phrases_ = phrases.get();
  pages_[settings_pages::kPhrases] = std::move(phrases);
  pages_[settings_pages::kSend] = std::make_unique<SendPage>(host, places_.dataFolder);
  pages_[settings_pages::kList] = std::make_unique<ListPage>(host);
  pages_[settings_pages::kData] = std::make_unique<DataPage>(host, places_.dataFolder);
  for (const auto& page : pages_)
    if (!page->create(window_, dpi_)) return false;
  // Made after the pages, the tab control lies beneath them.
  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0, 0, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabs)), GetModuleHandleW(nullptr), nullptr);
  if (!tabs_) return false;
  ui::setFont(tabs_, ui::defaultFont(dpi_));
  for (int i = 0; i < settings_pages::kCount; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(pages_[static_cast<size_t>(i)]->title());
    SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  layOut(std::nullopt);
  phrases_->showInitialState();
  for (const auto& page : pages_) page->showPreferences(preferences_);
  const int first = preferences_.settingsPage >= 0 && preferences_.settingsPage < settings_pages::kCount
                        ? preferences_.settingsPage
                        : settings_pages::kPhrases;
  bringUp(first, true);
  return true;
}

// The tab control holds the largest page at the window's DPI, the window holds the tab control: the client
// area follows the content whatever the frame's metrics.
void SettingsWindow::layOut(std::optional<POINT> topLeft) {
  SIZE designed{0, 0};
  for (const auto& page : pages_) {
    const SIZE size = page->designedSize();
    designed = {std::max(designed.cx, size.cx), std::max(designed.cy, size.cy)};
  }
  const SIZE pagePixels = dpi::scale(designed, dpi_);
  const int margin = dpi::scale(kFrameMargin, dpi_);
  ui::setFont(tabs_, ui::defaultFont(dpi_));
  RECT tabs{0, 0, pagePixels.cx, pagePixels.cy};
  SendMessageW(tabs_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabs));
  OffsetRect(&tabs, margin - tabs.left, margin - tabs.top);
  SetWindowPos(tabs_, nullptr, tabs.left, tabs.top, tabs.right - tabs.left, tabs.bottom - tabs.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT area = tabs;
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  area.right = std::max(area.right, area.left + pagePixels.cx);
  area.bottom = std::max(area.bottom, area.top + pagePixels.cy);
  for (const auto& page : pages_) page->layOut(area, designed, dpi_);
  const SIZE outer = windowSizeFor({std::max(tabs.right, area.right) + margin, std::max(tabs.bottom, area.bottom) + margin}, dpi_);
  const POINT at = topLeft.value_or(POINT{0, 0});
  SetWindowPos(window_, nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | (topLeft ? 0 : SWP_NOMOVE));
}

// Closing reports what changed, then the window goes; the object stays until its owner lets it go.
void SettingsWindow::onClose() {
  events_.settingsClosed(phrasesChanged_, layoutChanged_);
  DestroyWindow(window_);
}

void SettingsWindow::onNcDestroy() {
  tabs_ = nullptr;
  lastFocus_ = nullptr;
}

// Like a dialog, the window gives the focus back to the control that had it when it was left.
void SettingsWindow::onActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) lastFocus_ = focus;
    return;
  }
  if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_))
    SetFocus(lastFocus_);
  else if (shown_ >= 0)
    SetFocus(pages_[static_cast<size_t>(shown_)]->firstFocus());
}

// Moved onto a monitor of another DPI: the suggested place, the size of the content laid out anew.
void SettingsWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0) return;
  dpi_ = dpi;
  layOut(POINT{suggested.left, suggested.top});
  InvalidateRect(window_, nullptr, TRUE);
}

// ---- Pages ----

HWND SettingsWindow::control(int id) const {
  if (!window_) return nullptr;
  if (id == kTabs) return tabs_;
  for (const auto& page : pages_)
    if (HWND c = page->control(id)) return c;
  return nullptr;
}

void SettingsWindow::showPage(int index) {
  if (window_) bringUp(index, true);
}

void SettingsWindow::onTabChanged() {
  bringUp(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)), false);
}

// The page shown and the others hidden; a page other than the one shown before is reported, so that the next
// opening shows it again.
void SettingsWindow::bringUp(int index, bool focusPage) {
  if (index < 0 || index >= settings_pages::kCount) return;
  SettingsPage& page = *pages_[static_cast<size_t>(index)];
  if (SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) != index) SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowWindow(page.window(), SW_SHOWNA);
  for (const auto& other : pages_)
    if (other.get() != &page) ShowWindow(other->window(), SW_HIDE);
  shown_ = index;
  HWND focus = GetFocus();
  if (focusPage || !focus || !IsWindowVisible(focus)) SetFocus(page.firstFocus());
  if (preferences_.settingsPage != index) {
    preferences_.settingsPage = index;
    events_.preferenceChanged(Preference::settingsPage, preferences_);
  }
}

// ---- Preferences ----

void SettingsWindow::preferenceChosen(PreferenceId which, int value) {
  setPreferenceValue(preferences_, which, value);
  if (which == Preference::listFontSize || which == Preference::listWidth) layoutChanged_ = true;
  for (const auto& page : pages_) page->showPreferences(preferences_);
  events_.preferenceChanged(which, preferences_);
}

void SettingsWindow::showPreferences(const Preferences& now) {
  const int page = shown_ >= 0 ? shown_ : preferences_.settingsPage;  // the page shown stays
  preferences_ = now;
  preferences_.settingsPage = page;
  if (!window_) return;
  for (const auto& p : pages_) p->showPreferences(preferences_);
}

// After a replaced data folder the phrase page shows the restored store.
void SettingsWindow::dataRestored() {
  places_.library.storeReplaced();
  phrases_->showStoreFromStart();
  phrasesChanged_ = true;
  events_.dataRestored();
}

void SettingsWindow::pointAt(long long phraseId) {
  if (!window_) return;
  bringUp(settings_pages::kPhrases, false);
  phrases_->pointAt(phraseId);
}

// ---- Keys ----

// Escape in the edit box does nothing: once it has seen dialog keys, a multi-line edit box closes its
// parent on Escape, and a half-written phrase would be lost with the window. Tab is stepped here for every
// control: the multi-line edit box takes all keys and asks its parent to move on with WM_NEXTDLGCTL, which
// only a dialog's own window procedure answers, and this window is no dialog.
bool SettingsWindow::isDialogMessage(MSG& msg) {
  if (!window_) return false;
  const bool mine = msg.hwnd == window_ || IsChild(window_, msg.hwnd);
  // A drop-down list keeps Alt+F4 to itself; the window closes as through its close box, wherever the focus.
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4 && (HIWORD(msg.lParam) & KF_ALTDOWN) && mine) {
    SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (msg.message == WM_KEYDOWN && mine) {
    if (msg.wParam == VK_ESCAPE && msg.hwnd == control(kEditor)) return true;
    if (msg.wParam == VK_TAB && GetKeyState(VK_MENU) >= 0) {
      const bool backwards = GetKeyState(VK_SHIFT) < 0;
      if (GetKeyState(VK_CONTROL) < 0)
        showPage((shown_ + (backwards ? settings_pages::kCount - 1 : 1)) % settings_pages::kCount);
      else
        stepFocus(backwards);
      return true;
    }
  }
  return IsDialogMessageW(window_, &msg);
}

// The tab order: the tab control, then the shown page's controls in the order they were made, which follows the
// page's layout. Like a dialog, an edit box reached this way has its text selected.
void SettingsWindow::stepFocus(bool backwards) {
  if (shown_ < 0) return;
  std::vector<HWND> order{tabs_};
  for (HWND c : pages_[static_cast<size_t>(shown_)]->tabStops()) order.push_back(c);
  HWND focus = GetFocus();
  const auto at = std::find_if(order.begin(), order.end(), [focus](HWND c) { return c == focus || IsChild(c, focus); });
  const size_t n = order.size();
  size_t next = backwards ? n - 1 : 0;
  if (at != order.end()) next = (static_cast<size_t>(at - order.begin()) + (backwards ? n - 1 : 1)) % n;
  HWND target = order[next];
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
  SetFocus(target);
}
