/*
 * Shows a one-line message in a topmost popup that never activates, placed beside the bar. show()
 * rebuilds the font when the monitor's DPI changes, measures the text, sizes the window with
 * scaled padding, places it with noticePlace and starts the hide timer. The message is kept as the
 * window text, which onPaint reads back. The timer or a left click hides the window, and the same
 * window serves every later show().
 */
#include "floatbar/notice_window.h"

#include <algorithm>

#include "core/dpi.h"
#include "core/ui.h"

namespace {

constexpr COLORREF kInk = RGB(255, 255, 255);
constexpr COLORREF kPaper = RGB(60, 89, 95);  // the bar's ink, so the notice reads as the bar's
constexpr UINT_PTR kHideTimer = 1;
constexpr int kPadX = 10, kPadY = 6, kGap = 4;  // at 96 DPI

}  // namespace

POINT noticePlace(const RECT& bar, SIZE notice, const RECT& area) {
  const LONG below = bar.bottom + kGap;
  // Below the bar unless the notice would pass the area's bottom: bar {500,100,640,136}, notice
  // 200 x 30 and area bottom 1040 give y = 140; with area bottom 160, 170 > 160, so y = 100 − 4 −
  // 30 = 66.
  const LONG y = below + notice.cy <= area.bottom ? below : bar.top - kGap - notice.cy;
  // The left edge follows the bar but is pulled back so the right edge fits; a notice wider than
  // the area starts at area.left.
  const LONG x = std::max(area.left, std::min<LONG>(bar.left, area.right - notice.cx));
  return {x, std::max(area.top, y)};
}

std::unique_ptr<NoticeWindow> NoticeWindow::create() {
  const wchar_t* cls = ui::registerClass(L"TavolinNotice", procedure);
  std::unique_ptr<NoticeWindow> notice(new NoticeWindow());
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                  GetModuleHandleW(nullptr), notice.get());
  if (!notice->window()) return nullptr;
  return notice;
}

NoticeWindow::~NoticeWindow() { destroyWindow(); }

void NoticeWindow::show(const std::wstring& text, const RECT& bar, const MonitorArea& monitor) {
  if (!window_) return;
  // The font is made at the first show and made again only when the monitor's DPI differs from the
  // last one.
  if (!font_ || dpi_ != monitor.dpi) {
    dpi_ = monitor.dpi;
    font_.reset(ui::createFont(-dpi::scale(13, dpi_)));
  }
  SetWindowTextW(window_, text.c_str());
  RECT measured{0, 0, 0, 0};
  {
    ScreenDc screen;
    SelectedObject font(screen.get(), font_.get());
    DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Text plus padding on each side: at 144 DPI a 120 x 24 text gets a 150 x 42 window.
  const SIZE size{measured.right + 2 * dpi::scale(kPadX, dpi_), measured.bottom + 2 * dpi::scale(kPadY, dpi_)};
  const POINT at = noticePlace(bar, size, monitor.rect);
  SetWindowPos(window_, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(window_, nullptr, TRUE);
  // Reusing the timer id restarts it, so a second show() keeps the notice up a full kShownMs from
  // then.
  SetTimer(window_, kHideTimer, kShownMs, nullptr);
}

LRESULT NoticeWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      onPaint();
      return 0;
    // onPaint fills the whole client area, so the default erase is skipped.
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
    case WM_LBUTTONUP:
      KillTimer(window, kHideTimer);
      ShowWindow(window, SW_HIDE);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void NoticeWindow::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  UniqueBrush paper(CreateSolidBrush(kPaper));
  FillRect(dc, &client, paper.get());
  const std::wstring text = ui::windowText(window_);
  SelectedObject font(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kInk);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EndPaint(window_, &ps);
}
