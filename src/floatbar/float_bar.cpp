#include "floatbar/float_bar.h"

#include <utility>

#include "core/dpi.h"
#include "core/flat_button.h"
#include "core/ui.h"

namespace {

constexpr COLORREF kInk = RGB(60, 89, 95);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr UINT_PTR kReminderTimer = 1;

// The buttons' places at 96 DPI: each sits inside its box, one pixel in.
constexpr RECT kListButton{12, 6, 90, 30};
constexpr RECT kPictureButton{104, 6, 128, 30};

// The framed background: corner pieces, dashed edges and the boxes around the two buttons. It is designed
// at 96 DPI; every piece is scaled edge by edge, so pieces that touch there touch at any DPI.
void paintBackground(HDC dc, UINT dpi) {
  const RECT all = dpi::scale(RECT{0, 0, FloatBar::kWidth, FloatBar::kHeight}, dpi);
  UniqueBrush white(CreateSolidBrush(kPaper));
  FillRect(dc, &all, white.get());
  UniqueBrush ink(CreateSolidBrush(kInk));
  auto fill = [&](int x, int y, int w, int h) {
    const RECT r = dpi::scale(RECT{x, y, x + w, y + h}, dpi);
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
  // Frames one pixel wide at 96 DPI, as wide as the scaled pixel elsewhere.
  const int line = dpi::scale(1, dpi);
  auto box = [&](int x, int y, int w, int h) {
    const RECT rc = dpi::scale(RECT{x, y, x + w, y + h}, dpi);
    const RECT edges[] = {{rc.left, rc.top, rc.right, rc.top + line}, {rc.left, rc.bottom - line, rc.right, rc.bottom},
                          {rc.left, rc.top, rc.left + line, rc.bottom}, {rc.right - line, rc.top, rc.right, rc.bottom}};
    for (const RECT& e : edges) FillRect(dc, &e, ink.get());
  };
  box(11, 5, 80, 26);
  box(103, 5, 26, 26);
}

}  // namespace

std::unique_ptr<FloatBar> FloatBar::create(Events& events, POINT place) {
  const wchar_t* cls = ui::registerClass(L"TavolinFloatBar", procedure, nullptr, IDC_SIZEALL);
  std::unique_ptr<FloatBar> bar(new FloatBar(events));
  const SIZE size = dpi::scale(SIZE{kWidth, kHeight}, dpi::ofPoint(place));
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"Tavolin", WS_POPUP, place.x, place.y, size.cx,
                  size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), bar.get());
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
      endDrag();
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
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void FloatBar::onCreate() {
  createFlatButton(window_, kIdListButton, L"快捷文字", 0, 0, 0, 0, {kInk, kPaper, nullptr});
  createFlatButton(window_, kIdPictureButton, L"图", 0, 0, 0, 0, {kInk, kPaper, nullptr});
  dpi_ = dpi::ofWindow(window_);
  layOutButtons();
}

// The buttons' places and fonts at the bar's DPI.
void FloatBar::layOutButtons() {
  UniqueFont listFont(ui::createFont(dpi::scale(14, dpi_)));
  const std::pair<int, RECT> buttons[] = {{kIdListButton, kListButton}, {kIdPictureButton, kPictureButton}};
  for (const auto& [id, designed] : buttons) {
    const RECT r = dpi::scale(designed, dpi_);
    HWND button = GetDlgItem(window_, id);
    SetWindowPos(button, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ui::setFont(button, id == kIdListButton ? listFont.get() : ui::defaultFont(dpi_));
  }
  listButtonFont_ = std::move(listFont);  // the former font goes only once the button no longer uses it
}

// Dragged onto a monitor of another DPI: the system's suggested rectangle keeps the bar under the pointer.
void FloatBar::onDpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0) return;
  grab_ = {MulDiv(grab_.x, static_cast<int>(dpi), static_cast<int>(dpi_)),
           MulDiv(grab_.y, static_cast<int>(dpi), static_cast<int>(dpi_))};
  dpi_ = dpi;
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  layOutButtons();
  InvalidateRect(window_, nullptr, TRUE);
}

void FloatBar::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  paintBackground(dc, dpi_);
  EndPaint(window_, &ps);
}

void FloatBar::onCommand(int id) {
  if (id == kIdListButton) events_.listButtonClicked();
  if (id == kIdPictureButton) events_.pictureButtonClicked();
}

// The bar is dragged by its own capture loop rather than the system's move loop, which would activate it.
void FloatBar::onLeftButtonDown(POINT at) {
  dragging_ = true;
  movedInDrag_ = false;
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
  endDrag();
  ReleaseCapture();
}

// A drag reports its place once, at its end (the button released or the capture taken away): the moves
// before it are only followed.
void FloatBar::endDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (!movedInDrag_) return;
  const RECT r = rect();
  events_.barMoved({r.left, r.top});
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
  if (dragging_) {
    movedInDrag_ = true;
    events_.barMoving({r.left, r.top});
  } else {
    events_.barMoved({r.left, r.top});
  }
}
