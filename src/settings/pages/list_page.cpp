/*
 * Builds the list page: two drop-down lists bound to the font size and width rows, two bound check
 * boxes, and an unbound hotkey box with a Win check box beside it. showHotkey fills the hotkey box
 * from the preferences. hotkeyEdited reads it back, converting between the box's HOTKEYF_ flags
 * and MOD_ modifiers, probes the key with RegisterHotKey, and then either reports the choice to
 * the host or puts back the key in force. hotkeyName gives the text the status line uses.
 */
#include "settings/pages/list_page.h"

#include <commctrl.h>

#include <iterator>

#include "core/text.h"
#include "settings/settings_ids.h"

using namespace settings_ids;

namespace {

void addEntry(HWND combo, const std::wstring& entryText, int value) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText.c_str()));
  // CB_ADDSTRING returns a negative error code when the entry could not be added; only a real
  // position gets the value.
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
}

// The hotkey box speaks HOTKEYF_ flags, RegisterHotKey MOD_ ones; Win is the box beside it.
int hotkeyOfBox(HWND box, bool win) {
  // The low byte holds the virtual key and the high byte the HOTKEYF_ flags; Ctrl+Shift+K gives
  // 'K' with MOD_CONTROL | MOD_SHIFT.
  const auto word = static_cast<WORD>(SendMessageW(box, HKM_GETHOTKEY, 0, 0));
  const BYTE flags = HIBYTE(word);
  int modifiers = win ? MOD_WIN : 0;
  if (flags & HOTKEYF_ALT) modifiers |= MOD_ALT;
  if (flags & HOTKEYF_CONTROL) modifiers |= MOD_CONTROL;
  if (flags & HOTKEYF_SHIFT) modifiers |= MOD_SHIFT;
  return makeHotkey(LOBYTE(word), modifiers);
}

// Whether another window holds the key now: registered for a moment on the page and given back at once.
bool hotkeyTaken(HWND page, int hotkey) {
  constexpr int kProbeId = 0xBFF0;
  // Any failure to register counts as taken.
  if (!RegisterHotKey(page, kProbeId, static_cast<UINT>(hotkeyModifiers(hotkey)), static_cast<UINT>(hotkeyKey(hotkey))))
    return true;
  UnregisterHotKey(page, kProbeId);
  return false;
}

}  // namespace

std::wstring hotkeyName(int hotkey) {
  const int modifiers = hotkeyModifiers(hotkey);
  std::wstring name;
  if (modifiers & MOD_CONTROL) name += L"Ctrl+";
  if (modifiers & MOD_ALT) name += L"Alt+";
  if (modifiers & MOD_SHIFT) name += L"Shift+";
  if (modifiers & MOD_WIN) name += L"Win+";
  const UINT key = static_cast<UINT>(hotkeyKey(hotkey));
  // The F keys have consecutive codes, so VK_F4 gives "F4".
  if (key >= VK_F1 && key <= VK_F24) return name + L"F" + text::decimal(key - VK_F1 + 1);
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return name + static_cast<wchar_t>(key);
  wchar_t keyText[64] = L"";
  // GetKeyNameTextW takes the scan code in bits 16 to 23, laid out as in a key message's lParam; a
  // key with no scan code falls through to "#" and its code in decimal.
  const LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  if (scan && GetKeyNameTextW(scan, keyText, static_cast<int>(std::size(keyText))) > 0) return name + keyText;
  return name + L"#" + text::decimal(key);
}

