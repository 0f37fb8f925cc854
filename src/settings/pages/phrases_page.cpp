/*
 * Edits the phrase library: a drop-down of numbers picks a phrase, the multi-line editor shows and
 * takes its text, and a group chooser sets its group. Buttons add, modify and delete phrases,
 * insert placeholder marks, import, export, manage groups and set a picture. entryIds_ and groups_
 * mirror the two drop-down lists position by position, so each is refilled together with its list.
 * Every change runs through changeStore, which applies it to library_ and returns whether it was
 * saved along with fresh phrases and groups. The page refills its lists from that result and then
 * calls host_.phrasesChanged.
 */
#include "settings/pages/phrases_page.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "core/files.h"
#include "core/text.h"
#include "core/ui.h"
#include "send/portable/placeholders.h"
#include "settings/phrase_transfer.h"
#include "settings/settings_ids.h"

using namespace settings_ids;

namespace {

constexpr wchar_t kSaveFailed[] = L"保存失败，内容未保存！";

// The list's tab of every group bears this name; a group of that name could not be told from it.
constexpr wchar_t kEveryGroupTab[] = L"全部";

std::wstring trimmed(const std::wstring& s) {
  constexpr wchar_t kBlanks[] = L" \t\r\n\u3000";  // the last one is the full-width space of Chinese input
  const size_t first = s.find_first_not_of(kBlanks);
  return first == std::wstring::npos ? std::wstring() : s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

void addEntry(HWND combo, const std::wstring& entryText, int value) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText.c_str()));
  // A negative result is an error code, so only an entry that was added gets its value.
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
}

// A position past the last entry selects the last one; -1 (or less) selects none.
void selectEntry(HWND combo, int position) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  // With 5 entries, 7 becomes 4; with none, every position becomes -1 and nothing is selected.
  if (position >= count) position = count - 1;
  if (position < -1) position = -1;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

int selectedPosition(HWND combo) {
  const LRESULT position = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // Nothing selected gives CB_ERR, returned as -1.
  return position == CB_ERR ? -1 : static_cast<int>(position);
}

}  // namespace

layout::Item PhrasesPage::createControls() {
  HWND numberLabel = addLabel(kNumberLabel, L"序号：");
  numberList_ = addDropDown(kNumberList);
  HWND clear = addButton(kClear, L"清 空");
  add_ = addButton(kAdd, L"添 加");
  HWND modify = addButton(kModify, L"修 改");
  HWND remove = addButton(kDelete, L"删 除 ");
  editor_ = addControl(WC_EDITW, L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, kEditor,
                       WS_EX_CLIENTEDGE);
  SendMessageW(editor_, EM_SETLIMITTEXT, 0, 0);  // 0: as long as the system allows
  HWND insertLabel = addLabel(kInsertLabel, L"插入：");
  std::vector<layout::Item> insertRow{layout::cell(insertLabel, 40, 24)};
  // One button per placeholder mark, with ids counting up from kFirstInsertMark; onCommand maps an
  // id back to its mark by subtracting that first id.
  for (size_t i = 0; i < std::size(kPlaceholderMarks); ++i) {
    const std::wstring mark(kPlaceholderMarks[i]);
    insertRow.push_back(layout::cell(addButton(kFirstInsertMark + static_cast<int>(i), mark.c_str()), 64, 24));
  }
  // The stretch takes the row's spare width to the right of the mark buttons.
  insertRow.push_back(layout::stretch());
  HWND mostUsedFirst = addCheckBox(kMostUsedFirst, L"常用优先");
  bindCheckBox(mostUsedFirst, PreferenceId::mostUsedFirst);
  HWND import = addButton(kImport, L"导入");
  HWND exportButton = addButton(kExport, L"导出");
  HWND groupLabel = addLabel(kGroupLabel, L"分组：");
  group_ = addDropDown(kGroup);
  HWND addGroup = addButton(kAddGroup, L"新建分组");
  HWND renameGroup = addButton(kRenameGroup, L"重命名");
  HWND deleteGroup = addButton(kDeleteGroup, L"删除分组");
  HWND choosePicture = addButton(kChoosePicture, L"配图…");
  HWND removePicture = addButton(kRemovePicture, L"去掉配图");
  pictureName_ = addLabel(kPictureName, L"");

  using namespace layout;
  return column({
      row({cell(numberLabel, 40, 24), dropDown(numberList_, 68, 24, 200), stretch(), cell(clear, 64, 24),
           cell(add_, 64, 24), cell(modify, 64, 24), cell(remove, 64, 24)}),
      cell(editor_, 500, 300),
      row(std::move(insertRow)),
      row({cell(mostUsedFirst, 93, 20), stretch(), cell(import, 64, 24), cell(exportButton, 64, 24)}),
      row({cell(groupLabel, 40, 24), dropDown(group_, 220, 24, 200), stretch(), cell(addGroup, 64, 24),
           cell(renameGroup, 64, 24), cell(deleteGroup, 64, 24)}),
      row({cell(pictureName_, 300, 24), stretch(), cell(choosePicture, 64, 24), cell(removePicture, 64, 24)}),
  });
}

