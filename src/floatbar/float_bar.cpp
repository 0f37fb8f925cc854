#include "floatbar/float_bar.h"

#include "core/app_state.h"
#include "core/flat_button.h"
#include "core/handles.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/ui.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/reorder.h"
#include "pictures/picture_panel.h"
#include "settings/settings_window.h"

namespace {

constexpr COLORREF kInk = RGB(60, 89, 95);
constexpr COLORREF kPaper = RGB(255, 255, 255);

HWND gBar = nullptr;
POINT gSavedPlace{};  // the bar's place as last written or as start-up put it
UniqueFont gListButtonFont;

struct Drag {
  bool active = false;
  POINT grab{};  // pointer position inside the bar when the drag began
} gDrag;

// The framed background: corner pieces, dashed edges and the boxes around the two buttons.
void paintBackground(HDC dc) {
  RECT all{0, 0, kBarWidth, kBarHeight};
  HBRUSH white = CreateSolidBrush(kPaper);
  FillRect(dc, &all, white);
  DeleteObject(white);
  HBRUSH ink = CreateSolidBrush(kInk);
  auto fill = [&](int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, ink);
  };
  const int l = 1, t = 1, r = kBarWidth - 1, b = kBarHeight - 1;  // the frame is inset by one pixel
  const int arm = 12;
  fill(l, t, arm, 2), fill(l, t, 2, arm);
  fill(r - arm, t, arm, 2), fill(r - 2, t, 2, arm);
  fill(l, b - 2, arm, 2), fill(l, b - arm, 2, arm);
  fill(r - arm, b - 2, arm, 2), fill(r - 2, b - arm, 2, arm);
  for (int x = l + arm + 2; x + 3 <= r - arm - 2; x += 5) fill(x, t, 3, 1), fill(x, b - 1, 3, 1);
  static constexpr int kSideDashes[][2] = {{15, 2}, {19, 1}};  // sparse, irregular dashes on the sides
  for (const auto& d : kSideDashes) fill(l, d[0], 1, d[1]), fill(r - 1, d[0], 1, d[1]);
  auto box = [&](int x, int y, int w, int h) {
    RECT rc{x, y, x + w, y + h};
    FrameRect(dc, &rc, ink);
  };
  box(11, 5, 80, 26);
  box(103, 5, 26, 26);
  DeleteObject(ink);
}

void onPaint(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  paintBackground(dc);
  EndPaint(bar, &ps);
}

void onCreate(HWND bar) {
  gBar = bar;
  ui::windowLoaded();
  gListButtonFont.reset(ui::createFont(14));
  createFlatButton(bar, kIdListButton, L"快捷文字", 12, 6, 78, 24, {kInk, kPaper, gListButtonFont.get()});
  createFlatButton(bar, kIdPictureButton, L"图", 104, 6, 24, 24, {kInk, kPaper, ui::defaultFont()});
  if (startUp(bar)) {
    RECT r;
    GetWindowRect(bar, &r);
    gSavedPlace = {r.left, r.top};
  }
}

// Writes the place only when it changed, so start-up's own placing and showing write nothing.
void onMoved(HWND bar) {
  RECT r;
  GetWindowRect(bar, &r);
  if (r.left == gSavedPlace.x && r.top == gSavedPlace.y) return;
  gSavedPlace = {r.left, r.top};
  saveBarPosition();
}

void beginDrag(HWND bar, int x, int y) {
  gDrag = {true, {x, y}};
  SetCapture(bar);
}

void continueDrag(HWND bar) {
  if (!gDrag.active) return;
  POINT p;
  GetCursorPos(&p);
  SetWindowPos(bar, nullptr, p.x - gDrag.grab.x, p.y - gDrag.grab.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void endDrag() {
  if (!gDrag.active) return;
  gDrag.active = false;
  ReleaseCapture();
}

LRESULT CALLBACK floatBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    switch (message) {
      case WM_CREATE:
        onCreate(bar);
        return 0;
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_PAINT:
        onPaint(bar);
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_COMMAND:
        if (LOWORD(wParam) == kIdListButton) toggleList();
        if (LOWORD(wParam) == kIdPictureButton) togglePicturePanel();
        return 0;
      case WM_CONTEXTMENU:  // a button's right-button release
        openSettings();
        return 0;
      case WM_LBUTTONDOWN:
        beginDrag(bar, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
      case WM_MOUSEMOVE:
        continueDrag(bar);
        return 0;
      case WM_LBUTTONUP:
        endDrag();
        return 0;
      case WM_CAPTURECHANGED:
        gDrag.active = false;
        return 0;
      case WM_RBUTTONUP:
        openSettings();
        return 0;
      case WM_HOTKEY:
        onHotkey(static_cast<int>(wParam));
        return 0;
      case WM_MOVE:
        onMoved(bar);
        return 0;
      case WM_DESTROY:
        gBar = nullptr;
        return 0;
      case WM_NCDESTROY:
        ui::windowUnloaded();
        break;
    }
  } catch (...) {
  }
  return DefWindowProcW(bar, message, wParam, lParam);
}

}  // namespace

HWND createFloatBar() {
  const wchar_t* cls = ui::registerClass(L"TavolinFloatBar", floatBarProc, nullptr, IDC_SIZEALL);
  // Created hidden at the design place; start-up moves it, then it is shown without activation.
  HWND bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, L"Tavolin", WS_POPUP, 50, 50, kBarWidth, kBarHeight,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (bar && IsWindow(bar)) {
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    return bar;
  }
  return nullptr;
}

HWND floatBarWindow() { return gBar; }

void setShownQuietly(HWND window, bool shown) {
  if (!window) return;
  if (shown)
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    ShowWindow(window, SW_HIDE);
}

void toggleList() {
  if (settingsWindow()) return;
  setShownQuietly(picturePanelWindow(), false);
  if (HWND list = phraseListWindow()) {
    setShownQuietly(list, !IsWindowVisible(list));
    if (appState.reorderMode == 1) toggleReorderMode();
    return;
  }
  loadPhraseList();
}

void togglePicturePanel() {
  if (settingsWindow()) return;
  setShownQuietly(phraseListWindow(), false);
  if (HWND panel = picturePanelWindow()) {
    setShownQuietly(panel, !IsWindowVisible(panel));
    return;
  }
  loadPicturePanel();
}

void openSettings() {
  if (settingsWindow()) return;
  setShownQuietly(phraseListWindow(), false);
  setShownQuietly(picturePanelWindow(), false);
  loadSettingsModal();
}

void onHotkey(int id) {
  if (id == appState.hotkeyId) toggleList();
}

void saveBarPosition() {
  RECT r;
  GetWindowRect(gBar, &r);
  SettingsFile::write(appState.settingsPath, L"窗口位置", L"X坐标", text::decimal(r.top));
  SettingsFile::write(appState.settingsPath, L"窗口位置", L"Y坐标", text::decimal(r.left));
  if (phraseListWindow()) placePhraseList();
  if (picturePanelWindow()) placePicturePanel();
}
