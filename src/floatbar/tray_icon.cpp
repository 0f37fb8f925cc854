/*
 * Keeps a notification-area icon tied to a hidden window of its own. create() makes the window,
 * learns the TaskbarCreated message and adds the icon. The shell reports clicks on the icon as
 * kIconMessage, which opens the menu, and the menu's choice comes back as WM_COMMAND and goes to
 * Events. On TaskbarCreated the icon is added again, and the destructor removes it only when the
 * last add succeeded.
 */
#include "floatbar/tray_icon.h"

#include <shellapi.h>

#include <cwchar>
#include <iterator>

#include "core/diagnostics.h"
#include "core/handles.h"
#include "core/ui.h"

namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;

// The shell knows an icon by its window and id, so add and delete both start from these fields.
NOTIFYICONDATAW iconData(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kIconId;
  return data;
}

}  // namespace

std::unique_ptr<TrayIcon> TrayIcon::create(Events& events) {
  const wchar_t* cls = ui::registerClass(L"TavolinTrayIcon", procedure);
  std::unique_ptr<TrayIcon> tray(new TrayIcon(events));
  CreateWindowExW(WS_EX_TOOLWINDOW, cls, L"塔沃", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), tray.get());
  if (!tray->window()) return nullptr;
  tray->taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  tray->addIcon();
  return tray;
}

TrayIcon::~TrayIcon() {
  if (window_ && iconShown_) {
    NOTIFYICONDATAW data = iconData(window_);
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  destroyWindow();
}

void TrayIcon::addIcon() {
  NOTIFYICONDATAW data = iconData(window_);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kIconMessage;
  data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);  // a shared icon: not ours to destroy
  wcsncpy(data.szTip, L"塔沃快捷回复", std::size(data.szTip) - 1);
  // On refusal iconShown_ stays false and the destructor skips NIM_DELETE.
  iconShown_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  if (!iconShown_) {
    const DWORD error = GetLastError();
    diagnostics::report(L"tray icon", L"Shell_NotifyIcon refused the icon", error);
  }
}

// The menu belongs to the icon's window while it is open: made foreground first, so a click elsewhere closes it.
void TrayIcon::showMenu() {
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  AppendMenuW(menu.get(), MF_STRING, kToggleBar, barShown_ ? L"隐藏悬浮条" : L"显示悬浮条");
  AppendMenuW(menu.get(), MF_STRING, kSettings, L"设置");
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), MF_STRING, kExit, L"退出");
  POINT at{};
  GetCursorPos(&at);
  SetForegroundWindow(window_);
  // Without TPM_RETURNCMD the chosen item arrives later as WM_COMMAND, handled below.
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT TrayIcon::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kIconMessage:
      if (LOWORD(lParam) == WM_RBUTTONUP || LOWORD(lParam) == WM_LBUTTONUP || LOWORD(lParam) == WM_CONTEXTMENU) showMenu();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kToggleBar:
          events_.barToggleRequested();
          return 0;
        case kSettings:
          events_.trayMenuSettings();
          return 0;
        case kExit:
          events_.trayMenuExit();
          return 0;
      }
      break;
    default:
      // The zero check matters: a failed registration leaves 0, which equals WM_NULL, and showMenu
      // posts WM_NULL, which would otherwise add the icon again.
      if (taskbarCreated_ && message == taskbarCreated_) {
        addIcon();
        return 0;
      }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