bool PhrasesPage::onCommand(int id, int code) {
  const int mark = id - kFirstInsertMark;
  // Every notification from a mark button ends here; only a click inserts.
  if (mark >= 0 && mark < static_cast<int>(std::size(kPlaceholderMarks))) {
    if (code == BN_CLICKED) insertMark(kPlaceholderMarks[static_cast<size_t>(mark)]);
    return true;
  }
  if (id == kNumberList) {
    // Only a new selection shows a phrase; the list's other notifications are taken and dropped.
    if (code == CBN_SELCHANGE) onNumberChosen();
    return true;
  }
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kClear:
      clearEditor();
      return true;
    case kAdd:
      addPhrase();
      return true;
    case kModify:
      modifyPhrase();
      return true;
    case kDelete:
      deletePhrase();
      return true;
    case kImport:
      importPhrases();
      return true;
    case kExport:
      exportPhrases();
      return true;
    case kAddGroup:
      addGroup();
      return true;
    case kRenameGroup:
      renameGroup();
      return true;
    case kDeleteGroup:
      deleteGroup();
      return true;
    case kChoosePicture:
      choosePicture();
      return true;
    case kRemovePicture:
      removePicture();
      return true;
  }
  return false;
}

// ---- The store ----

PhrasesPage::StoreState PhrasesPage::readStore() const {
  // Reading is not checked here, so saved is always true.
  return {true, library_.phrases(), library_.groups()};
}

// The page changes only once the store has saved the change, so a store that cannot be written never loses the
// text in the edit box.
PhrasesPage::StoreState PhrasesPage::changeStore(const std::function<bool(PhraseLibrary&)>& change) const {
  // The state is returned whether or not the change was saved; callers check saved before using
  // the rest.
  const bool saved = change(library_);
  return {saved, library_.phrases(), library_.groups()};
}

std::optional<PhraseLibrary::Phrase> PhrasesPage::storedPhrase(long long id) const { return library_.phrase(id); }

// ---- The editor, the numbers and the group chooser ----

std::wstring PhrasesPage::editorText() const { return ui::windowText(editor_); }
void PhrasesPage::setEditorText(const std::wstring& phrase) { SetWindowTextW(editor_, phrase.c_str()); }
void PhrasesPage::focusEditor() { SetFocus(editor_); }

void PhrasesPage::setEditorFontSize(int points) {
  // A negative height asks for that character height in pixels: 12 points is -16 at 96 DPI and -24
  // at 144 DPI.
  UniqueFont font(ui::createFont(-MulDiv(points, static_cast<int>(dpi_), 72)));
  ui::setFont(editor_, font.get());
  editorFont_ = std::move(font);  // the former font is deleted only now that the edit box no longer uses it
  editorPoints_ = points;
}

void PhrasesPage::showPreferences(const Preferences& now) {
  SettingsPage::showPreferences(now);
  // The font is rebuilt only when the size changed.
  if (now.listFontSize != editorPoints_) setEditorFontSize(now.listFontSize);
}

// layOut has already set dpi_ to the new DPI, so the font's pixel height follows it.
void PhrasesPage::onDpiChanged() { setEditorFontSize(host_.preferences().listFontSize); }

// The numbers 1, 2, ... of every phrase in list order; the entries keep the phrases' ids.
void PhrasesPage::fillNumberList(const std::vector<PhraseLibrary::Phrase>& phrases) {
  SendMessageW(numberList_, CB_RESETCONTENT, 0, 0);
  entryIds_.clear();
  for (const PhraseLibrary::Phrase& phrase : phrases) {
    // Entry n, counting from 1, is position n - 1 in entryIds_: phrases with ids 40, 12 and 7 give
    // entries 1, 2, 3 and entryIds_ {40, 12, 7}.
    entryIds_.push_back(phrase.id);
    const int n = static_cast<int>(entryIds_.size());
    addEntry(numberList_, text::decimal(n), n);
  }
}

