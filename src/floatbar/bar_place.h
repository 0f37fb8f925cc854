#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/monitors.h"

// Where the bar stands, as "Tvl.ini" keeps it. The keys are crossed, as existing files have them:
// "X坐标" holds the top edge and "Y坐标" the left edge.
std::optional<POINT> readBarPlace(const std::wstring& iniPath);  // nothing when "X坐标" is missing or empty
bool writeBarPlace(const std::wstring& iniPath, POINT topLeft);

// The bar's place at start: the stored one (physical pixels on the virtual screen) when the bar standing
// there, at the size it has on that monitor, lies on a monitor or touches one, even partly off it (so a left
// edge exactly at a monitor's right edge is kept); otherwise, and when nothing is stored, the default place
// on the primary monitor (the first): centred horizontally, one bar height above the bottom edge's bar
// (72 pixels above the bottom for the 36-pixel bar at 96 DPI). `bar` is the size at 96 DPI.
POINT barStartPlace(const std::optional<POINT>& stored, SIZE bar, const std::vector<MonitorArea>& monitors);
