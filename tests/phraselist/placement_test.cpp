/*
 * Checks computeListPlacement, which puts the phrase list above or below a bar inside the bar's
 * monitor and sizes the window, its rows and its column, and checks rowHeightFor, which maps a
 * font size to a row height. A PlacementCase only fills a fixed 1920 × 1080 screen and a 140 × 36
 * bar through place(); the monitor cases build their own input with an origin and a DPI. Every
 * result is compared field by field in expectPlacement.
 */
#include <gtest/gtest.h>

#include "phraselist/phrase_list_window.h"

namespace {

// One row of the table; stripHeight defaults to 0 so the cases written without a search strip need
// not spell it out.
struct PlacementCase {
  const char* name;
  int barLeft, barTop, widthStep, rowHeight, count, currentListHeight;
  ListPlacement expected;
  int stripHeight = 0;
};

// A 1920 × 1080 screen and the 140 × 36 bar.
ListPlacement place(const PlacementCase& c) {
  ListPlacementInput in;
  in.barLeft = c.barLeft, in.barTop = c.barTop, in.barWidth = 140, in.barHeight = 36;
  in.screenWidth = 1920, in.screenHeight = 1080;
  in.listWidthStep = c.widthStep;
  in.rowHeight = c.rowHeight;
  in.phraseCount = c.count;
  in.currentListHeight = c.currentListHeight;
  in.stripHeight = c.stripHeight;
  // Only the fields set here are given; the screen origin and the DPI are left as
  // ListPlacementInput sets them.
  return computeListPlacement(in);
}

// EXPECT_EQ rather than ASSERT_EQ, so a failing case still shows every field that differs.
void expectPlacement(const ListPlacement& p, const ListPlacement& expected) {
  EXPECT_EQ(p.left, expected.left);
  EXPECT_EQ(p.top, expected.top);
  EXPECT_EQ(p.width, expected.width);
  EXPECT_EQ(p.height, expected.height);
  EXPECT_EQ(p.listWidth, expected.listWidth);
  EXPECT_EQ(p.listHeight, expected.listHeight);
  EXPECT_EQ(p.columnWidth, expected.columnWidth);
}

// The numbers follow from the inputs: top 136 is 100 + 36, the bar's bottom; height 94 is 4 × 23
// rows plus a 2-pixel frame; "too tall below" ends at 336 + 714 = 1050, 30 above 1080; a column of
// 341 beside a list of 358 leaves room for a scroll bar; the strip cases add 24, as 118 = 92 + 2 +
// 24, and "too tall above" gives 700 − 2 − 24 = 674 to the rows.
TEST(ListPlacement, BesideTheBarWithinTheScreen) {
  // expected: left, top, width, height, list width, list height, column width
  const PlacementCase cases[] = {
      {"below a bar in the upper half", 500, 100, 1, 23, 4, 0, {500, 136, 360, 94, 358, 92, 358}},
      {"above a bar in the lower half", 500, 900, 1, 23, 4, 0, {500, 806, 360, 94, 358, 92, 358}},
      {"below a bar exactly at the middle", 500, 540, 1, 23, 4, 0, {500, 576, 360, 94, 358, 92, 358}},
      {"too tall above: from the top to the bar", 500, 700, 1, 23, 40, 0, {500, 0, 360, 700, 358, 698, 341}},
      {"too tall below: ends 30 above the bottom", 500, 300, 1, 23, 40, 0, {500, 336, 360, 714, 358, 712, 341}},
      {"sticking out left starts at 0", -50, 100, 1, 23, 4, 0, {0, 136, 360, 94, 358, 92, 358}},
      {"sticking out right ends at the edge", 1800, 100, 35, 23, 4, 0, {1220, 136, 700, 94, 698, 92, 698}},
      {"no phrases: a 2-pixel window", 500, 100, 1, 23, 0, 0, {500, 136, 360, 2, 358, 0, 358}},
      {"width step 35", 500, 100, 35, 12, 3, 0, {500, 136, 700, 38, 698, 36, 698}},
      {"font size without a row height keeps the list height", 500, 900, 1, 0, 4, 50, {500, 848, 360, 52, 358, 50, 358}},
      {"bar at the very top, list too tall above", 500, 1, 1, 31, 40, 0, {500, 37, 360, 1013, 358, 1011, 341}},
      // The search strip adds its height above the rows; a list that must scroll gives its rows less room.
      {"strip, below the bar", 500, 100, 1, 23, 4, 0, {500, 136, 360, 118, 358, 92, 358}, 24},
      {"strip, above the bar", 500, 900, 1, 23, 4, 0, {500, 782, 360, 118, 358, 92, 358}, 24},
      {"strip, too tall above", 500, 700, 1, 23, 40, 0, {500, 0, 360, 700, 358, 674, 341}, 24},
      {"strip, too tall below", 500, 300, 1, 23, 40, 0, {500, 336, 360, 714, 358, 688, 341}, 24},
      {"strip, no match: the strip alone", 500, 900, 1, 23, 0, 0, {500, 874, 360, 26, 358, 0, 358}, 24},
  };
  // SCOPED_TRACE tags each failure with the case's name, since all cases share one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectPlacement(place(c), c.expected);
  }
}