// The number entry of the phrase; -1 when the list has none.
int PhrasesPage::entryOf(long long phraseId) const {
  const auto at = std::find(entryIds_.begin(), entryIds_.end(), phraseId);
  return at == entryIds_.end() ? -1 : static_cast<int>(at - entryIds_.begin());
}

// The phrase of the selected number entry; 0 when none is selected.
long long PhrasesPage::selectedPhraseId() const {
  const int position = selectedPosition(numberList_);
  // On this page 0 stands for no phrase; addPhrase also treats an id of 0 as failure.
  return position >= 0 && static_cast<size_t>(position) < entryIds_.size() ? entryIds_[static_cast<size_t>(position)] : 0;
}

void PhrasesPage::showPhrase(const PhraseLibrary::Phrase& phrase) {
  setEditorText(phrase.text);
  chooseGroup(phrase.groupId);
  showPictureName(phrase.picture);
}

void PhrasesPage::showPictureName(const std::wstring& picturePath) {
  const size_t slash = picturePath.find_last_of(L"\\/");
  // Only the file name after the last slash or backslash is shown; an empty path says there is no
  // picture.
  const std::wstring name = slash == std::wstring::npos ? picturePath : picturePath.substr(slash + 1);
  SetWindowTextW(pictureName_, name.empty() ? L"配图：无" : (L"配图：" + name).c_str());
}

// The groups in their order; the chooser keeps naming the group it named when that group is still there,
// else the default group.
void PhrasesPage::fillGroupChooser(const std::vector<PhraseLibrary::Group>& groups) {
  // Read before the list is reset, because the reset drops the selection.
  const long long kept = chosenGroup();
  SendMessageW(group_, CB_RESETCONTENT, 0, 0);
  groups_ = groups;
  for (const PhraseLibrary::Group& group : groups_)
    SendMessageW(group_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group.name.c_str()));
  const bool keptThere = std::any_of(groups_.begin(), groups_.end(), [&](const PhraseLibrary::Group& g) { return g.id == kept; });
  chooseGroup(keptThere ? kept : PhraseStore::kDefaultGroup);
}

void PhrasesPage::chooseGroup(long long groupId) {
  const auto at = std::find_if(groups_.begin(), groups_.end(), [&](const PhraseLibrary::Group& g) { return g.id == groupId; });
  // An unknown group clears the selection, which chosenGroup then reads as the default group.
  selectEntry(group_, at == groups_.end() ? -1 : static_cast<int>(at - groups_.begin()));
}

// The group the chooser names; the default group when it names none.
long long PhrasesPage::chosenGroup() const {
  const int position = selectedPosition(group_);
  return position >= 0 && static_cast<size_t>(position) < groups_.size() ? groups_[static_cast<size_t>(position)].id
                                                                           : PhraseStore::kDefaultGroup;
}

// Fills the numbers from the phrases just read and shows the one at `position`, clamped like any selection.
void PhrasesPage::showPhrases(const std::vector<PhraseLibrary::Phrase>& phrases, int position) {
  fillNumberList(phrases);
  selectEntry(numberList_, position);
  const int shown = selectedPosition(numberList_);
  if (shown >= 0) {
    // fillNumberList makes one entry per phrase, so a selected position is also an index into
    // phrases.
    showPhrase(phrases[static_cast<size_t>(shown)]);
  } else {
    setEditorText(L"");
    showPictureName(L"");
  }
}

// A store that cannot be read leaves the numbers and the editor empty.
void PhrasesPage::showStoreFromStart() {
  const StoreState state = readStore();
  // Groups are filled first because showPhrase picks the phrase's group from groups_.
  fillGroupChooser(state.groups);
  showPhrases(state.phrases, 0);
}

void PhrasesPage::showInitialState() {
  // When the store cannot be made, the lists stay empty and the Add button is disabled, which also
  // takes it out of tabStops.
  if (library_.ensureStore(PhraseLibrary::Seeds::no))
    showStoreFromStart();
  else
    EnableWindow(add_, FALSE);
}

