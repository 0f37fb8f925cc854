/*
 * Stacks the strip, the tabs and the rows inside the frame from a client size and DPI, and scales
 * the designed lengths; rowParts splits one row.
 */
#include "phraselist/list_layout.h"

#include <algorithm>

#include "core/dpi.h"

ListLayout layOutList(SIZE client, unsigned dpi, bool withTabs) {
  using namespace list_layout;
  auto s = [dpi](int designed) { return dpi::scale(designed, dpi); };
  ListLayout l;
  l.dpi = dpi;
  // Keeps right at least at left, so a zero-wide client gives empty rectangles, never inverted
  // ones.
  const LONG right = std::max<LONG>(client.cx - kFrame, kFrame);
  l.strip = {kFrame, kFrame, right, kFrame + s(kStripHeight)};
  l.tabs = {kFrame, l.strip.bottom, right, l.strip.bottom + (withTabs ? s(kTabHeight) : 0)};
  // At 144 DPI with tabs and a 300 x 400 client: strip 1–37, tabs 37–70, rows 70–399.
  l.rows = {kFrame, l.tabs.bottom, right, std::max<LONG>(client.cy - kFrame, l.tabs.bottom)};
  l.textIndent = s(kTextIndent);
  l.stripIndent = s(kStripIndent);
  l.hintIndent = s(kHintIndent);
  l.countGap = s(kCountGap);
  l.caretTop = s(kCaretTop);
  l.caretBottom = s(kCaretBottom);
  l.numberWidth = s(kNumberWidth);
  l.tabPadding = s(kTabPadding);
  l.labelHeight = s(kLabelHeight);
  l.labelOffset = s(kLabelOffset);
  return l;
}

RowParts rowParts(const ListLayout& layout, const RECT& row, bool numbered, LONG textRight) {
  RowParts parts;
  RECT text = row;
  text.left += layout.textIndent;
  if (numbered) {
    parts.number = {text.left, row.top, text.left + layout.numberWidth, row.bottom};
    text.left = parts.number.right;
  }
  // The text stops at textRight even when the row is wider.
  text.right = std::min<LONG>(text.right, textRight);
  parts.text = text;
  return parts;
}