layout::Item ListPage::createControls() {
  HWND fontLabel = addLabel(kFontSizeLabel, L"字体大小：");
  HWND fontSize = addDropDown(kFontSize);
  // Eight sizes, 6 to 20 points in steps of 2; each entry carries its size.
  for (int points = 6; points <= 20; points += 2) addEntry(fontSize, text::decimal(points), points);
  bindDropDown(fontSize, PreferenceId::listFontSize);
  HWND widthLabel = addLabel(kListWidthLabel, L"列表宽度：");
  HWND width = addDropDown(kListWidth);
  // Entries read 360px to 700px but carry the step 1 to 35 that the row stores: step 5 shows as
  // 400px.
  for (int step = 1; step <= 35; ++step) addEntry(width, text::decimal(350 + 10 * step) + L"px", step);
  bindDropDown(width, PreferenceId::listWidth);

  HWND box = addGroupBox(kListBox, L"快捷列表");
  HWND resident = addCheckBox(kResident, L"列表常驻");
  bindCheckBox(resident, PreferenceId::residentList);
  HWND f4 = addCheckBox(kF4, L"弹出列表（F4)");
  bindCheckBox(f4, PreferenceId::f4);
  INITCOMMONCONTROLSEX hotkeyClass{sizeof(hotkeyClass), ICC_HOTKEY_CLASS};
  InitCommonControlsEx(&hotkeyClass);
  HWND hotkeyLabel = addLabel(kHotkeyLabel, L"快捷键：");
  HWND hotkey = addControl(HOTKEY_CLASSW, L"", WS_TABSTOP | WS_BORDER, kHotkey);
  HWND win = addCheckBox(kHotkeyWin, L"Win");
  HWND status = addLabel(kHotkeyStatus, L"");

  using namespace layout;
  return column({
      row({cell(fontLabel, 70, 24), dropDown(fontSize, 60, 24, 180)}),
      row({cell(widthLabel, 70, 24), dropDown(width, 80, 24, 240)}),
      group(box, column({cell(resident, 120, 20), cell(f4, 130, 20),
                         row({cell(hotkeyLabel, 56, 24), cell(hotkey, 120, 24), cell(win, 50, 24)}),
                         cell(status, 340, 20)})),
  });
}

void ListPage::showPreferences(const Preferences& now) {
  SettingsPage::showPreferences(now);
  // The hotkey box is bound to no row, so the base call leaves it alone.
  showHotkey(now.hotkey);
}

void ListPage::showHotkey(int hotkey) {
  const int modifiers = hotkeyModifiers(hotkey);
  BYTE flags = 0;
  if (modifiers & MOD_ALT) flags |= HOTKEYF_ALT;
  if (modifiers & MOD_CONTROL) flags |= HOTKEYF_CONTROL;
  if (modifiers & MOD_SHIFT) flags |= HOTKEYF_SHIFT;
  // showing_ makes hotkeyEdited ignore any notification these two sets cause.
  showing_ = true;
  SendMessageW(control(kHotkey), HKM_SETHOTKEY, MAKEWORD(hotkeyKey(hotkey), flags), 0);
  SendMessageW(control(kHotkeyWin), BM_SETCHECK, (modifiers & MOD_WIN) ? BST_CHECKED : BST_UNCHECKED, 0);
  showing_ = false;
}

bool ListPage::onCommand(int id, int code) {
  if ((id == kHotkey && code == EN_CHANGE) || (id == kHotkeyWin && code == BN_CLICKED)) {
    hotkeyEdited();
    return true;
  }
  return false;
}

// A whole key (not a modifier alone) becomes the hotkey unless another program holds it; then the box shows
// the key in force again and says why.
void ListPage::hotkeyEdited() {
  if (showing_) return;
  const bool win = SendMessageW(control(kHotkeyWin), BM_GETCHECK, 0, 0) == BST_CHECKED;
  const int chosen = hotkeyOfBox(control(kHotkey), win);
  const int inForce = host_.preferences().hotkey;
  // A key of 0 means only modifiers are held or the box is empty; neither that nor the key already
  // in force is probed or reported.
  if (hotkeyKey(chosen) == 0 || chosen == inForce) {
    SetWindowTextW(control(kHotkeyStatus), L"");
    return;
  }
  if (hotkeyTaken(window_, chosen)) {
    SetWindowTextW(control(kHotkeyStatus), (L"该快捷键已被其他程序占用：" + hotkeyName(chosen) + L"，仍使用 " + hotkeyName(inForce)).c_str());
    showHotkey(inForce);
    return;
  }
  SetWindowTextW(control(kHotkeyStatus), L"");
  host_.preferenceChosen(PreferenceId::hotkey, chosen);
}