void PhrasesPage::pointAt(long long phraseId) {
  // Looked up in the store by id, so a phrase that is no longer stored is ignored.
  const auto phrase = storedPhrase(phraseId);
  if (!phrase) return;
  if (entryOf(phraseId) < 0) {  // the store changed since the page read it
    const StoreState state = readStore();
    fillNumberList(state.phrases);
    fillGroupChooser(state.groups);
  }
  selectEntry(numberList_, entryOf(phraseId));
  showPhrase(*phrase);
}

// ---- Phrase edits ----

void PhrasesPage::onNumberChosen() {
  // Read from the store again, so the editor shows what is saved; with nothing selected the id is
  // 0 and the editor empties.
  const auto phrase = storedPhrase(selectedPhraseId());
  if (phrase) {
    showPhrase(*phrase);
  } else {
    setEditorText(L"");
    showPictureName(L"");
  }
}

void PhrasesPage::addPhrase() {
  const std::wstring phrase = editorText();
  // Only an empty box is refused; text made only of blanks is still added.
  if (phrase.empty()) {
    showMessage(L"当前无内容，添加失败！", L"【添加】");
    focusEditor();
    return;
  }
  long long addedId = 0;
  // The new phrase goes into the group the chooser names, or into the default group when it names
  // none.
  const long long group = chosenGroup();
  const StoreState after = changeStore([&](PhraseLibrary& library) {
    addedId = library.add(group, phrase).value_or(0);
    return addedId != 0;
  });
  if (!after.saved) {
    showMessage(kSaveFailed, L"【添加】", MB_OK | MB_ICONERROR);
    focusEditor();
    return;
  }
  const auto at = std::find_if(after.phrases.begin(), after.phrases.end(),
                               [&](const PhraseLibrary::Phrase& p) { return p.id == addedId; });
  // If the new id is not in the list, the position equals the list's size and selectEntry clamps
  // it to the last entry.
  showPhrases(after.phrases, static_cast<int>(at - after.phrases.begin()));
  showMessage(L"添加成功！", L"【添加】");
  focusEditor();
  host_.phrasesChanged();
}

void PhrasesPage::modifyPhrase() {
  const long long id = selectedPhraseId();
  if (id == 0) {
    focusEditor();
    return;
  }
  const std::wstring phrase = editorText();
  const long long group = chosenGroup();
  // The editor's text and the chooser's group are saved together over the selected phrase.
  const StoreState after = changeStore([&](PhraseLibrary& library) { return library.modify(id, phrase, group); });
  focusEditor();
  if (!after.saved) {
    showMessage(kSaveFailed, L"【修改】", MB_OK | MB_ICONERROR);
    return;
  }
  // Moved into another group, the phrase has another number.
  fillNumberList(after.phrases);
  // The editor keeps its text; only the number list is rebuilt and the same phrase selected again.
  selectEntry(numberList_, entryOf(id));
  showMessage(L"修改成功！", L"【修改】", MB_OK | MB_ICONINFORMATION);
  host_.phrasesChanged();
}

void PhrasesPage::deletePhrase() {
  // Taken before the change: deleting number 3 of 5 then shows the former number 4, and deleting
  // number 5 shows the new number 4.
  const int position = selectedPosition(numberList_);
  const long long id = selectedPhraseId();
  if (id == 0) {
    focusEditor();
    return;
  }
  const StoreState after = changeStore([&](PhraseLibrary& library) { return library.remove(id); });
  if (!after.saved) {
    focusEditor();
    showMessage(kSaveFailed, L"【删除】", MB_OK | MB_ICONERROR);
    return;
  }
  showPhrases(after.phrases, position);  // the phrase that took its number, or the last one
  focusEditor();
  showMessage(L"已删除！", L"【删除】");
  host_.phrasesChanged();
}

