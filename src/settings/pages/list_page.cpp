#include "settings/pages/list_page.h"

#include "core/text.h"
#include "settings/settings_ids.h"

using namespace settings_ids;

namespace {

void addEntry(HWND combo, const std::wstring& entryText, int value) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText.c_str()));
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
}

}  // namespace

layout::Item ListPage::createControls() {
  HWND fontLabel = addLabel(kFontSizeLabel, L"字体大小：");
  HWND fontSize = addDropDown(kFontSize);
  for (int points = 6; points <= 20; points += 2) addEntry(fontSize, text::decimal(points), points);
  bindDropDown(fontSize, PreferenceId::listFontSize);
  HWND widthLabel = addLabel(kListWidthLabel, L"列表宽度：");
  HWND width = addDropDown(kListWidth);
  for (int step = 1; step <= 35; ++step) addEntry(width, text::decimal(350 + 10 * step) + L"px", step);
  bindDropDown(width, PreferenceId::listWidth);

  HWND box = addGroupBox(kListBox, L"快捷列表");
  HWND resident = addCheckBox(kResident, L"列表常驻");
  bindCheckBox(resident, PreferenceId::residentList);
  HWND f4 = addCheckBox(kF4, L"弹出列表（F4)");
  bindCheckBox(f4, PreferenceId::f4);

  using namespace layout;
  return column({
      row({cell(fontLabel, 70, 24), dropDown(fontSize, 60, 24, 180)}),
      row({cell(widthLabel, 70, 24), dropDown(width, 80, 24, 240)}),
      group(box, column({cell(resident, 120, 20), cell(f4, 130, 20)})),
  });
}
