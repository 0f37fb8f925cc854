#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "core/phrase_rows.h"
#include "phraselist/phrase_list_window.h"

// Screen point in the middle of a row's visible text area.
POINT rowCentre(const PhraseList& list, int row);

// The rows as the list control gives them out (item count and item texts), not as the object keeps them.
std::vector<std::wstring> shownRows(const PhraseList& list);

// The height of a row as the list control lays it out.
int shownRowHeight(const PhraseList& list);

// Rows of the texts with ids kFirstRowId, kFirstRowId + 1, … (so an id is never mistaken for an index), in the
// groups given (every row in group 0 without).
inline constexpr long long kFirstRowId = 101;
PhraseRows phraseRows(const std::vector<std::wstring>& texts, std::vector<std::wstring> groupNames = {},
                      const std::vector<int>& groupOfRow = {});
// The ids of those rows for the texts' indices.
std::vector<long long> rowIds(const std::vector<int>& indices);
std::vector<std::wstring> textsOf(const std::vector<PhraseRow>& rows);
