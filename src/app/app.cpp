#include "app/app.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include "core/diagnostics.h"
#include "core/files.h"
#include "core/monitors.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"
#include "floatbar/bar_place.h"
#include "pictures/picture_send.h"
#include "send/send_pipeline.h"

namespace {

// How long another program takes to handle the activation handed back to it, generously.
constexpr UINT kActivationSettleMs = 250;

// The monitor the bar is on, where the windows beside it go.
MonitorArea monitorOfBar(const RECT& bar) { return monitorOf(bar, currentMonitors()); }

}  // namespace

App::App(std::wstring dataFolder)
    : dataFolder_(std::move(dataFolder)),
      settingsPath_(dataFolder_ + L"\\Tvl.ini"),
      databasePath_(dataFolder_ + L"\\Tvl.edb") {}

App::~App() {
  unregisterF4();
  settings_.reset();
  notice_.reset();
  list_.reset();
  panel_.reset();
  bar_.reset();
  finishClipboardPromises();  // what is still promised on the clipboard is rendered before the program ends
}

bool App::start() {
  if (!files::exists(dataFolder_)) {
    if (!CreateDirectoryW(dataFolder_.c_str(), nullptr)) diagnostics::report(L"start", L"cannot create " + dataFolder_);
    createWithSeeds(databasePath_);
  }
  preferences_ = readPreferences(settingsPath_);
  savedBarPlace_ = barStartPlace(readBarPlace(settingsPath_), {FloatBar::kWidth, FloatBar::kHeight}, currentMonitors());
  bar_ = FloatBar::create(*this, savedBarPlace_);
  if (!bar_) return false;
  if (preferences_.f4Enabled) registerF4();  // before the bar shows: whoever sees the bar may press F4 at once
  ShowWindow(bar_->window(), SW_SHOWNOACTIVATE);
  createList();
  return true;
}

bool App::isDialogMessage(MSG& msg) {
  return settingsOpen() && settings_->isDialogMessage(msg);
}

// ---- The bar ----

void App::listButtonClicked() { toggleList(); }
void App::pictureButtonClicked() { togglePicturePanel(); }
void App::settingsRequested() { openSettings(); }

void App::hotkeyPressed(int id) {
  if (id == hotkeyId_) toggleList();
}

// The place is written only when it changed, so the start's own placing writes nothing.
void App::barMoved(POINT topLeft) {
  if (topLeft.x == savedBarPlace_.x && topLeft.y == savedBarPlace_.y) return;
  savedBarPlace_ = topLeft;
  if (!writeBarPlace(settingsPath_, topLeft)) diagnostics::report(L"bar place", L"Tvl.ini could not be written");
  placeWindows();
}

void App::placeWindows() {
  if (!bar_) return;
  const RECT bar = bar_->rect();
  if (list_) list_->placeBeside(bar, monitorOfBar(bar));
  if (panel_) panel_->placeBeside(bar, monitorOfBar(bar));
}

void App::registerF4() {
  if (!bar_ || hotkeyId_ > 0) return;
  const int id = nextHotkeyId_++;
  hotkeyId_ = RegisterHotKey(bar_->window(), id, 0, VK_F4) ? id : 0;
}

void App::unregisterF4() {
  if (bar_ && hotkeyId_ > 0) UnregisterHotKey(bar_->window(), hotkeyId_);
  hotkeyId_ = 0;
}

// ---- The list ----

void App::toggleList() {
  if (settingsOpen()) return;
  ui::hide(picturePanel());
  if (list_ && ui::isShown(list_->window()))
    hideList();
  else
    showList();
}

// Made hidden at the start, so that the first F4 shows the list as quickly as any later one.
void App::createList() {
  list_ = PhraseList::create(*this);
  if (!list_) return;
  list_->setLayout(preferences_.listFontSize, preferences_.listWidthStep);
  reloadPhrases();
}

void App::showList() {
  if (!list_) createList();
  if (!list_) return;
  list_->setReorderMode(false);
  if (bar_) list_->placeBeside(bar_->rect(), monitorOfBar(bar_->rect()));
  ui::showQuietly(list_->window());
  // Shown by F4 or the bar's button: the user opened it to pick a phrase, so typing searches it.
  list_->startSearching();
}

void App::hideList() {
  if (!list_) return;
  ui::hide(list_->window());  // hiding ends searching
  list_->setReorderMode(false);  // hiding ends reorder mode, which saves the order
}

