/*
 * Paints the list window's parts onto a DC the caller supplies: rows, the search strip and the
 * group tabs, each filling its own rectangle before drawing transparent text over it. Rows get
 * stripes from a pattern brush made by tileBrush, aligned by row index, and a picture mark or row
 * number when asked.
 */
#include "phraselist/list_painting.h"

#include <algorithm>
#include <cstdint>

#include "core/dpi.h"
#include "phraselist/list_tiles.h"

namespace list_painting {
namespace {

constexpr COLORREF kSelectedFill = RGB(204, 232, 255);
constexpr COLORREF kSelectedEdge = RGB(153, 209, 255);
constexpr COLORREF kStripPaper = RGB(255, 255, 255);
constexpr COLORREF kStripLine = RGB(214, 223, 226);
constexpr COLORREF kHintInk = RGB(150, 156, 160);
constexpr COLORREF kNumberInk = RGB(0, 120, 215);
constexpr int kNumberedRows = 9;
constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Creates and releases a brush on each call.
void fill(HDC dc, const RECT& r, COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &r, brush.get());
}

void draw(HDC dc, const std::wstring& text, RECT r, UINT format) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// A picture in a frame: the frame and a sun in the mark's ink, a white hill before a pale sky.
void paintPictureMark(HDC dc, const RECT& textArea, unsigned dpi) {
  const int width = dpi::scale(11, dpi), height = dpi::scale(9, dpi);
  const LONG right = textArea.right - dpi::scale(3, dpi);  // clear of the list's edge
  const LONG top = (textArea.top + textArea.bottom - height) / 2;
  const RECT frame{right - width, top, right, top + height};
  fill(dc, frame, kPictureMarkInk);
  // The frame's edge is at least one pixel wide.
  const int edge = std::max(1, dpi::scale(1, dpi));
  const RECT sky{frame.left + edge, frame.top + edge, frame.right - edge, frame.bottom - edge};
  fill(dc, sky, RGB(255, 236, 214));
  // A triangle from the bottom corners to a peak one third across and one third down.
  const POINT hill[] = {{sky.left, sky.bottom}, {sky.left + (sky.right - sky.left) / 3, sky.top + (sky.bottom - sky.top) / 3},
                        {sky.right, sky.bottom}};
  UniqueBrush hillBrush(CreateSolidBrush(kPictureMarkInk));
  SelectedObject brush(dc, hillBrush.get());
  // The null pen leaves the triangle without an outline.
  SelectedObject pen(dc, GetStockObject(NULL_PEN));
  Polygon(dc, hill, 3);
}

}  // namespace

// Each line break, with CR LF counted once, becomes one U+21B5 arrow so the phrase fits a single
// line: a, CR LF, b, LF, c becomes three letters with two arrows.
std::wstring rowText(const std::wstring& phrase) {
  std::wstring shown;
  shown.reserve(phrase.size());
  for (size_t i = 0; i < phrase.size(); ++i) {
    const wchar_t c = phrase[i];
    if (c == L'\r' || c == L'\n') {
      if (c == L'\r' && i + 1 < phrase.size() && phrase[i + 1] == L'\n') ++i;
      shown += L'\x21B5';
    } else {
      shown += c;
    }
  }
  return shown;
}

// Null when the picture cannot be decoded or the bitmap cannot be made; paintRow then fills rows
// white.
UniqueBrush tileBrush(int rowHeight) {
  const list_tiles::Picture picture = list_tiles::decodePng(list_tiles::pngFor(rowHeight));
  if (picture.pixels.empty()) return nullptr;
  BITMAPINFO bi{};
  // A negative height makes the DIB top-down, so its first row is the picture's top.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB};
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return nullptr;
  std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<std::uint32_t*>(bits));
  return UniqueBrush(CreatePatternBrush(bitmap.get()));  // the brush keeps its own copy of the pattern
}

