/*
 * Keeps the bar's top-left in the window-position section with the keys crossed, and chooses where
 * the bar starts. readBarPlace gives nothing when "X坐标" is empty; barStartPlace keeps a stored
 * point only when the bar, at a monitor's DPI, touches that monitor, and otherwise centres the bar
 * near the primary monitor's bottom.
 */
#include "floatbar/bar_place.h"

#include "core/dpi.h"
#include "core/portable/number_text.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace {

constexpr wchar_t kSection[] = L"窗口位置";

int readWhole(const std::wstring& ini, const wchar_t* key) {
  // The fraction is dropped; a missing key reads the empty fallback and gives 0.
  return number_text::truncateToInt(SettingsFile::readNumber(ini, kSection, key, L""));
}

}  // namespace

std::optional<POINT> readBarPlace(const std::wstring& ini) {
  if (SettingsFile::read(ini, kSection, L"X坐标").empty()) return std::nullopt;
  // x comes from "Y坐标" and y from "X坐标".
  return POINT{readWhole(ini, L"Y坐标"), readWhole(ini, L"X坐标")};
}

bool writeBarPlace(const std::wstring& ini, POINT topLeft) {
  // Both keys go in one file write, crossed as they are read back.
  return SettingsFile::write(ini, kSection, {{L"X坐标", text::decimal(topLeft.y)}, {L"Y坐标", text::decimal(topLeft.x)}});
}

POINT barStartPlace(const std::optional<POINT>& stored, SIZE bar, const std::vector<MonitorArea>& monitors) {
  // With no monitor known, the stored point, or the origin, is used unchecked.
  if (monitors.empty()) return stored.value_or(POINT{0, 0});
  if (stored) {
    for (const MonitorArea& m : monitors) {
      // In wide integers: a stored number may be anything up to the int limits.
      const SIZE size = dpi::scale(bar, m.dpi);
      const long long left = stored->x, top = stored->y;
      // Edges count inclusively: on a monitor spanning 0 to 1920, a bar 72 wide at left −72 is
      // kept, as −72 + 72 ≥ 0.
      if (left <= m.rect.right && left + size.cx >= m.rect.left && top <= m.rect.bottom && top + size.cy >= m.rect.top)
        return *stored;
    }
  }
  const MonitorArea& primary = monitors.front();
  const SIZE size = dpi::scale(bar, primary.dpi);
  const double width = static_cast<double>(primary.rect.right) - primary.rect.left;
  // E.g. a primary monitor 1920 wide from 0 and a bar 200 wide: left = 960 − 100 = 860, top =
  // bottom − 2 × height.
  return {primary.rect.left + static_cast<LONG>(width / 2.0 - size.cx / 2.0), primary.rect.bottom - 2 * size.cy};
}