// The mark replaces what is selected in the editor, as typing it would.
void PhrasesPage::insertMark(std::wstring_view mark) {
  const std::wstring text(mark);
  // TRUE makes the insertion undoable.
  SendMessageW(editor_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  focusEditor();
}

void PhrasesPage::clearEditor() {
  setEditorText(L"");
  focusEditor();
}

// ---- A phrase's picture ----

// The picture goes with the phrase whose number is selected; the text in the editor is not saved by it.
void PhrasesPage::choosePicture() {
  constexpr wchar_t kTitle[] = L"【配图】";
  const long long id = selectedPhraseId();
  if (id == 0) {
    showMessage(L"请先选择一条短语，再为它配图。", kTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  const auto file = phrase_transfer::transferDialogs.choosePictureFile(owner());
  // A cancelled dialog or an empty path changes nothing.
  if (!file || file->empty()) return;
  // With no check set, every file is refused, since no extension comes back.
  const std::optional<std::wstring> extension = pictureCheck_ ? pictureCheck_(*file) : std::nullopt;
  const size_t slash = file->find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? *file : file->substr(slash + 1);
  if (!extension) {
    showMessage(L"“" + name + L"”不是可以显示的图片（不是图片、文件已损坏、是空文件或图片太大），未配图。", kTitle,
                MB_OK | MB_ICONWARNING);
    return;
  }
  // The store gets the chosen file together with the extension the check gave.
  const StoreState after = changeStore([&](PhraseLibrary& library) { return library.setPicture(id, *file, *extension); });
  if (!after.saved) {
    showMessage(L"无法把图片复制到数据文件夹或保存配图，短语原有的配图未更换。", kTitle, MB_OK | MB_ICONERROR);
    return;
  }
  // The name shown is that of the stored picture, read back after the save.
  if (const auto phrase = storedPhrase(id)) showPictureName(phrase->picture);
  host_.phrasesChanged();
}

void PhrasesPage::removePicture() {
  const long long id = selectedPhraseId();
  const auto phrase = storedPhrase(id);
  // With nothing selected or no picture on the phrase, nothing happens and nothing is said.
  if (!phrase || phrase->picture.empty()) return;
  const StoreState after = changeStore([&](PhraseLibrary& library) { return library.clearPicture(id); });
  if (!after.saved) {
    showMessage(kSaveFailed, L"【去掉配图】", MB_OK | MB_ICONERROR);
    return;
  }
  showPictureName(L"");
  host_.phrasesChanged();
}

// ---- Import and export ----

void PhrasesPage::importPhrases() {
  const auto file = phrase_transfer::transferDialogs.chooseImportFile(owner());
  if (!file) return;
  const int answer = showMessage(kImportQuestion, kImportTitle, MB_YESNOCANCEL | MB_ICONQUESTION);
  // Yes merges, No replaces; Cancel or closing the box ends the import.
  if (answer != IDYES && answer != IDNO) return;
  const auto mode = answer == IDYES ? PhraseStore::ImportMode::merge : PhraseStore::ImportMode::replace;
  const auto outcome = phrase_transfer::importFile(library_, *file, mode);
  if (!outcome.ok) {
    showMessage(outcome.message, kImportTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  // The whole page is read again and the first phrase shown, since any number of phrases and
  // groups may have changed.
  showStoreFromStart();
  host_.phrasesChanged();
  showMessage(L"已导入 " + text::decimal(static_cast<long long>(outcome.added)) + L" 条短语。", kImportTitle);
}

void PhrasesPage::exportPhrases() {
  const auto file = phrase_transfer::transferDialogs.chooseExportFile(owner(), phrase_transfer::proposedExportPath());
  if (!file) return;
  // Only a failed export is reported.
  if (!phrase_transfer::exportFile(library_, *file)) showMessage(kExportFailedText, kExportTitle, MB_OK | MB_ICONWARNING);
}

// ---- Groups ----

std::wstring PhrasesPage::groupName(long long groupId) const {
  const auto at = std::find_if(groups_.begin(), groups_.end(), [&](const PhraseLibrary::Group& g) { return g.id == groupId; });
  // An unknown group gives an empty name.
  return at == groups_.end() ? std::wstring() : at->name;
}

// The typed name trimmed, as the store keeps it; nothing, once the user has been told why, when it is
// empty, the list's tab of every group, or the name of a group other than `renamed`.
std::optional<std::wstring> PhrasesPage::acceptableGroupName(const std::wstring& typed, long long renamed, const wchar_t* title) {
  const std::wstring name = trimmed(typed);
  std::wstring refusal;
  if (name.empty()) {
    refusal = L"分组名称不能为空。";
  } else if (name == kEveryGroupTab) {
    refusal = L"“全部”是短语列表里显示所有分组的标签，不能用作分组名称。";
  } else {
    // Names are compared exactly, after trimming, with the page's groups_; a `renamed` of 0, as
    // addGroup passes, compares with every group.
    for (const PhraseLibrary::Group& group : groups_)
      if (group.id != renamed && group.name == name) refusal = L"已有名为“" + name + L"”的分组，请换一个名称。";
  }
  if (refusal.empty()) return name;
  showMessage(refusal, title, MB_OK | MB_ICONWARNING);
  return std::nullopt;
}

void PhrasesPage::addGroup() {
  constexpr wchar_t kTitle[] = L"【新建分组】";
  const auto typed = groupPrompts().askName(owner(), L"新建分组", L"");
  // A cancelled prompt changes nothing.
  if (!typed) return;
  const auto name = acceptableGroupName(*typed, 0, kTitle);
  if (!name) return;
  std::optional<long long> added;
  const StoreState after = changeStore([&](PhraseLibrary& library) {
    added = library.addGroup(*name);
    return added.has_value();
  });
  if (!after.saved) {
    showMessage(kSaveFailed, kTitle, MB_OK | MB_ICONERROR);
    return;
  }
  fillGroupChooser(after.groups);
  chooseGroup(*added);  // the next phrase added goes into it
  host_.phrasesChanged();
}

void PhrasesPage::renameGroup() {
  constexpr wchar_t kTitle[] = L"【重命名】";
  const long long group = chosenGroup();
  const auto typed = groupPrompts().askName(owner(), L"重命名分组", groupName(group));
  if (!typed) return;
  const auto name = acceptableGroupName(*typed, group, kTitle);
  // An unchanged name writes nothing; the group's own name passes the duplicate check because it
  // is `renamed`.
  if (!name || *name == groupName(group)) return;
  const StoreState after = changeStore([&](PhraseLibrary& library) { return library.renameGroup(group, *name); });
  if (!after.saved) {
    showMessage(kSaveFailed, kTitle, MB_OK | MB_ICONERROR);
    return;
  }
  fillGroupChooser(after.groups);
  host_.phrasesChanged();
}

// An empty group goes after a yes; a group holding phrases asks where they go.
void PhrasesPage::deleteGroup() {
  constexpr wchar_t kTitle[] = L"【删除分组】";
  const long long group = chosenGroup();
  // The chooser names the default group also when it names none, so that case is refused here as
  // well.
  if (group == PhraseStore::kDefaultGroup) {
    showMessage(L"默认分组“" + groupName(group) + L"”不能删除。", kTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  const std::wstring name = groupName(group);
  // Counted from the library, so the question states what is stored.
  const long long held = static_cast<long long>(library_.phrasesOfGroup(group).size());
  std::optional<long long> moveTo;
  if (held == 0) {
    if (showMessage(L"确定删除分组“" + name + L"”吗？", kTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  } else {
    std::vector<long long> others;
    std::vector<std::wstring> otherNames;
    // others and otherNames run in parallel, so the answer's target is a position in both.
    for (const PhraseLibrary::Group& g : groups_) {
      if (g.id == group) continue;
      others.push_back(g.id);
      otherNames.push_back(g.name);
    }
    const std::wstring count = text::decimal(held);
    const group_prompts::PhrasesGo answer = groupPrompts().askWherePhrasesGo(
        owner(), kTitle, L"分组“" + name + L"”里有 " + count + L" 条短语。\r\n将该分组的 " + count + L" 条短语移到：", otherNames);
    if (answer.action == group_prompts::PhrasesGo::Action::cancel) return;
    // Any answer other than cancel or move leaves moveTo empty, and deleteGroup gets nullopt.
    if (answer.action == group_prompts::PhrasesGo::Action::move) {
      // A target past the list ends the deletion with nothing changed.
      if (answer.target >= others.size()) return;
      moveTo = others[answer.target];
    }
  }
  // Taken before the change, to find the same phrase or position in the lists that follow.
  const long long shown = selectedPhraseId();
  const int position = selectedPosition(numberList_);
  const StoreState after = changeStore([&](PhraseLibrary& library) { return library.deleteGroup(group, moveTo); });
  if (!after.saved) {
    showMessage(kSaveFailed, kTitle, MB_OK | MB_ICONERROR);
    return;
  }
  fillGroupChooser(after.groups);
  // The chooser then names the group the phrases went to, or the default group.
  chooseGroup(moveTo.value_or(PhraseStore::kDefaultGroup));
  const bool shownKept =
      std::any_of(after.phrases.begin(), after.phrases.end(), [&](const PhraseLibrary::Phrase& p) { return p.id == shown; });
  if (shownKept) {
    // The editor keeps what it holds, saved or not; only the phrase's number may have changed.
    fillNumberList(after.phrases);
    selectEntry(numberList_, entryOf(shown));
  } else {
    // The shown phrase is gone, so the phrase at its old position is shown, clamped to the last.
    showPhrases(after.phrases, position);
  }
  host_.phrasesChanged();
}
