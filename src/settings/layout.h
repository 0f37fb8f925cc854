#pragma once
#include <windows.h>

#include <vector>

// Rows and columns of controls, measured in 96-DPI units and placed at a window's DPI: page code says "a row of
// two buttons under the editor", never where a control stands.
namespace layout {

inline constexpr int kGap = 8;     // between the items of a row or a column
inline constexpr int kMargin = 10;  // around a page's content

// One thing to place: a control, a row or a column of items, a group box around an item, or a stretch that
// takes a row's spare width.
struct Item {
  enum class Kind { control, row, column, group, stretch };
  Kind kind = Kind::control;
  HWND control = nullptr;  // the control, or the group box
  int width = 0, height = 0;
  int dropHeight = 0;      // a drop-down list: its opened list, beneath the closed field of `height`
  int gap = kGap;
  std::vector<Item> items;
};

Item cell(HWND control, int width, int height);
// A drop-down list whose closed field is `height` tall and whose opened list adds `dropHeight`.
Item dropDown(HWND combo, int width, int height, int dropHeight);
Item row(std::vector<Item> items, int gap = kGap);
Item column(std::vector<Item> items, int gap = kGap);
// A group box (BS_GROUPBOX) around the item, as wide as the column it stands in.
Item group(HWND box, Item inside);
Item stretch();

// A control's rectangle at 96 DPI (the closed field of a drop-down list) and its drop height.
struct Placed {
  HWND control;
  RECT designed;
  int dropHeight;
};

SIZE measure(const Item& item);
// Every control of the item laid out in `area` (96-DPI units; at least the item's measured size), in the
// order of the item's description. Group boxes and stretches take the width they are given.
std::vector<Placed> place(const Item& item, const RECT& area);

// Moves each control to its rectangle scaled to `dpi`, with the controls' font of that DPI.
void apply(const std::vector<Placed>& placed, UINT dpi);

// A drop-down list's closed field made exactly `height` pixels tall.
void fitClosedHeight(HWND combo, int height);

}  // namespace layout
