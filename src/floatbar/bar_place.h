#pragma once
#include <windows.h>

#include <optional>
#include <string>

// Where the bar stands, as "Tvl.ini" keeps it. The keys are crossed, as existing files have them:
// "X坐标" holds the top edge and "Y坐标" the left edge.
std::optional<POINT> readBarPlace(const std::wstring& iniPath);  // nothing when "X坐标" is missing or empty
bool writeBarPlace(const std::wstring& iniPath, POINT topLeft);

// The bar's place at start: the stored one, unless there is none or its left edge lies past the screen's
// width or its top past the screen's height; then centred horizontally, one bar height above the bottom
// edge's bar (72 pixels above the bottom for the 36-pixel bar).
POINT barStartPlace(const std::optional<POINT>& stored, SIZE bar, SIZE screen);
