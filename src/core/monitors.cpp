/*
 * Builds the list of attached monitors, with the primary first, and picks the monitor a rectangle
 * belongs to. addMonitor fills the list during EnumDisplayMonitors and records each monitor's
 * rectangle and effective DPI. monitorOf first looks for the largest overlap and only falls back
 * to the smallest gap when nothing overlaps.
 */
#include "core/monitors.h"

#include <algorithm>

#include "core/dpi.h"

namespace {

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{sizeof(info)};
  // A monitor whose information cannot be read is skipped, and enumeration goes on.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  auto& monitors = *reinterpret_cast<std::vector<MonitorArea>*>(list);
  const MonitorArea area{info.rcMonitor, dpi::ofMonitor(monitor)};
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    monitors.insert(monitors.begin(), area);
  else
    monitors.push_back(area);
  return TRUE;
}

long long overlapArea(const RECT& a, const RECT& b) {
  const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
  const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // A negative width or height means the rectangles are apart. Rectangles that only touch give 0
  // as well.
  return width > 0 && height > 0 ? width * height : 0;
}

// Squared distance between the rectangles, 0 when they overlap or touch.
long long distanceSquared(const RECT& a, const RECT& b) {
  // The gap on each axis is positive only on the side where one rectangle lies beyond the other;
  // e.g. a.right 100 and b.left 130 give dx 30. Widening to long long before subtracting avoids
  // int overflow.
  const long long dx = std::max<long long>({0, static_cast<long long>(b.left) - a.right, static_cast<long long>(a.left) - b.right});
  const long long dy = std::max<long long>({0, static_cast<long long>(b.top) - a.bottom, static_cast<long long>(a.top) - b.bottom});
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<MonitorArea> currentMonitors() {
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty())
    monitors.push_back({{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, dpi::ofSystem()});
  return monitors;
}

const MonitorArea& monitorOf(const RECT& rect, const std::vector<MonitorArea>& monitors) {
  const MonitorArea* best = &monitors.front();
  // Starting at -1 makes the first monitor the pick even when nothing overlaps. Strict comparisons
  // in both loops keep the first of equal candidates.
  long long bestOverlap = -1;
  for (const MonitorArea& m : monitors) {
    const long long overlap = overlapArea(rect, m.rect);
    if (overlap > bestOverlap) best = &m, bestOverlap = overlap;
  }
  if (bestOverlap > 0) return *best;
  long long nearest = -1;
  for (const MonitorArea& m : monitors) {
    const long long distance = distanceSquared(rect, m.rect);
    if (nearest < 0 || distance < nearest) best = &m, nearest = distance;
  }
  return *best;
}