// The list goes on the monitor the bar is on, at that monitor's DPI: a second monitor left of the primary (negative
// origin), one above it, and a 150 % monitor. Row and strip heights come scaled; widths and margins scale here.
TEST(ListPlacement, OnTheBarsMonitorAtItsDpi) {
  // Unlike PlacementCase, the bar's size varies here, because it comes scaled with the monitor.
  struct MonitorCase {
    const char* name;
    RECT monitor;
    unsigned dpi;
    int barLeft, barTop, barWidth, barHeight, rowHeight, count, stripHeight;
    ListPlacement expected;
  };
  const MonitorCase cases[] = {
      {"left monitor, bar in its lower half", {-1920, 0, 0, 1080}, 96, -1500, 900, 140, 36, 23, 4, 24,
       {-1500, 782, 360, 118, 358, 92, 358}},
      {"left monitor, sticking out left stops at its edge", {-1920, 0, 0, 1080}, 96, -1950, 100, 140, 36, 23, 4, 24,
       {-1920, 136, 360, 118, 358, 92, 358}},
      {"left monitor, sticking out right stops at its edge", {-1920, 0, 0, 1080}, 96, -200, 100, 140, 36, 23, 4, 24,
       {-360, 136, 360, 118, 358, 92, 358}},
      {"monitor above, too tall below ends 30 above its bottom", {0, -1080, 1920, 0}, 96, 500, -780, 140, 36, 23, 40, 24,
       {500, -744, 360, 714, 358, 688, 341}},
      {"150 %: wider list, scaled scroll-bar room and margin", {0, 0, 2880, 1620}, 144, 500, 300, 210, 54, 35, 40, 36,
       {500, 354, 540, 1221, 538, 1183, 512}},
      {"150 % monitor right of the primary, upper half", {1920, 0, 4800, 1620}, 144, 2500, 100, 210, 54, 35, 4, 36,
       {2500, 154, 540, 178, 538, 140, 538}},
  };
  // Sticking out right on the left monitor ends at its right edge, x 0, so left is 0 − 360 = −360;
  // the monitor above ends 30 above its bottom at y 0, so −744 + 714 = −30.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListPlacementInput in;
    in.barLeft = c.barLeft, in.barTop = c.barTop, in.barWidth = c.barWidth, in.barHeight = c.barHeight;
    in.screenLeft = c.monitor.left, in.screenTop = c.monitor.top;
    in.screenWidth = c.monitor.right - c.monitor.left, in.screenHeight = c.monitor.bottom - c.monitor.top;
    // At 144 DPI the column loses 538 − 512 = 26 to the scroll bar, against 17 at 96 DPI.
    in.dpi = c.dpi;
    in.listWidthStep = 1;
    in.rowHeight = c.rowHeight;
    in.phraseCount = c.count;
    in.stripHeight = c.stripHeight;
    expectPlacement(computeListPlacement(in), c.expected);
  }
}

// Only the even sizes 6 to 20 have a height; an odd size, 0, a negative size or one above 20 gives
// 0, which placement reads as keeping the current list height.
TEST(ListPlacement, RowHeightsOfTheFontSizes) {
  const int table[][2] = {{6, 12}, {8, 15}, {10, 17}, {12, 20}, {14, 23}, {16, 25}, {18, 28}, {20, 31},
                          {0, 0},  {7, 0},  {22, 0},  {-6, 0}};
  for (const auto& [size, height] : table) EXPECT_EQ(rowHeightFor(size), height) << "font size " << size;
}

}  // namespace
