#include "floatbar/bar_place.h"

#include "core/portable/number_text.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace {

constexpr wchar_t kSection[] = L"窗口位置";

int readWhole(const std::wstring& ini, const wchar_t* key) {
  return number_text::truncateToInt(SettingsFile::readNumber(ini, kSection, key, L""));
}

}  // namespace

std::optional<POINT> readBarPlace(const std::wstring& ini) {
  if (SettingsFile::read(ini, kSection, L"X坐标").empty()) return std::nullopt;
  return POINT{readWhole(ini, L"Y坐标"), readWhole(ini, L"X坐标")};
}

bool writeBarPlace(const std::wstring& ini, POINT topLeft) {
  return SettingsFile::write(ini, kSection, L"X坐标", text::decimal(topLeft.y)) &&
         SettingsFile::write(ini, kSection, L"Y坐标", text::decimal(topLeft.x));
}

POINT barStartPlace(const std::optional<POINT>& stored, SIZE bar, SIZE screen) {
  if (stored && stored->x <= screen.cx && stored->y <= screen.cy) return *stored;
  return {static_cast<LONG>(screen.cx / 2.0 - bar.cx / 2.0), screen.cy - 2 * bar.cy};
}
