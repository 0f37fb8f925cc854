#include "settings/pages/send_page.h"

#include "settings/settings_ids.h"

using namespace settings_ids;

layout::Item SendPage::createControls() {
  HWND box = addGroupBox(kSendBox, L"自动发送");
  HWND enter = addCheckBox(kEnterRule, L"Enrer键");
  HWND ctrlEnter = addCheckBox(kCtrlEnterRule, L"Ctrl+Enter键");
  bindCheckBox(enter, PreferenceId::sendKey, static_cast<int>(SendKey::enter), static_cast<int>(SendKey::none));
  bindCheckBox(ctrlEnter, PreferenceId::sendKey, static_cast<int>(SendKey::ctrlEnter), static_cast<int>(SendKey::none));
  HWND everyPart = addCheckBox(kEveryPartSendKey, L"图文短语每段都按发送键");
  bindCheckBox(everyPart, PreferenceId::sendKeyAfterEveryPart);
  using namespace layout;
  return column({group(box, column({cell(enter, 120, 20), cell(ctrlEnter, 120, 20), cell(everyPart, 180, 20)}))});
}