// One read takes every phrase; with most-used first the rows are ordered by their sends, ties in the stored
// order.
void App::reloadPhrases() {
  if (!list_) return;
  if (!files::exists(databasePath_)) createWithSeeds(databasePath_);
  std::vector<PhraseStore::Phrase> stored;
  std::vector<PhraseStore::Group> groups;
  {
    PhraseStore store;
    if (store.open(databasePath_, true)) {
      stored = store.allPhrases();
      groups = store.groups();
    }
  }
  if (sortedByUse())
    std::stable_sort(stored.begin(), stored.end(),
                     [](const PhraseStore::Phrase& a, const PhraseStore::Phrase& b) { return a.useCount > b.useCount; });
  std::vector<std::wstring> phrases;
  phrases.reserve(stored.size());
  for (const PhraseStore::Phrase& phrase : stored) phrases.push_back(text::fromUtf8(phrase.text));
  rowIds_.clear();
  std::vector<std::wstring> groupNames;
  std::map<long long, int> indexOfGroup;
  for (const PhraseStore::Group& group : groups) {
    indexOfGroup.emplace(group.id, static_cast<int>(groupNames.size()));
    groupNames.push_back(text::fromUtf8(group.name));
  }
  std::vector<int> groupOfRow;
  groupOfRow.reserve(stored.size());
  rowIds_.reserve(stored.size());
  for (const PhraseStore::Phrase& phrase : stored) {
    const auto group = indexOfGroup.find(phrase.groupId);
    groupOfRow.push_back(group == indexOfGroup.end() ? 0 : group->second);
    rowIds_.push_back(phrase.id);
  }
  list_->setPhrases(std::move(phrases), std::move(groupNames), std::move(groupOfRow));
}

long long App::idOfRow(int row) const {
  return row >= 0 && static_cast<size_t>(row) < rowIds_.size() ? rowIds_[static_cast<size_t>(row)] : 0;
}

void App::rowChosen(int row) {
  // Where the phrase is meant to go: the window in front at the click.
  SendGuard guard = SendGuard::ofForeground();
  // The keys go back to the user's window before the paste presses any; a resident list stays unsearched
  // until its strip is clicked, so what the user types next lands in the chat.
  if (list_) list_->stopSearching();
  // The row's phrase as stored, also just after the order was changed: rows dragged in the running reorder
  // mode are in the store first.
  bringStoreInLine();
  const long long id = idOfRow(row);
  if (id == 0 || !files::exists(databasePath_)) return;
  // The store is read and closed first: a nested send started while this one waits opens it too.
  std::optional<PhraseStore::Phrase> stored;
  {
    PhraseStore store;
    if (!store.open(databasePath_, true) || !(stored = store.phrase(id))) return;
  }
  const SendOutcome outcome = sendPhrase(text::fromUtf8(stored->text), preferences_.sendKey, guard);
  noticeIfStopped(outcome);
  const bool sent = outcome == SendOutcome::sent;
  if (sent) {
    PhraseStore store;
    if (!store.open(databasePath_) || !store.countUse(id) || !store.close()) diagnostics::report(L"send", L"the use could not be counted");
    if (preferences_.mostUsedFirst && list_ && !list_->inReorderMode()) reloadPhrases();
  }
  if (sent && !preferences_.residentList && list_) ui::hide(list_->window());
}

// The store in the order the list shows: rows dragged in the running reorder mode are written first, so each
// row's id is its phrase's.
void App::bringStoreInLine() {
  if (list_ && list_->inReorderMode()) saveOrderById(list_->rows());
}

void App::editRequested(int row) {
  bringStoreInLine();
  openSettings();
  if (SettingsWindow* settings = this->settings()) settings->pointAt(idOfRow(row));
}

void App::deleteRequested(int row) {
  bringStoreInLine();
  {
    PhraseStore store;
    if (store.open(databasePath_) && idOfRow(row) != 0) store.deletePhrase(idOfRow(row));
    if (!store.close()) diagnostics::report(L"delete", L"the store could not be saved");
  }
  reloadPhrases();
  placeWindows();
}

// The rows are saved by their ids, each phrase within its own group, in one change. A row's id is found by
// its text among the rows as they were (a drag moves texts).
void App::saveOrderById(const std::vector<std::wstring>& rows) {
  std::multimap<std::wstring, long long> idsByText;
  {
    PhraseStore store;
    if (!store.open(databasePath_, true)) return;
    const std::unordered_set<long long> shown(rowIds_.begin(), rowIds_.end());
    for (PhraseStore::Phrase& p : store.allPhrases())
      if (shown.contains(p.id)) idsByText.emplace(text::fromUtf8(p.text), p.id);
  }
  std::vector<long long> ids;
  for (const std::wstring& row : rows) {
    const auto found = idsByText.find(row);
    if (found == idsByText.end()) continue;
    ids.push_back(found->second);
    idsByText.erase(found);
  }
  PhraseStore store;
  if (!store.open(databasePath_) || !store.reorder(ids) || !store.close()) {
    diagnostics::report(L"order", L"the order could not be saved");
    return;
  }
  rowIds_ = std::move(ids);
}

// With most-used first the list shows the stored order while it is reordered: a drag changes that order,
// and the rows are put back in the order of use when reordering ends.
bool App::sortedByUse() const { return preferences_.mostUsedFirst && !(list_ && list_->inReorderMode()); }

void App::reorderStarted() {
  if (preferences_.mostUsedFirst) reloadPhrases();
}

void App::orderChanged(const std::vector<std::wstring>& rows) {
  saveOrderById(rows);
  if (preferences_.mostUsedFirst) reloadPhrases();
}

