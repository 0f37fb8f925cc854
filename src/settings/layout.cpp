/*
 * Lays out the settings controls from a tree of Items: fixed-size controls, stretches, rows,
 * columns and group boxes. measure computes natural sizes bottom-up. place walks the tree
 * top-down, hands each item a rectangle in design units, and collects one Placed for each control
 * and group box. apply scales those rectangles to a DPI, moves the windows, sets their font and
 * corrects the closed height of drop-downs, so place must run before apply.
 */
#include "settings/layout.h"

#include <algorithm>

#include "core/dpi.h"
#include "core/ui.h"

namespace layout {

namespace {

// A group box's frame and caption around what it holds.
constexpr int kGroupSide = 10;
// The top margin is deeper than the others to leave room for the box's caption.
constexpr int kGroupTop = 20;
constexpr int kGroupBottom = 10;

void placeInto(const Item& item, RECT area, std::vector<Placed>& out) {
  switch (item.kind) {
    case Item::Kind::control:
      // A control keeps its own size at the area's top-left; the rest of the area stays empty.
      out.push_back({item.control, {area.left, area.top, area.left + item.width, area.top + item.height}, item.dropHeight});
      return;
    case Item::Kind::stretch:
      return;
    case Item::Kind::group: {
      // The box first: created before what it holds, it is beneath it and first in the tab order.
      out.push_back({item.control, area, 0});
      const RECT inside{area.left + kGroupSide, area.top + kGroupTop, area.right - kGroupSide, area.bottom - kGroupBottom};
      // A group lays out only its first item.
      if (!item.items.empty()) placeInto(item.items.front(), inside, out);
      return;
    }
    case Item::Kind::row: {
      const SIZE natural = measure(item);
      const auto stretches = std::count_if(item.items.begin(), item.items.end(),
                                           [](const Item& i) { return i.kind == Item::Kind::stretch; });
      // Spare width is never negative. Example: an area 300 wide and a natural width of 200 with
      // two stretches give each stretch 50.
      const int spare = std::max(0, static_cast<int>(area.right - area.left) - static_cast<int>(natural.cx));
      int x = area.left;
      for (const Item& child : item.items) {
        const SIZE size = measure(child);
        int width = size.cx;
        // Integer division drops the remainder, so 101 spare units with two stretches give 50
        // each.
        if (child.kind == Item::Kind::stretch && stretches > 0) width = spare / static_cast<int>(stretches);
        // Vertically centred in the row.
        const int top = area.top + (natural.cy - size.cy) / 2;
        placeInto(child, {x, top, x + width, top + size.cy}, out);
        // The gap follows every child, stretches included, matching measure.
        x += width + item.gap;
      }
      return;
    }
    case Item::Kind::column: {
      int y = area.top;
      for (const Item& child : item.items) {
        const SIZE size = measure(child);
        // Children get the column's full width, so a row inside can spread its stretches across
        // it.
        placeInto(child, {area.left, y, area.right, y + size.cy}, out);
        y += size.cy + item.gap;
      }
      return;
    }
  }
}

}  // namespace

Item cell(HWND c, int width, int height) { return {Item::Kind::control, c, width, height}; }

Item dropDown(HWND combo, int width, int height, int dropHeight) {
  Item item = cell(combo, width, height);
  item.dropHeight = dropHeight;
  return item;
}

Item row(std::vector<Item> items, int gap) {
  Item item{Item::Kind::row};
  item.items = std::move(items);
  item.gap = gap;
  return item;
}

Item column(std::vector<Item> items, int gap) {
  // A column is a row with its kind changed.
  Item item = row(std::move(items), gap);
  item.kind = Item::Kind::column;
  return item;
}

Item group(HWND box, Item inside) {
  Item item{Item::Kind::group, box};
  item.items.push_back(std::move(inside));
  return item;
}

Item stretch() { return {Item::Kind::stretch}; }

SIZE measure(const Item& item) {
  switch (item.kind) {
    case Item::Kind::control:
      return {item.width, item.height};
    case Item::Kind::stretch:
      return {0, 0};
    case Item::Kind::group: {
      const SIZE inside = item.items.empty() ? SIZE{0, 0} : measure(item.items.front());
      return {inside.cx + 2 * kGroupSide, inside.cy + kGroupTop + kGroupBottom};
    }
    case Item::Kind::row:
    case Item::Kind::column: {
      const bool across = item.kind == Item::Kind::row;
      LONG along = 0, thick = 0;
      int counted = 0;
      // A stretch counts as an item of no size: the gaps on both sides of it stay.
      for (const Item& child : item.items) {
        const SIZE size = measure(child);
        // The gap goes between items only. For example, widths 50, a stretch and 60 with gap 5
        // give 50+5+0+5+60 = 120.
        along += (counted++ ? item.gap : 0) + (across ? size.cx : size.cy);
        thick = std::max(thick, across ? size.cy : size.cx);
      }
      return across ? SIZE{along, thick} : SIZE{thick, along};
    }
  }
  // Reached only for a kind not handled above.
  return {0, 0};
}

std::vector<Placed> place(const Item& item, const RECT& area) {
  std::vector<Placed> out;
  placeInto(item, area, out);
  return out;
}

void apply(const std::vector<Placed>& placed, UINT dpi) {
  for (const Placed& p : placed) {
    RECT r = dpi::scale(p.designed, dpi);
    // This is the scaled height of the closed field, before the list height is added.
    const int closed = r.bottom - r.top;
    // A combo box window's height includes its open list, so the list height is added to the
    // bottom.
    r.bottom += dpi::scale(p.dropHeight, dpi);
    SetWindowPos(p.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ui::setFont(p.control, ui::defaultFont(dpi));
    if (p.dropHeight > 0) fitClosedHeight(p.control, closed);
  }
}

void fitClosedHeight(HWND combo, int height) {
  auto closedHeight = [combo] {
    RECT r{};
    GetWindowRect(combo, &r);
    return static_cast<int>(r.bottom - r.top);
  };
  // How the field's height turns into the window's differs between systems: adjust until it fits.
  int field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int tries = 0; tries < 3 && closedHeight() != height; ++tries) {
    // The field changes by the height still missing. For example, a wanted 24 with a window at 22
    // and a field at 16 sets 18; there are at most three tries.
    field += height - closedHeight();
    if (field <= 0) break;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

}  // namespace layout
