/*
 * Tests dpi::scale, which converts lengths and rectangles designed at 96 DPI to another DPI. Tests
 * monitorOf, which picks from a layout the monitor a rectangle overlaps most, or else the nearest.
 * Also checks that currentMonitors lists the primary display first.
 */
#include "core/monitors.h"

#include <gtest/gtest.h>

#include "core/dpi.h"

namespace {

TEST(DpiScale, RoundsToTheNearestPixelBothWays) {
  struct Case {
    int designed;
    UINT dpi;
    int expected;
  };
  // Each value is designed * dpi / 96, rounded half away from zero. For example 140 at 144 gives
  // 210, 3 gives 4.5 and rounds to 5, -13 gives -19.5 and rounds to -20, and 88 at 120 gives 110.
  const Case cases[] = {{140, 144, 210}, {36, 144, 54}, {178, 144, 267}, {460, 144, 690}, {1, 144, 2},
                        {3, 144, 5},     {-12, 144, -18}, {-13, 144, -20}, {140, 96, 140}, {88, 120, 110},
                        {14, 192, 28},   {0, 144, 0}};
  for (const Case& c : cases) EXPECT_EQ(dpi::scale(c.designed, c.dpi), c.expected) << c.designed << " at " << c.dpi;
}

TEST(DpiScale, RectanglesThatTouchKeepTouching) {
  // Each edge is scaled on its own, so the shared edge 89 becomes 133.5 and rounds to 134 in both
  // rectangles.
  const RECT left = dpi::scale(RECT{1, 1, 89, 89}, 144), right = dpi::scale(RECT{89, 1, 177, 89}, 144);
  EXPECT_EQ(left.right, right.left);
}

struct MonitorCase {
  const char* what;
  RECT rect;
  size_t expected;  // index in the layout
};

TEST(MonitorOf, TheMonitorOverlappedMostElseTheNearest) {
  // The primary sits at the origin. A 144 DPI monitor lies to its left and reaches 360 above it. A
  // 120 DPI monitor lies to its right and starts 200 lower, leaving a gap above it.
  const std::vector<MonitorArea> layout{{{0, 0, 1920, 1080}, 96},
                                        {{-2560, -360, 0, 1080}, 144},
                                        {{1920, 200, 3200, 1224}, 120}};
  // In the gap case, the rectangle lies 10 pixels right of the primary but 64 above the third, so
  // the primary is nearest. At half and half, each side overlaps 70 x 36, and the tie goes to the
  // earlier entry.
  const MonitorCase cases[] = {
      {"inside the primary", {100, 100, 240, 136}, 0},
      {"inside the monitor with negative origin", {-2000, -300, -1860, -264}, 1},
      {"across the primary's left edge, mostly left", {-100, 500, 40, 536}, 1},
      {"across the primary's left edge, mostly right", {-40, 500, 100, 536}, 0},
      {"half and half: the first of equals", {-70, 500, 70, 536}, 0},
      {"in the gap above the third: nearest is the primary", {1930, 100, 2070, 136}, 0},
      {"far right of everything: the third", {9000, 600, 9140, 636}, 2},
      {"far above everything: the second reaches highest", {-1000, -5000, -860, -4964}, 1},
  };
  for (const MonitorCase& c : cases) {
    const MonitorArea& m = monitorOf(c.rect, layout);
    // The result is compared by address, so monitorOf must return a reference into the given
    // layout.
    EXPECT_EQ(&m - layout.data(), static_cast<std::ptrdiff_t>(c.expected)) << c.what;
  }
}

TEST(MonitorOf, OneMonitorIsAlwaysTheAnswer) {
  const std::vector<MonitorArea> one{{{0, 0, 1920, 1080}, 96}};
  // A rectangle far from the only monitor still gets that monitor.
  EXPECT_EQ(&monitorOf({-9000, -9000, -8000, -8000}, one), &one.front());
}

TEST(CurrentMonitors, ThePrimaryComesFirstAndHoldsTheOrigin) {
  const std::vector<MonitorArea> monitors = currentMonitors();
  ASSERT_FALSE(monitors.empty());
  const RECT& primary = monitors.front().rect;
  EXPECT_EQ(primary.left, 0);
  EXPECT_EQ(primary.top, 0);
  EXPECT_EQ(primary.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(primary.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(monitors.front().dpi, 96u);
}

}  // namespace
