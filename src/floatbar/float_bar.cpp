#include "floatbar/float_bar.h"

#include "core/flat_button.h"
#include "core/ui.h"

namespace {

constexpr COLORREF kInk = RGB(60, 89, 95);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr UINT_PTR kReminderTimer = 1;

// The framed background: corner pieces, dashed edges and the boxes around the two buttons.
void paintBackground(HDC dc) {
  RECT all{0, 0, FloatBar::kWidth, FloatBar::kHeight};
  UniqueBrush white(CreateSolidBrush(kPaper));
  FillRect(dc, &all, white.get());
  UniqueBrush ink(CreateSolidBrush(kInk));
  auto fill = [&](int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, ink.get());
  };
  const int l = 1, t = 1, r = FloatBar::kWidth - 1, b = FloatBar::kHeight - 1;  // the frame is inset by one pixel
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
    FrameRect(dc, &rc, ink.get());
  };
  box(11, 5, 80, 26);
  box(103, 5, 26, 26);
}

}  // namespace

std::unique_ptr<FloatBar> FloatBar::create(Events& events, POINT place) {
  const wchar_t* cls = ui::registerClass(L"TavolinFloatBar", procedure, nullptr, IDC_SIZEALL);
  std::unique_ptr<FloatBar> bar(new FloatBar(events));
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"Tavolin", WS_POPUP, place.x, place.y, kWidth,
                  kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), bar.get());
  if (!bar->window()) return nullptr;
  return bar;
}

FloatBar::~FloatBar() { destroyWindow(); }

RECT FloatBar::rect() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r;
}

LRESULT FloatBar::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      onCommand(LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:  // a button's right-button release
    case WM_RBUTTONUP:
      events_.settingsRequested();
      return 0;
    case WM_LBUTTONDOWN:
      onLeftButtonDown(pointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      onMouseMove();
      return 0;
    case WM_LBUTTONUP:
      onLeftButtonUp();
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      return 0;
    case WM_HOTKEY:
      events_.hotkeyPressed(static_cast<int>(wParam));
      return 0;
    case WM_MOVE:
      onMove();
      return 0;
    case WM_TIMER:
      onTimer(wParam);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void FloatBar::onCreate() {
  listButtonFont_.reset(ui::createFont(14));
  createFlatButton(window_, kIdListButton, L"快捷文字", 12, 6, 78, 24, {kInk, kPaper, listButtonFont_.get()});
  createFlatButton(window_, kIdPictureButton, L"图", 104, 6, 24, 24, {kInk, kPaper, ui::defaultFont()});
}

void FloatBar::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  paintBackground(dc);
  EndPaint(window_, &ps);
}

void FloatBar::onCommand(int id) {
  if (id == kIdListButton) events_.listButtonClicked();
  if (id == kIdPictureButton) events_.pictureButtonClicked();
}

// The bar is dragged by its own capture loop rather than the system's move loop, which would activate it.
void FloatBar::onLeftButtonDown(POINT at) {
  dragging_ = true;
  grab_ = at;
  SetCapture(window_);
}

void FloatBar::onMouseMove() {
  if (!dragging_) return;
  POINT p;
  GetCursorPos(&p);
  SetWindowPos(window_, nullptr, p.x - grab_.x, p.y - grab_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FloatBar::onLeftButtonUp() {
  if (!dragging_) return;
  dragging_ = false;
  ReleaseCapture();
}

void FloatBar::remindAfter(UINT delayMs) {
  if (!SetTimer(window_, kReminderTimer, delayMs, nullptr)) events_.reminderDue();  // no timer: now is all there is
}

void FloatBar::onTimer(UINT_PTR id) {
  if (id != kReminderTimer) return;
  KillTimer(window_, kReminderTimer);
  events_.reminderDue();
}

void FloatBar::onMove() {
  const RECT r = rect();
  events_.barMoved({r.left, r.top});
}