// Even rows take the tile's pale upper half, odd rows its white lower half, so the stripes follow the rows
// whatever the scroll position.
void paintRow(HDC dc, const RECT& rc, const std::wstring& text, const RowLook& look, const ListLayout& layout) {
  if (look.tile) {
    // An odd row at top 60 with tileRowHeight 20 puts the origin at 40, so the row starts 20
    // pixels into the tile.
    SetBrushOrgEx(dc, rc.left, rc.top - (look.row % 2) * look.tileRowHeight, nullptr);
    FillRect(dc, &rc, look.tile);
  } else {
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The selection covers the stripe and gets a one-pixel edge.
  if (look.selected) {
    fill(dc, rc, kSelectedFill);
    UniqueBrush edge(CreateSolidBrush(kSelectedEdge));
    FrameRect(dc, &rc, edge.get());
  }
  SelectedObject font(dc, look.font);
  SetBkMode(dc, TRANSPARENT);
  const RowParts parts = rowParts(layout, rc, look.numbered, rc.left + look.textRight);
  // Only the first nine rows get a digit: row 0 shows 1, row 8 shows 9.
  if (look.numbered && look.row < kNumberedRows) {
    // The digit that chooses the row.
    const std::wstring digit(1, static_cast<wchar_t>(L'1' + look.row));
    SetTextColor(dc, kNumberInk);
    draw(dc, digit, parts.number, kOneLine | DT_LEFT);
  }
  RECT textArea = parts.text;
  if (look.picture) {
    paintPictureMark(dc, textArea, layout.dpi);
    // The text stops before the mark, so its ellipsis never runs under it.
    textArea.right -= dpi::scale(kPictureMarkWidth, layout.dpi);
  }
  SetTextColor(dc, kTextColour);
  draw(dc, text, textArea, kOneLine | DT_END_ELLIPSIS | DT_LEFT);
}

void paintStrip(HDC dc, const StripLook& look, const ListLayout& layout) {
  const RECT strip = layout.strip;
  fill(dc, strip, kStripPaper);
  fill(dc, {strip.left, strip.bottom - 1, strip.right, strip.bottom}, kStripLine);
  SelectedObject font(dc, look.font);
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = strip;
  textRect.left += layout.stripIndent;
  textRect.right -= layout.stripIndent;
  textRect.bottom -= 1;
  // Zero matches show a fixed caption instead of a number.
  if (look.searching && look.query) {
    // How many rows match, at the right end.
    const std::wstring count = look.matches == 0 ? std::wstring(L"无匹配") : std::to_wstring(look.matches) + L" 条";
    SetTextColor(dc, kHintInk);
    draw(dc, count, textRect, kOneLine | DT_RIGHT);
    SIZE countSize{};
    GetTextExtentPoint32W(dc, count.c_str(), static_cast<int>(count.size()), &countSize);
    // The query's room ends before the count and its gap, so the query's ellipsis comes before the
    // count.
    textRect.right -= countSize.cx + layout.countGap;
  }
  SetTextColor(dc, look.searching && look.query ? kTextColour : kHintInk);
  RECT drawn = textRect;
  // Without a query the text is the hint, moved past the caret at the text's start.
  if (!look.query) drawn.left += layout.hintIndent;
  draw(dc, look.text, drawn, kOneLine | DT_LEFT | DT_END_ELLIPSIS);
  if (look.searching) {
    // The caret after the query: the keys the user types land here.
    SIZE extent{};
    if (look.query) GetTextExtentPoint32W(dc, look.text.c_str(), static_cast<int>(look.text.size()), &extent);
    // The caret sits one pixel after the query's width, held at the text rectangle's right for
    // long queries; with no query the extent stays 0 and the caret is at the left.
    const LONG x = std::min<LONG>(textRect.left + extent.cx + 1, textRect.right);
    fill(dc, {x, strip.top + layout.caretTop, x + 1, strip.bottom - layout.caretBottom}, kTextColour);
  }
}

void paintTabs(HDC dc, const std::vector<std::wstring>& captions, const std::vector<RECT>& rects, int chosen, HFONT font,
               const ListLayout& layout) {
  // Nothing is painted when the rectangles do not match the captions, as after setGroups() without
  // a new measure().
  if (captions.empty() || rects.size() != captions.size()) return;
  const RECT& row = layout.tabs;
  fill(dc, row, kStripPaper);
  SelectedObject selected(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const int edgeInset = dpi::scale(4, layout.dpi);
  for (size_t tab = 0; tab < captions.size(); ++tab) {
    const RECT& r = rects[tab];
    if (static_cast<int>(tab) == chosen) fill(dc, r, kSelectedFill);
    // A one-pixel divider at each tab's right, inset at top and bottom.
    fill(dc, {r.right - 1, r.top + edgeInset, r.right, r.bottom - edgeInset}, kStripLine);
    SetTextColor(dc, static_cast<int>(tab) == chosen ? kNumberInk : kTextColour);
    draw(dc, captions[tab], r, kOneLine | DT_CENTER);
  }
  // The bottom line goes last so no tab fill covers it.
  fill(dc, {row.left, row.bottom - 1, row.right, row.bottom}, kStripLine);
}

}  // namespace list_painting
