// The preference table against Tvl.ini's bytes: every preference is written as the program always wrote it and
// read back; what a hand-edited file holds out of range reads as the default.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "core/preferences.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "support/temp_folder.h"

namespace {

std::string narrow(const std::wstring& s) { return text::toUtf8(s); }

// A value of each preference and the bytes it is stored as.
struct Stored {
  PreferenceId id;
  int value;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* text;
};
constexpr Stored kStored[] = {
    {PreferenceId::sendKey, 0, L"设置", L"发送规则", L"0"},
    {PreferenceId::sendKey, 1, L"设置", L"发送规则", L"1"},
    {PreferenceId::sendKey, 2, L"设置", L"发送规则", L"2"},
    {PreferenceId::residentList, 0, L"是否启用半悬浮", L"是否启用", L"0"},
    {PreferenceId::residentList, 1, L"是否启用半悬浮", L"是否启用", L"1"},
    {PreferenceId::f4, 1, L"是否启用F4快捷键", L"是否启用", L"启用"},
    {PreferenceId::f4, 0, L"是否启用F4快捷键", L"是否启用", L"不启用"},
    {PreferenceId::listFontSize, 6, L"字体大小", L"字体大小", L"0"},
    {PreferenceId::listFontSize, 14, L"字体大小", L"字体大小", L"4"},
    {PreferenceId::listFontSize, 20, L"字体大小", L"字体大小", L"7"},
    {PreferenceId::listWidth, 1, L"塔沃列表宽度", L"宽度", L"0"},
    {PreferenceId::listWidth, 9, L"塔沃列表宽度", L"宽度", L"8"},
    {PreferenceId::listWidth, 35, L"塔沃列表宽度", L"宽度", L"34"},
    {PreferenceId::mostUsedFirst, 0, L"常用优先", L"是否启用", L"0"},
    {PreferenceId::mostUsedFirst, 1, L"常用优先", L"是否启用", L"1"},
    {PreferenceId::settingsPage, 0, L"设置窗口", L"页", L"0"},
    {PreferenceId::settingsPage, 3, L"设置窗口", L"页", L"3"},
    {PreferenceId::sendKeyAfterEveryPart, 0, L"图文发送", L"每段发送", L"0"},
    {PreferenceId::sendKeyAfterEveryPart, 1, L"图文发送", L"每段发送", L"1"},
    {PreferenceId::hotkey, 0x73, L"快捷键", L"弹出列表", L"115"},        // F4
    {PreferenceId::hotkey, 0x34B, L"快捷键", L"弹出列表", L"843"},       // Ctrl+Alt+K
    {PreferenceId::hotkey, 0x870, L"快捷键", L"弹出列表", L"2160"},      // Win+F1
};

TEST(PreferenceTable, EveryPreferenceRoundTripsWithItsBytes) {
  for (const Stored& s : kStored) {
    SCOPED_TRACE(narrow(std::wstring(s.section) + L"/" + s.text));
    TempFolder folder;
    const std::wstring ini = folder.file(L"Tvl.ini");
    Preferences p;
    setPreferenceValue(p, s.id, s.value);
    ASSERT_TRUE(writePreference(ini, s.id, p));
    EXPECT_EQ(files::readAll(ini).value_or(""), text::toGbk(L"[" + std::wstring(s.section) + L"]\r\n" + s.key + L"=" + s.text + L"\r\n"));
    const Preferences read = readPreferences(ini);
    EXPECT_EQ(preferenceValue(read, s.id), s.value);
    for (const PreferenceRow& other : preferenceTable())
      if (other.id != s.id) EXPECT_EQ(preferenceValue(read, other.id), other.defaultValue) << narrow(other.key);
  }
}

// Every row is covered above, every row's default lies in its range, and the defaults are those of Preferences.
TEST(PreferenceTable, EveryRowIsStoredAndItsDefaultIsInRange) {
  const Preferences defaults;
  for (const PreferenceRow& row : preferenceTable()) {
    SCOPED_TRACE(narrow(std::wstring(row.section) + L"/" + row.key));
    EXPECT_TRUE(inRange(row, row.defaultValue));
    EXPECT_EQ(preferenceValue(defaults, row.id), row.defaultValue);
    bool stored = false;
    for (const Stored& s : kStored) stored = stored || s.id == row.id;
    EXPECT_TRUE(stored);
    EXPECT_EQ(&preferenceRow(row.id), &row);
  }
  TempFolder folder;
  const Preferences none = readPreferences(folder.file(L"Tvl.ini"));
  for (const PreferenceRow& row : preferenceTable()) EXPECT_EQ(preferenceValue(none, row.id), row.defaultValue);
}

// What a hand-edited or foreign file may hold, and what it reads as: values out of range give the default,
// never a negative width or a font of 999.
TEST(PreferenceTable, StoredTextsReadAsTheProgramAlwaysReadThemOrAsTheDefault) {
  struct Case {
    PreferenceId id;
    const wchar_t* text;
    int expected;
  };
  const Case cases[] = {
      {PreferenceId::listWidth, L"-101", 9},          // a step of -100
      {PreferenceId::listWidth, L"-1", 9},            // a step of 0
      {PreferenceId::listWidth, L"35", 9},            // a step of 36
      {PreferenceId::listWidth, L"2147483647", 9},    // past the int limit once the step is added
      {PreferenceId::listWidth, L"12.9", 13},         // the fraction cut off
      {PreferenceId::listWidth, L"20px", 21},         // the leading number
      {PreferenceId::listWidth, L"", 1},              // an empty value is 0, as always
      {PreferenceId::listFontSize, L"999", 14},
      {PreferenceId::listFontSize, L"-1", 14},
      {PreferenceId::listFontSize, L"8", 14},         // 22 points
      {PreferenceId::listFontSize, L"2147483647", 14},
      {PreferenceId::listFontSize, L"-2147483648", 14},
      {PreferenceId::listFontSize, L"3", 12},
      {PreferenceId::listFontSize, L"abc", 6},        // no number is 0
      {PreferenceId::sendKey, L"3", 0},
      {PreferenceId::sendKey, L"-1", 0},
      {PreferenceId::sendKey, L"2 ", 2},
      {PreferenceId::residentList, L"2", 0},
      {PreferenceId::residentList, L"1.9", 1},
      {PreferenceId::f4, L"", 0},                     // only "启用" is on
      {PreferenceId::f4, L"是", 0},
      {PreferenceId::mostUsedFirst, L"1", 1},
      {PreferenceId::mostUsedFirst, L"-1", 0},
      {PreferenceId::settingsPage, L"4", 0},
      {PreferenceId::settingsPage, L"-1", 0},
      {PreferenceId::hotkey, L"0", 0x73},     // no key at all
      {PreferenceId::hotkey, L"4096", 0x73},  // past the four modifiers
      {PreferenceId::hotkey, L"-5", 0x73},
      {PreferenceId::hotkey, L"120", 120},    // F9
  };
  for (const Case& c : cases) {
    const PreferenceRow& row = preferenceRow(c.id);
    SCOPED_TRACE(narrow(std::wstring(row.section) + L"=" + c.text));
    TempFolder folder;
    const std::wstring ini = folder.file(L"Tvl.ini");
    ASSERT_TRUE(SettingsFile::write(ini, row.section, row.key, c.text));
    EXPECT_EQ(preferenceValue(readPreferences(ini), c.id), c.expected);
  }
}

}  // namespace
