#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "core/handles.h"
#include "phraselist/list_layout.h"

// How the list looks: its rows on the striped tile, the number gutter while searching, the search strip and
// the group tabs. Only drawing: what to draw is handed in.
namespace list_painting {

inline constexpr COLORREF kFrameColour = RGB(60, 89, 95);
inline constexpr COLORREF kTextColour = RGB(60, 64, 67);
inline constexpr COLORREF kLabelInk = RGB(255, 255, 255);
inline constexpr COLORREF kLabelPaper = RGB(0, 136, 255);
// The mark of a row that sends a picture after its text: a small framed picture at the row's right end.
inline constexpr COLORREF kPictureMarkInk = RGB(230, 126, 34);
inline constexpr int kPictureMarkWidth = 18;  // at 96 DPI, the gaps on either side included

// The text a row shows for a phrase: on one line, each line break as "↵" (a font has no glyph for the break
// itself and draws boxes). The phrase sent is the phrase as stored.
std::wstring rowText(const std::wstring& phrase);

// A pattern brush of the two-row tile of a row height; null when there is none.
UniqueBrush tileBrush(int rowHeight);

struct RowLook {
  int row = 0;          // among the rows shown: the stripe and the number follow it
  bool selected = false;
  bool numbered = false;  // the number gutter is there (while searching)
  HFONT font = nullptr;
  HBRUSH tile = nullptr;  // null: plain white
  int tileRowHeight = 0;
  LONG textRight = 0;  // the column's right edge
  bool picture = false;  // the phrase sends a picture too: the mark takes the text's right end
};
void paintRow(HDC dc, const RECT& rc, const std::wstring& text, const RowLook& look, const ListLayout& layout);

struct StripLook {
  bool searching = false;
  std::wstring text;  // the query, or a hint
  bool query = false;  // text is a query (else a hint)
  int matches = 0;     // shown with a query
  HFONT font = nullptr;
};
void paintStrip(HDC dc, const StripLook& look, const ListLayout& layout);

void paintTabs(HDC dc, const std::vector<std::wstring>& captions, const std::vector<RECT>& rects, int chosen, HFONT font,
               const ListLayout& layout);

}  // namespace list_painting
