/*
 * Implements what every settings page shares. create makes the page window and then lets the
 * subclass build its controls through the add helpers, keeping the layout it returns; layOut later
 * sizes the window and places that layout at the frame's DPI. Bindings tie check boxes and
 * drop-down lists to preference rows: showPreferences writes rows into them, and onBoundCommand
 * sends the user's changes to the host before a subclass's onCommand sees anything. Message boxes
 * and group prompts go through process-wide function slots that can be swapped for other
 * functions.
 */
#include "settings/pages/page.h"

#include <commctrl.h>

#include "core/ui.h"
#include "settings/settings_ids.h"

namespace {

int showMessageBox(HWND owner, const std::wstring& message, const std::wstring& title, UINT type) {
  return MessageBoxW(owner, message.c_str(), title.c_str(), type);
}

SettingsMessageBox gShowMessage = showMessageBox;

constexpr GroupPrompts kGroupDialogs{group_prompts::askName, group_prompts::askWherePhrasesGo};
GroupPrompts gGroupPrompts = kGroupDialogs;

bool isTicked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

SettingsMessageBox setSettingsMessageBox(SettingsMessageBox show) {
  SettingsMessageBox previous = gShowMessage;
  // A null function puts MessageBoxW back; the previous one is returned so a caller can restore
  // it.
  gShowMessage = show ? show : showMessageBox;
  return previous;
}

int showSettingsMessage(HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
  return gShowMessage(owner, text, title, type);
}

GroupPrompts setGroupPrompts(GroupPrompts prompts) {
  const GroupPrompts previous = gGroupPrompts;
  // Each member is replaced on its own; a null one falls back to the dialog of kGroupDialogs.
  gGroupPrompts = {prompts.askName ? prompts.askName : kGroupDialogs.askName,
                   prompts.askWherePhrasesGo ? prompts.askWherePhrasesGo : kGroupDialogs.askWherePhrasesGo};
  return previous;
}

const GroupPrompts& groupPrompts() { return gGroupPrompts; }

SettingsPage::~SettingsPage() { destroyWindow(); }

bool SettingsPage::create(HWND frame, UINT dpi) {
  const wchar_t* cls = ui::registerClass(L"TavolinSettingsPage", procedure,
                                         reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  // Set before the controls are made, because addControl picks their font for dpi_.
  dpi_ = dpi;
  // The frame dispatches dialog keys into the page's controls (WS_EX_CONTROLPARENT).
  CreateWindowExW(WS_EX_CONTROLPARENT, cls, title(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, frame, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (!window_) return false;
  // Only once the page window exists, since every control is created as its child.
  layout_ = createControls();
  return true;
}

LRESULT SettingsPage::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lParam);
      // A bound control's message is handled here and never reaches onCommand; the notification
      // code is HIWORD of wParam and the control id is LOWORD.
      if (!onBoundCommand(control, HIWORD(wParam))) onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    }
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CTLCOLORSTATIC: {
      // The labels, check boxes and group boxes show the page's own background.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // A system colour brush is owned by the system, so nothing here deletes it.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

SIZE SettingsPage::designedSize() const {
  const SIZE content = layout::measure(layout_);
  return {content.cx + 2 * layout::kMargin, content.cy + 2 * layout::kMargin};
}

void SettingsPage::layOut(const RECT& area, SIZE designed, UINT dpi) {
  // Compared before dpi_ is overwritten; onDpiChanged runs after apply so a page's own font choice
  // comes after the controls' general font.
  const bool dpiChanged = dpi != dpi_;
  dpi_ = dpi;
  SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Margins inside the designed size: a designed 520 by 400 gives {10, 10, 510, 390}.
  const RECT inside{layout::kMargin, layout::kMargin, designed.cx - layout::kMargin, designed.cy - layout::kMargin};
  layout::apply(layout::place(layout_, inside), dpi);
  if (dpiChanged) onDpiChanged();
}

void SettingsPage::showPreferences(const Preferences& now) {
  for (const Binding& b : bindings_) {
    const int value = preferenceValue(now, b.row);
    if (!b.dropDown) {
      // Ticked only when the row equals `ticked`; any other value, not only `unticked`, shows
      // unticked.
      SendMessageW(b.control, BM_SETCHECK, value == b.ticked ? BST_CHECKED : BST_UNCHECKED, 0);
      continue;
    }
    int shown = -1;
    const int count = static_cast<int>(SendMessageW(b.control, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && shown < 0; ++i)
      if (SendMessageW(b.control, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) shown = i;
    // When no entry carries the value, -1 clears the selection.
    SendMessageW(b.control, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
  }
}

HWND SettingsPage::firstFocus() const {
  const std::vector<HWND> stops = tabStops();
  return stops.empty() ? window_ : stops.front();
}

std::vector<HWND> SettingsPage::tabStops() const {
  std::vector<HWND> stops;
  if (!window_) return stops;
  // Children are walked in window order, which here is their creation order; disabled controls and
  // those without WS_TABSTOP, such as labels and group boxes, are skipped.
  for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(c)) stops.push_back(c);
  }
  return stops;
}

bool SettingsPage::onBoundCommand(HWND control, int code) {
  for (const Binding& b : bindings_) {
    if (b.control != control) continue;
    if (b.dropDown && code == CBN_SELCHANGE) {
      const LRESULT at = SendMessageW(control, CB_GETCURSEL, 0, 0);
      // The row gets the entry's item data, not its position.
      if (at != CB_ERR) host_.preferenceChosen(b.row, static_cast<int>(SendMessageW(control, CB_GETITEMDATA, at, 0)));
    } else if (!b.dropDown && code == BN_CLICKED) {
      host_.preferenceChosen(b.row, isTicked(control) ? b.ticked : b.unticked);
    }
    // Any message from a bound control counts as handled, even one with another code.
    return true;
  }
  return false;
}

// Controls are created at no size; `layOut` gives them their places.
HWND SettingsPage::addControl(const wchar_t* cls, const wchar_t* caption, DWORD style, int id, DWORD exStyle) {
  HWND control = CreateWindowExW(exStyle, cls, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  ui::setFont(control, ui::defaultFont(dpi_));
  return control;
}

HWND SettingsPage::addButton(int id, const wchar_t* caption) {
  return addControl(WC_BUTTONW, caption, WS_TABSTOP | BS_PUSHBUTTON, id);
}

HWND SettingsPage::addCheckBox(int id, const wchar_t* caption) {
  return addControl(WC_BUTTONW, caption, WS_TABSTOP | BS_AUTOCHECKBOX, id);
}

HWND SettingsPage::addLabel(int id, const wchar_t* caption) {
  return addControl(WC_STATICW, caption, SS_LEFT | SS_CENTERIMAGE, id);
}

HWND SettingsPage::addGroupBox(int id, const wchar_t* caption) {
  return addControl(WC_BUTTONW, caption, BS_GROUPBOX, id);
}

HWND SettingsPage::addDropDown(int id) {
  return addControl(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id);
}

void SettingsPage::bindCheckBox(HWND box, PreferenceId row, int ticked, int unticked) {
  bindings_.push_back({box, row, false, ticked, unticked});
}

void SettingsPage::bindDropDown(HWND list, PreferenceId row) { bindings_.push_back({list, row, true, 0, 0}); }

int SettingsPage::showMessage(const std::wstring& message, const std::wstring& title, UINT type) {
  return showSettingsMessage(owner(), message, title, type);
}
