#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "phraselist/phrase_list_window.h"

// Screen point in the middle of a row's visible text area.
POINT rowCentre(const PhraseList& list, int row);

// The rows as the list control gives them out (item count and item texts), not as the object keeps them.
std::vector<std::wstring> shownRows(const PhraseList& list);

// The height of a row as the list control lays it out.
int shownRowHeight(const PhraseList& list);
