/*
 * Builds the send settings page: two check boxes and an option that write preferences, and a table
 * of per-program send keys. The table's rows come from rules_, which mirrors the [按程序发送] section
 * of Tvl.ini and is read again at creation and on each showPreferences. Adding and removing work
 * on a copy of rules_ that keep writes to the file first; only when that succeeds do rules_ and
 * the table change, so a failed write leaves both as they were. The program drop-down is refilled
 * from the programs with open windows each time it opens, and choosing a table row copies its
 * program and key into the fields below.
 */
#include "settings/pages/send_page.h"

#include <commctrl.h>

#include <algorithm>

#include "send/programs.h"
#include "settings/settings_ids.h"

using namespace settings_ids;

namespace {

// The send keys a program may get, as the table and the drop-down name them.
constexpr const wchar_t* kKeyNames[] = {L"不发送", L"Enter", L"Ctrl+Enter", L"Alt+S"};

// The SendKey value is used as an index into kKeyNames, so the enum order must match the array:
// key 2 gives "Ctrl+Enter". Any value past the end shows as the first name. The drop-down relies
// on the same order when it selects or reads an index.
const wchar_t* keyName(SendKey key) {
  const auto at = static_cast<size_t>(key);
  return at < std::size(kKeyNames) ? kKeyNames[at] : kKeyNames[0];
}

std::wstring windowText(HWND control) {
  // The length plus one leaves room for the terminator; resizing to the count copied drops it, and
  // an empty control gives an empty string.
  std::wstring s(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  s.resize(static_cast<size_t>(GetWindowTextW(control, s.data(), static_cast<int>(s.size()))));
  return s;
}

// A typed name without an extension is taken as the exe of that name.
std::wstring asExeName(const std::wstring& typed) {
  // ".exe" is added only when the name has no dot at all: "WeChat" becomes "WeChat.exe", while
  // "WeChat.exe" and "app.v2" stay as they are.
  std::wstring name = exeFileName(typed);
  if (!name.empty() && name.find(L'.') == std::wstring::npos) name += L".exe";
  return name;
}

void addColumn(HWND table, int at, const wchar_t* caption, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  // LVCOLUMNW's pszText is not const; the insert message only reads the caption.
  column.pszText = const_cast<wchar_t*>(caption);
  column.cx = width;
  SendMessageW(table, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
}

}  // namespace

layout::Item SendPage::createControls() {
  HWND box = addGroupBox(kSendBox, L"自动发送");
  HWND enter = addCheckBox(kEnterRule, L"Enrer键");
  HWND ctrlEnter = addCheckBox(kCtrlEnterRule, L"Ctrl+Enter键");
  // Both boxes are bound to the one sendKey preference, each with its own ticked value and
  // SendKey::none as the unticked value.
  bindCheckBox(enter, PreferenceId::sendKey, static_cast<int>(SendKey::enter), static_cast<int>(SendKey::none));
  bindCheckBox(ctrlEnter, PreferenceId::sendKey, static_cast<int>(SendKey::ctrlEnter), static_cast<int>(SendKey::none));
  HWND everyPart = addCheckBox(kEveryPartSendKey, L"图文短语每段都按发送键");
  bindCheckBox(everyPart, PreferenceId::sendKeyAfterEveryPart);

  HWND programBox = addGroupBox(kProgramBox, L"按程序发送");
  HWND table = addControl(WC_LISTVIEWW, L"", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                          kProgramTable);
  SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  addColumn(table, 0, L"程序", 170);
  addColumn(table, 1, L"发送键", 100);
  // CBS_DROPDOWN lets a name be typed that is not in the list.
  HWND program = addControl(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT, kProgramName);
  HWND key = addDropDown(kProgramKey);
  for (const wchar_t* name : kKeyNames) SendMessageW(key, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // The drop-down's indices equal the SendKey values because the entries were added in kKeyNames
  // order; Enter is preselected.
  SendMessageW(key, CB_SETCURSEL, static_cast<WPARAM>(SendKey::enter), 0);
  HWND add = addButton(kAddProgram, L"添加");
  HWND remove = addButton(kRemoveProgram, L"删除");
  HWND note = addLabel(kProgramNote, L"未列出的程序按上面的选择发送");
  // This must come after the combo box exists, because fillPrograms finds it through
  // control(kProgramName).
  fillPrograms();
  rules_ = readProgramSendKeys(iniPath_);
  showRules();

  using namespace layout;
  return column({
      group(box, column({cell(enter, 120, 20), cell(ctrlEnter, 120, 20), cell(everyPart, 180, 20)})),
      group(programBox, column({
                            cell(table, 300, 120),
                            row({dropDown(program, 140, 24, 200), dropDown(key, 96, 24, 120), cell(add, 48, 24), cell(remove, 48, 24)}),
                            cell(note, 300, 20),
                        })),
  });
}

void SendPage::showPreferences(const Preferences& now) {
  SettingsPage::showPreferences(now);
  rules_ = readProgramSendKeys(iniPath_);  // a restore brings its own table
  showRules();
}

bool SendPage::onCommand(int id, int code) {
  // Refilling on each opening lists the programs whose windows are open at that moment, while
  // keeping whatever was typed.
  if (id == kProgramName && code == CBN_DROPDOWN) {
    fillPrograms();  // the windows open now
    return true;
  }
  if (code != BN_CLICKED) return false;
  if (id == kAddProgram) addRule();
  else if (id == kRemoveProgram) removeRule();
  else return false;
  return true;
}

// A row chosen in the table is put in the fields below it, ready to be given another key or removed.
LRESULT SendPage::onNotify(const NMHDR& note) {
  if (note.idFrom != kProgramTable || note.code != LVN_ITEMCHANGED) return 0;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(note);
  // Only a row that becomes selected counts; deselection and other state changes on a row that was
  // already selected are ignored.
  if (!(change.uNewState & LVIS_SELECTED) || (change.uOldState & LVIS_SELECTED)) return 0;
  // Row indices equal rules_ indices because showRules inserts the rows in rules_ order and the
  // table does not sort.
  if (change.iItem < 0 || static_cast<size_t>(change.iItem) >= rules_.size()) return 0;
  const ProgramSendKey& rule = rules_[static_cast<size_t>(change.iItem)];
  SetWindowTextW(control(kProgramName), rule.program.c_str());
  SendMessageW(control(kProgramKey), CB_SETCURSEL, static_cast<WPARAM>(rule.key), 0);
  return 0;
}

void SendPage::fillPrograms() {
  HWND program = control(kProgramName);
  const std::wstring typed = windowText(program);
  // Resetting the list also empties the edit field, which is why the typed text is read first and
  // put back afterwards.
  SendMessageW(program, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& name : programsWithWindows())
    SendMessageW(program, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SetWindowTextW(program, typed.c_str());
}

void SendPage::showRules() {
  HWND table = control(kProgramTable);
  // The table is rebuilt in full each time, so it can never hold rows that rules_ lacks.
  SendMessageW(table, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rules_.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(rules_[i].program.c_str());
    const auto at = SendMessageW(table, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The second column is set on the index the insert returned.
    item.iItem = static_cast<int>(at);
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(keyName(rules_[i].key));
    SendMessageW(table, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
}

// A program already in the table gets the new key in its place.
void SendPage::addRule() {
  // The name is checked after the extension is added, so an empty or blank field is refused here.
  const std::wstring program = asExeName(windowText(control(kProgramName)));
  if (program.empty()) {
    showMessage(L"请选择或输入程序名（如 WeChat.exe）。", L"按程序发送");
    return;
  }
  const LRESULT chosen = SendMessageW(control(kProgramKey), CB_GETCURSEL, 0, 0);
  // With no selection, CB_GETCURSEL returns -1, and Enter is used instead.
  const SendKey key = chosen >= 0 && chosen < static_cast<LRESULT>(std::size(kKeyNames)) ? static_cast<SendKey>(chosen) : SendKey::enter;
  ProgramSendKeys rules = rules_;
  // The match uses sameProgram, and a matching rule keeps its place in the table.
  const auto at = std::find_if(rules.begin(), rules.end(), [&](const ProgramSendKey& r) { return sameProgram(r.program, program); });
  if (at != rules.end())
    at->key = key;
  else
    rules.push_back({program, key});
  // The field is cleared only after a successful write, so after a failure the name stays there
  // for another try.
  if (keep(rules)) SetWindowTextW(control(kProgramName), L"");
}

void SendPage::removeRule() {
  // Searching from -1 returns the first selected row, or -1 when there is none.
  const auto at = SendMessageW(control(kProgramTable), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (at < 0 || static_cast<size_t>(at) >= rules_.size()) return;
  ProgramSendKeys rules = rules_;
  rules.erase(rules.begin() + at);
  keep(rules);
}

// Written before it is shown: the table shows what the file holds.
bool SendPage::keep(const ProgramSendKeys& rules) {
  if (!writeProgramSendKeys(iniPath_, rules)) {
    showMessage(L"无法保存设置：Tvl.ini 写入失败。", L"按程序发送", MB_OK | MB_ICONWARNING);
    return false;
  }
  rules_ = rules;
  showRules();
  return true;
}
