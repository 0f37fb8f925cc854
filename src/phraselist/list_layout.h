#pragma once
#include <windows.h>

// Where the parts of the list window go: the search strip at the top, the group tabs below it (when there are
// groups), the rows below those, all inside a frame of one pixel. Lengths are designed at 96 DPI; the lines
// (the frame, the strip's and the tabs' bottom lines) stay one pixel wide at every DPI.
namespace list_layout {

inline constexpr int kFrame = 1;
inline constexpr int kStripHeight = 24;
inline constexpr int kTabHeight = 22;
inline constexpr int kTabPadding = 16;     // added to a tab caption's width
inline constexpr int kTextIndent = 4;      // a row's text from the row's left edge
inline constexpr int kStripIndent = 6;     // the strip's text from the strip's edges
inline constexpr int kHintIndent = 4;      // the hint clear of the caret
inline constexpr int kCountGap = 8;        // between the query and the match count
inline constexpr int kCaretTop = 5, kCaretBottom = 6;  // the caret's insets within the strip
inline constexpr int kNumberWidth = 18;    // the gutter of the row numbers while searching
inline constexpr int kLabelHeight = 24;    // the label that follows a dragged row
inline constexpr int kLabelOffset = 6;     // below the pointer, so the label never hides the row aimed at
inline constexpr int kStripFontHeight = 16;

}  // namespace list_layout

// The list window's rectangles (client coordinates) and its lengths at one DPI.
struct ListLayout {
  unsigned dpi = 96;
  RECT strip{}, tabs{}, rows{};  // tabs is empty (zero high) without groups
  int textIndent = 0, stripIndent = 0, hintIndent = 0, countGap = 0, caretTop = 0, caretBottom = 0;
  int numberWidth = 0, tabPadding = 0, labelHeight = 0, labelOffset = 0;
};

// The layout of a window of that client size.
ListLayout layOutList(SIZE client, unsigned dpi, bool withTabs);

// Within a row: the number gutter (empty when not numbered) and the text.
struct RowParts {
  RECT number{}, text{};
};
RowParts rowParts(const ListLayout& layout, const RECT& row, bool numbered, LONG textRight);