void App::menuClosed() { keepTopmostOrder(); }

// Under Wine the window that gets the foreground back after a menu or a dialog can be drawn over our
// topmost windows and take their clicks, although the system's z-order still has ours on top. The other
// program raises its window when it handles the activation, which lands a moment later: ours are raised
// again once that has happened (raising them at once is too early and changes nothing).
void App::keepTopmostOrder() {
  if (bar_) bar_->remindAfter(kActivationSettleMs);
}

void App::reminderDue() { raiseShownWindows(); }

void App::raiseShownWindows() {
  for (HWND w : {bar_ ? bar_->window() : nullptr, list_ ? list_->window() : nullptr, picturePanel()})
    if (ui::isShown(w)) SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void App::searchRequested() {
  if (list_) list_->startSearching();
}

void App::hideRequested() { hideList(); }

// ---- The picture panel ----

void App::pictureChosen(const std::wstring& picturePath) {
  SendGuard guard = SendGuard::ofForeground();
  std::optional<ClipboardContent> content = pictureContent(picturePath);
  const SendOutcome outcome = content ? sendContent(std::move(*content), preferences_.sendKey, guard) : SendOutcome::refused;
  noticeIfStopped(outcome);
  if (outcome == SendOutcome::sent && !preferences_.residentList) ui::hide(picturePanel());
}

// A send stopped before it reached the wrong window, or because it could not reach the right one, says so
// beside the bar; a refused clipboard is reported where it happened.
void App::noticeIfStopped(SendOutcome outcome) {
  const wchar_t* text = outcome == SendOutcome::windowChanged    ? L"发送已取消：窗口已切换"
                        : outcome == SendOutcome::targetElevated ? L"发送失败：目标窗口以管理员身份运行"
                                                                 : nullptr;
  if (!text || !bar_) return;
  if (!notice_) notice_ = NoticeWindow::create();
  if (notice_) notice_->show(text, bar_->rect(), monitorOfBar(bar_->rect()));
}

void App::togglePicturePanel() {
  if (settingsOpen()) return;
  if (list_) ui::hide(list_->window());
  if (ui::isShown(picturePanel())) {
    ui::hide(picturePanel());
    return;
  }
  if (!panel_) {
    panel_ = PicturePanel::create(*this, {dataFolder_ + L"\\Picture", dataFolder_ + L"\\Picture\\Picture.ini"});
    if (!panel_) return;
  }
  if (bar_) panel_->placeBeside(bar_->rect(), monitorOfBar(bar_->rect()));
  ui::showQuietly(panel_->window());
}

void App::dialogClosed() { keepTopmostOrder(); }

// ---- The settings window ----

// While it is open the program's other windows take no input.
void App::openSettings() {
  if (settingsOpen()) return;
  if (list_) ui::hide(list_->window());
  ui::hide(picturePanel());
  setOtherWindowsEnabled(false);
  settings_ = SettingsWindow::create(*this, {databasePath_, dataFolder_, bar_ ? std::optional(monitorOfBar(bar_->rect())) : std::nullopt},
                                     preferences_);
  if (!settings_) setOtherWindowsEnabled(true);
}

void App::setOtherWindowsEnabled(bool enabled) {
  for (HWND w : {bar_ ? bar_->window() : nullptr, list_ ? list_->window() : nullptr, picturePanel()})
    if (w) EnableWindow(w, enabled);
}

void App::preferenceChanged(SettingsWindow::Preference which, const Preferences& now) {
  using P = SettingsWindow::Preference;
  preferences_ = now;
  bool saved = true;
  switch (which) {
    case P::sendKey:
      saved = writeSendKey(settingsPath_, now.sendKey);
      break;
    case P::residentList:
      saved = writeResidentList(settingsPath_, now.residentList);
      break;
    case P::f4:
      saved = writeF4Enabled(settingsPath_, now.f4Enabled);
      if (now.f4Enabled)
        registerF4();
      else
        unregisterF4();
      break;
    case P::listFontSize:
      saved = writeListFontSize(settingsPath_, now.listFontSize);
      if (list_) list_->setLayout(now.listFontSize, now.listWidthStep);
      break;
    case P::listWidth:
      saved = writeListWidthStep(settingsPath_, now.listWidthStep);
      if (list_) list_->setLayout(now.listFontSize, now.listWidthStep);
      break;
    case P::mostUsedFirst:
      saved = writeMostUsedFirst(settingsPath_, now.mostUsedFirst);
      reloadPhrases();
      break;
  }
  if (!saved) diagnostics::report(L"preferences", L"Tvl.ini could not be written");
}

void App::dataRestored() {}

void App::settingsClosed(bool phrasesChanged, bool layoutChanged) {
  setOtherWindowsEnabled(true);
  if (!list_) return;
  if (phrasesChanged) reloadPhrases();
  if (phrasesChanged || layoutChanged) placeWindows();
}

void App::exitRequested() {
  hideList();  // the keys must not wait for a message loop that is ending
  unregisterF4();
  PostQuitMessage(0);
}
