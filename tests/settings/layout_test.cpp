// Rows, columns, group boxes and stretches placed in 96-DPI units: what each page's layout rests on.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "settings/layout.h"

namespace {

using namespace layout;

// Stand-ins for controls: place() only passes them through.
HWND fake(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000 + n)); }

std::map<HWND, RECT> placed(const Item& item, const RECT& area) {
  std::map<HWND, RECT> out;
  for (const Placed& p : place(item, area)) out[p.control] = p.designed;
  return out;
}

void expectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

// A stretch takes the spare width, so what follows it ends at the area's right edge; items of a row are
// centred on the row's height; a column stacks with its gap.
TEST(Layout, RowsStretchToTheRightEdgeAndColumnsStack) {
  const Item content = column({
      row({cell(fake(1), 40, 24), stretch(), cell(fake(2), 60, 24), cell(fake(3), 60, 24)}),
      cell(fake(4), 300, 100),
      row({cell(fake(5), 90, 16), stretch(), cell(fake(6), 60, 24)}),
  });
  const SIZE natural = measure(content);
  EXPECT_EQ(natural.cx, 300);
  EXPECT_EQ(natural.cy, 24 + kGap + 100 + kGap + 24);
  auto at = placed(content, {10, 10, 10 + 300, 10 + natural.cy});
  expectRect(at[fake(1)], 10, 10, 50, 34);
  expectRect(at[fake(3)], 250, 10, 310, 34);
  expectRect(at[fake(2)], 250 - kGap - 60, 10, 250 - kGap, 34);
  expectRect(at[fake(4)], 10, 42, 310, 142);
  expectRect(at[fake(5)], 10, 150 + 4, 100, 150 + 4 + 16);  // centred on the 24 of the row
  expectRect(at[fake(6)], 250, 150, 310, 174);
}

// A row's natural width keeps a gap on each side of a stretch; wider areas only widen the stretch.
TEST(Layout, AStretchKeepsItsGapsAtTheNaturalWidth) {
  const Item r = row({cell(fake(1), 50, 20), stretch(), cell(fake(2), 50, 20)});
  EXPECT_EQ(measure(r).cx, 50 + kGap + 0 + kGap + 50);
  for (const LONG width : {measure(r).cx, 400L}) {
    SCOPED_TRACE(width);
    auto at = placed(r, {0, 0, width, 20});
    EXPECT_EQ(at[fake(2)].right, width);
    EXPECT_GE(at[fake(2)].left - at[fake(1)].right, 2 * kGap);
  }
}

// A group box spans the width it is given and holds its content inside its frame and below its caption.
TEST(Layout, AGroupBoxSurroundsWhatItHolds) {
  const Item content = column({group(fake(1), column({cell(fake(2), 120, 20), cell(fake(3), 130, 20)})), cell(fake(4), 134, 36)});
  const SIZE natural = measure(content);
  auto at = placed(content, {10, 10, 410, 10 + natural.cy});
  const RECT box = at[fake(1)];
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 410) << "as wide as the column's area";
  for (HWND inner : {fake(2), fake(3)}) {
    const RECT r = at[inner];
    EXPECT_GT(r.left, box.left);
    EXPECT_GE(r.top, box.top + 16) << "below the caption";
    EXPECT_LT(r.bottom, box.bottom);
  }
  EXPECT_GE(at[fake(4)].top, box.bottom + kGap) << "what follows the box starts below it";
  EXPECT_EQ(place(content, {10, 10, 410, 10 + natural.cy}).front().control, fake(1)) << "the box comes before its content";
}

}  // namespace
