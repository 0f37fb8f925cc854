/*
 * Maps each user preference to its INI section, key and stored text through one table, and reads
 * or writes preferences with it. Each row carries a codec that turns stored text into an int and
 * back. Words compare with a yes text; integers and numbers take the leading number, then apply
 * scale and offset. A row also holds a default, an inclusive range and accessors into Preferences.
 * readPreferences walks every row in table order, while the write functions look up one row by id.
 */
#include "core/preferences.h"

#include <algorithm>
#include <iterator>

#include "core/portable/number_text.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace {

using Kind = PreferenceCodec::Kind;

constexpr PreferenceCodec kInteger{Kind::integer};
constexpr PreferenceCodec kNumber{Kind::number};

// The bytes each preference has always been stored as: the send key as 0, 1 or 2 under [设置]; the font size as
// the position in the settings window's list (0 is 6 points, 1 is 8, ...); the list width as step - 1.
constexpr PreferenceRow kTable[] = {
    {PreferenceId::sendKey, L"设置", L"发送规则", kInteger, 0, 0, 2,
     [](const Preferences& p) { return static_cast<int>(p.sendKey); },
     [](Preferences& p, int v) { p.sendKey = static_cast<SendKey>(v); }},
    {PreferenceId::residentList, L"是否启用半悬浮", L"是否启用", kNumber, 0, 0, 1,
     [](const Preferences& p) { return p.residentList ? 1 : 0; }, [](Preferences& p, int v) { p.residentList = v != 0; }},
    {PreferenceId::f4, L"是否启用F4快捷键", L"是否启用", {Kind::words, 1, 0, L"启用", L"不启用"}, 1, 0, 1,
     [](const Preferences& p) { return p.f4Enabled ? 1 : 0; }, [](Preferences& p, int v) { p.f4Enabled = v != 0; }},
    {PreferenceId::listFontSize, L"字体大小", L"字体大小", {Kind::integer, 2, 6}, 14, 6, 20,
     [](const Preferences& p) { return p.listFontSize; }, [](Preferences& p, int v) { p.listFontSize = v; }},
    {PreferenceId::listWidth, L"塔沃列表宽度", L"宽度", {Kind::number, 1, 1}, 9, 1, 35,
     [](const Preferences& p) { return p.listWidthStep; }, [](Preferences& p, int v) { p.listWidthStep = v; }},
    {PreferenceId::mostUsedFirst, L"常用优先", L"是否启用", kInteger, 0, 0, 1,
     [](const Preferences& p) { return p.mostUsedFirst ? 1 : 0; }, [](Preferences& p, int v) { p.mostUsedFirst = v != 0; }},
    {PreferenceId::settingsPage, L"设置窗口", L"页", kInteger, 0, 0, 3,
     [](const Preferences& p) { return p.settingsPage; }, [](Preferences& p, int v) { p.settingsPage = v; }},
    {PreferenceId::sendKeyAfterEveryPart, L"图文发送", L"每段发送", kInteger, 0, 0, 1,
     [](const Preferences& p) { return p.sendKeyAfterEveryPart ? 1 : 0; },
     [](Preferences& p, int v) { p.sendKeyAfterEveryPart = v != 0; }},
    // A key of one's choice; the F4 row above still says whether there is a hotkey at all.
    {PreferenceId::hotkey, L"快捷键", L"弹出列表", kInteger, kDefaultHotkey, 0x01, 0xFFF,
     [](const Preferences& p) { return p.hotkey; }, [](Preferences& p, int v) { p.hotkey = v; }},
};

// Scaled in wide numbers and saturated: a stored number may be anything up to the int limits.
int saturated(double value) { return number_text::truncateToInt(value); }

}  // namespace

std::span<const PreferenceRow> preferenceTable() { return kTable; }

const PreferenceRow& preferenceRow(PreferenceId id) {
  // An id not in the table falls back to the first row, the send key.
  const auto at = std::find_if(std::begin(kTable), std::end(kTable), [id](const PreferenceRow& r) { return r.id == id; });
  return at != std::end(kTable) ? *at : kTable[0];
}

int decodePreference(const PreferenceCodec& codec, const std::wstring& stored) {
  switch (codec.kind) {
    case Kind::words:
      // Only an exact match with the yes text gives 1; any other text, or a codec with no yes
      // text, gives 0.
      return codec.yes && stored == codec.yes ? 1 : 0;
    case Kind::integer: {
      // The whole stored integer first, as it was always read, then scaled.
      const int whole = saturated(static_cast<double>(number_text::leadingInteger(text::toGbk(stored))));
      // For the font size, with scale 2 and offset 6, a stored "4" gives 4 * 2 + 6 = 14 points.
      return saturated(static_cast<double>(whole) * codec.scale + codec.offset);
    }
    case Kind::number:
      // The fraction survives until the final cut: for the list width (scale 1, offset 1), a
      // stored "2.9" gives 3.9, cut to 3.
      return saturated(number_text::leadingNumber(text::toGbk(stored)) * codec.scale + codec.offset);
  }
  return 0;
}

std::wstring encodePreference(const PreferenceCodec& codec, int value) {
  if (codec.kind == Kind::words) return value ? codec.yes : codec.no;
  // The inverse of decoding: a font size of 14 is stored as (14 - 6) / 2 = 4.
  return text::decimal((static_cast<long long>(value) - codec.offset) / codec.scale);
}

bool inRange(const PreferenceRow& row, int value) { return value >= row.min && value <= row.max; }

int preferenceValue(const Preferences& p, PreferenceId id) { return preferenceRow(id).get(p); }
void setPreferenceValue(Preferences& p, PreferenceId id, int value) { preferenceRow(id).set(p, value); }

Preferences readPreferences(const std::wstring& ini) {
  Preferences p;
  for (const PreferenceRow& row : kTable) {
    // The default is passed in stored form, so a missing key decodes back to the default; a
    // decoded value outside [min, max] is replaced by the default as well.
    const std::wstring fallback = encodePreference(row.codec, row.defaultValue);
    const int value = decodePreference(row.codec, SettingsFile::read(ini, row.section, row.key, fallback));
    row.set(p, inRange(row, value) ? value : row.defaultValue);
  }
  return p;
}

bool writePreferenceValue(const std::wstring& ini, PreferenceId id, int value) {
  const PreferenceRow& row = preferenceRow(id);
  // Writes the value as given, without the range check that reading applies.
  return SettingsFile::write(ini, row.section, row.key, encodePreference(row.codec, value));
}

bool writePreference(const std::wstring& ini, PreferenceId id, const Preferences& p) {
  return writePreferenceValue(ini, id, preferenceValue(p, id));
}
