#include "core/preferences.h"

#include "core/portable/number_text.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace {

// The stored font-size value is the position in the settings window's list: 0 is 6 points, 1 is 8, ...
int fontSizeOfPosition(int position) { return 2 * position + 6; }

}  // namespace

Preferences readPreferences(const std::wstring& ini) {
  Preferences p;
  switch (SettingsFile::readInteger(ini, L"设置", L"发送规则", L"0")) {
    case 1:
      p.sendKey = SendKey::enter;
      break;
    case 2:
      p.sendKey = SendKey::ctrlEnter;
      break;
    default:
      p.sendKey = SendKey::none;
  }
  p.residentList = number_text::truncateToInt(SettingsFile::readNumber(ini, L"是否启用半悬浮", L"是否启用", L"0")) == 1;
  p.f4Enabled = SettingsFile::read(ini, L"是否启用F4快捷键", L"是否启用", L"启用") == L"启用";
  p.listFontSize = fontSizeOfPosition(SettingsFile::readInteger(ini, L"字体大小", L"字体大小", L"4"));
  p.listWidthStep = number_text::truncateToInt(SettingsFile::readNumber(ini, L"塔沃列表宽度", L"宽度", L"8") + 1);
  p.mostUsedFirst = SettingsFile::readInteger(ini, L"常用优先", L"是否启用", L"0") == 1;
  return p;
}

bool writeSendKey(const std::wstring& ini, SendKey key) {
  const wchar_t* value = key == SendKey::enter ? L"1" : key == SendKey::ctrlEnter ? L"2" : L"0";
  return SettingsFile::write(ini, L"设置", L"发送规则", value);
}

bool writeResidentList(const std::wstring& ini, bool resident) {
  return SettingsFile::write(ini, L"是否启用半悬浮", L"是否启用", resident ? L"1" : L"0");
}

bool writeF4Enabled(const std::wstring& ini, bool enabled) {
  return SettingsFile::write(ini, L"是否启用F4快捷键", L"是否启用", enabled ? L"启用" : L"不启用");
}

bool writeListFontSize(const std::wstring& ini, int points) {
  return SettingsFile::write(ini, L"字体大小", L"字体大小", text::decimal((points - 6) / 2));
}

bool writeListWidthStep(const std::wstring& ini, int step) {
  return SettingsFile::write(ini, L"塔沃列表宽度", L"宽度", text::decimal(step - 1));
}

bool writeMostUsedFirst(const std::wstring& ini, bool on) {
  return SettingsFile::write(ini, L"常用优先", L"是否启用", on ? L"1" : L"0");
}
