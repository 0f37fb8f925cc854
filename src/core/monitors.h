#pragma once
#include <windows.h>

#include <vector>

// The monitors as placement sees them: each one's full rectangle (taskbar included, as the program has
// always used the screen) in physical pixels on the virtual screen, and its DPI.
struct MonitorArea {
  RECT rect;
  UINT dpi;
};

// The monitors now attached, the primary first. Never empty: should the enumeration fail, the primary
// screen as the system metrics give it.
std::vector<MonitorArea> currentMonitors();

// The pure rules below take the monitors as a list (primary first), so every layout can be tested.

// The monitor a rectangle is on: the one it overlaps most, else the one nearest to it (the first of equals).
// The list must not be empty.
const MonitorArea& monitorOf(const RECT& rect, const std::vector<MonitorArea>& monitors);
