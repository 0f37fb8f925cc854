#include "floatbar/float_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/pointer_input.h"
#include "support/wait.h"

namespace {

struct RecordedBarEvents : FloatBar::Events {
  std::vector<POINT> moving;  // places while dragged
  std::vector<POINT> moves;   // places come to rest at
  void listButtonClicked() override {}
  void pictureButtonClicked() override {}
  void settingsRequested() override {}
  void hotkeyPressed(int) override {}
  void barMoving(POINT topLeft) override { moving.push_back(topLeft); }
  void barMoved(POINT topLeft) override { moves.push_back(topLeft); }
  void reminderDue() override {}
};

bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// A point on the bar's own surface, between its two buttons.
POINT barSurface(const FloatBar& bar) {
  const RECT r = bar.rect();
  return {r.left + 97, r.top + 18};
}

RECT placeIn(HWND control, HWND parent) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int fontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

// The colour at a client point of the shown and painted bar, its buttons included.
COLORREF pixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

struct DpiCase {
  UINT dpi;
  SIZE bar;
  RECT listButton, pictureButton;
  int listFont, pictureFont;
};

// The sizes at 96 DPI are the design's; the monitor's DPI scales them all, the fonts too.
TEST(FloatBarDpi, TheBarItsButtonsAndFontsFollowTheMonitorsDpi) {
  RecordedBarEvents events;
  std::unique_ptr<FloatBar> bar = FloatBar::create(events, {300, 200});
  ASSERT_NE(bar, nullptr);
  HWND window = bar->window();
  HWND list = GetDlgItem(window, FloatBar::kIdListButton), picture = GetDlgItem(window, FloatBar::kIdPictureButton);
  const DpiCase cases[] = {
      {144, {210, 54}, {18, 9, 135, 45}, {156, 9, 192, 45}, 21, -18},
      {192, {280, 72}, {24, 12, 180, 60}, {208, 12, 256, 60}, 28, -24},
      {96, {140, 36}, {12, 6, 90, 30}, {104, 6, 128, 30}, 14, -12},
  };
  for (const DpiCase& c : cases) {
    RECT suggested{300, 200, 300 + c.bar.cx, 200 + c.bar.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
    const RECT r = bar->rect();
    EXPECT_EQ(r.right - r.left, c.bar.cx) << c.dpi;
    EXPECT_EQ(r.bottom - r.top, c.bar.cy) << c.dpi;
    const RECT listPlace = placeIn(list, window), picturePlace = placeIn(picture, window);
    EXPECT_TRUE(EqualRect(&listPlace, &c.listButton)) << c.dpi;
    EXPECT_TRUE(EqualRect(&picturePlace, &c.pictureButton)) << c.dpi;
    EXPECT_EQ(fontHeight(list), c.listFont) << c.dpi;
    EXPECT_EQ(fontHeight(picture), c.pictureFont) << c.dpi;
  }
}

TEST(FloatBarDpi, TheFrameIsDrawnAtTheScaledSize) {
  RecordedBarEvents events;
  std::unique_ptr<FloatBar> bar = FloatBar::create(events, {300, 200});
  ASSERT_NE(bar, nullptr);
  HWND window = bar->window();
  ShowWindow(window, SW_SHOWNOACTIVATE);
  RECT suggested{300, 200, 510, 254};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  UpdateWindow(window);
  const COLORREF ink = RGB(60, 89, 95), paper = RGB(255, 255, 255);
  // The lower right corner piece: 12 x 2 at 96 DPI from (127, 33), 18 x 3 from (191, 50) at 144.
  EXPECT_EQ(pixelAt(window, 207, 52), ink);
  EXPECT_EQ(pixelAt(window, 191, 50), ink);
  EXPECT_EQ(pixelAt(window, 190, 49), paper);
  // The picture button's box: its right frame at 96 DPI is x = 128; at 144 it is 2 pixels wide from 192.
  EXPECT_EQ(pixelAt(window, 191, 30), paper);  // the button
  EXPECT_EQ(pixelAt(window, 192, 30), ink);
  EXPECT_EQ(pixelAt(window, 193, 30), ink);
  EXPECT_EQ(pixelAt(window, 194, 30), paper);
}

// A drag reports its moves as they happen and its place once, where the button is released; a click
// without a move reports nothing, and a move that is no drag (the system's, a DPI change) is at rest at once.
TEST(FloatBarDrag, ReportsTheRestingPlaceOnceWhenTheDragEnds) {
  movePointerTo(kPointerAway);
  RecordedBarEvents events;
  std::unique_ptr<FloatBar> bar = FloatBar::create(events, {300, 200});
  ASSERT_NE(bar, nullptr);
  ShowWindow(bar->window(), SW_SHOWNOACTIVATE);
  UpdateWindow(bar->window());
  events.moves.clear();

  const POINT start = barSurface(*bar);
  movePointerTo(start);
  pressLeft();
  for (int step = 1; step <= 8; ++step) {
    const LONG before = bar->rect().left;
    movePointerTo({start.x + step * 15, start.y + step * 10});
    pumpUntil([&] { return bar->rect().left != before; }, 3000);
  }
  EXPECT_EQ(events.moves.size(), 0u) << "reported at rest during the drag";
  releaseLeft();
  ASSERT_TRUE(pumpUntil([&] { return !events.moves.empty(); }, 3000)) << "the end of the drag was not reported";
  pumpUntil([] { return false; }, 300);  // any late report would come now
  EXPECT_GE(events.moving.size(), 2u);
  ASSERT_EQ(events.moves.size(), 1u);
  const RECT rest = bar->rect();
  EXPECT_TRUE(events.moves[0] == (POINT{rest.left, rest.top})) << events.moves[0].x << "," << events.moves[0].y;
  EXPECT_GT(rest.left, 300 + 100) << "the bar did not follow the pointer";
  EXPECT_TRUE(events.moving.back() == events.moves[0]);

  events.moving.clear(), events.moves.clear();
  movePointerTo(barSurface(*bar));
  clickLeft();
  pumpUntil([] { return false; }, 300);
  EXPECT_TRUE(events.moves.empty()) << "a click without a move was reported as a move";

  SetWindowPos(bar->window(), nullptr, 350, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(events.moves.size(), 1u);
  EXPECT_TRUE(events.moves[0] == (POINT{350, 250}));
  EXPECT_TRUE(events.moving.empty());
  movePointerTo(kPointerAway);
}

}  // namespace
