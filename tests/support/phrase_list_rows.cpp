/*
 * Reads rows back from a PhraseList's list control by sending it list-view messages. Also builds
 * PhraseRows fixtures whose ids start at kFirstRowId, and maps between indices, ids and texts.
 */
#include "support/phrase_list_rows.h"

#include <commctrl.h>

POINT rowCentre(const PhraseList& list, int row) {
  RECT rc{};
  // On input, LVM_GETITEMRECT reads the kind of rectangle wanted from left, and LVIR_BOUNDS asks
  // for the whole row.
  rc.left = LVIR_BOUNDS;
  SendMessageW(list.listControl(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
  // x is (left + right) / 4, so a row from 0 to 400 is hit at x 100, toward its left end rather
  // than its middle.
  POINT p{(rc.left + rc.right) / 4, (rc.top + rc.bottom) / 2};
  ClientToScreen(list.listControl(), &p);
  return p;
}

std::vector<std::wstring> shownRows(const PhraseList& list) {
  std::vector<std::wstring> rows;
  const int count = static_cast<int>(SendMessageW(list.listControl(), LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    // Texts longer than 511 characters come back cut to fit this 512-character buffer.
    wchar_t text[512] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(list.listControl(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    rows.push_back(text);
  }
  return rows;
}

int shownRowHeight(const PhraseList& list) {
  RECT rc{};
  rc.left = LVIR_BOUNDS;
  // The height is measured on row 0 only. In an empty list the call fails and rc keeps top and
  // bottom at 0, so the result is 0.
  SendMessageW(list.listControl(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
  return rc.bottom - rc.top;
}

PhraseRows phraseRows(const std::vector<std::wstring>& texts, std::vector<std::wstring> groupNames, const std::vector<int>& groupOfRow) {
  PhraseRows rows;
  rows.groupNames = std::move(groupNames);
  for (size_t i = 0; i < texts.size(); ++i)
    rows.rows.push_back({kFirstRowId + static_cast<long long>(i), texts[i], i < groupOfRow.size() ? groupOfRow[i] : 0, 0});
  return rows;
}

std::vector<long long> rowIds(const std::vector<int>& indices) {
  std::vector<long long> ids;
  for (int i : indices) ids.push_back(kFirstRowId + i);
  return ids;
}

std::vector<std::wstring> textsOf(const std::vector<PhraseRow>& rows) {
  std::vector<std::wstring> texts;
  for (const PhraseRow& row : rows) texts.push_back(row.text);
  return texts;
}
