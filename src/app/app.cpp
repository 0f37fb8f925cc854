#include "app/app.h"

#include <algorithm>
#include <optional>

#include "core/diagnostics.h"
#include "core/files.h"
#include "core/monitors.h"
#include "core/program_send_keys.h"
#include "core/text.h"
#include "core/ui.h"
#include "floatbar/bar_place.h"
#include "pictures/image_decode.h"
#include "pictures/image_kind.h"
#include "pictures/picture_send.h"
#include "send/programs.h"
#include "send/send_pipeline.h"

namespace {

// How long another program takes to handle the activation handed back to it, generously.
constexpr UINT kActivationSettleMs = 250;

// The monitor the bar is on, where the windows beside it go.
MonitorArea monitorOfBar(const RECT& bar) { return monitorOf(bar, currentMonitors()); }

// A phrase's picture passes the picture panel's check: it decodes; its copy is named by its kind, as a slot's is.
std::optional<std::wstring> phrasePictureExtension(const std::wstring& file) {
  if (!decodeImageFile(file)) return std::nullopt;
  const ImageKind kind = detectImageKind(file);
  return kind.empty() ? std::nullopt : std::optional<std::wstring>(L"." + kind);
}

}  // namespace

App::App(std::wstring dataFolder)
    : dataFolder_(std::move(dataFolder)),
      settingsPath_(dataFolder_ + L"\\Tvl.ini"),
      databasePath_(dataFolder_ + L"\\Tvl.edb"),
      library_(databasePath_) {
  library_.setListener(this);
}

App::~App() {
  unregisterF4();
  settings_.reset();
  tray_.reset();
  notice_.reset();
  list_.reset();
  panel_.reset();
  bar_.reset();
  finishClipboardPromises();  // what is still promised on the clipboard is rendered before the program ends
}

bool App::start() {
  if (!files::exists(dataFolder_)) {
    if (!CreateDirectoryW(dataFolder_.c_str(), nullptr)) {
      const DWORD error = GetLastError();
      diagnostics::report(L"start", L"cannot create " + dataFolder_, error);
    }
    library_.ensureStore();
  }
  diagnostics::setLogFolder(dataFolder_);
  preferences_ = readPreferences(settingsPath_);
  savedBarPlace_ = barStartPlace(readBarPlace(settingsPath_), {FloatBar::kWidth, FloatBar::kHeight}, currentMonitors());
  bar_ = FloatBar::create(*this, savedBarPlace_);
  if (!bar_) return false;
  if (preferences_.f4Enabled) registerF4();  // before the bar shows: whoever sees the bar may press F4 at once
  ShowWindow(bar_->window(), SW_SHOWNOACTIVATE);
  tray_ = TrayIcon::create(*this);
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

// While the bar is dragged the list and the panel follow it; its place is written once, when it comes to rest.
void App::barMoving(POINT) { placeWindows(); }

// The place is written only when it changed, so the start's own placing writes nothing.
void App::barMoved(POINT topLeft) {
  if (topLeft.x == savedBarPlace_.x && topLeft.y == savedBarPlace_.y) return;
  savedBarPlace_ = topLeft;
  if (!writeBarPlace(settingsPath_, topLeft)) {
    const DWORD error = GetLastError();
    diagnostics::report(L"bar place", L"Tvl.ini could not be written", error);
  }
  placeWindows();
}

void App::placeWindows() {
  if (!bar_) return;
  const RECT bar = bar_->rect();
  if (list_) list_->placeBeside(bar, monitorOfBar(bar));
  if (panel_) panel_->placeBeside(bar, monitorOfBar(bar));
}

// The key of the preferences (F4 unless another was chosen). A key another program holds is logged; the 列表 page
// checks a new key before choosing it, so this is rare.
void App::registerF4() {
  if (!bar_ || hotkeyId_ > 0) return;
  const int id = nextHotkeyId_++;
  const int key = hotkeyKey(preferences_.hotkey) ? preferences_.hotkey : kDefaultHotkey;
  if (RegisterHotKey(bar_->window(), id, static_cast<UINT>(hotkeyModifiers(key)), static_cast<UINT>(hotkeyKey(key)))) {
    hotkeyId_ = id;
    registeredHotkey_ = key;
    return;
  }
  const DWORD error = GetLastError();
  diagnostics::report(L"hotkey", L"RegisterHotKey refused key " + text::decimal(key), error);
}

// A new key replaces the one in force only once it is registered; otherwise the old one stays.
void App::changeHotkey() {
  if (!preferences_.f4Enabled || registeredHotkey_ == preferences_.hotkey) return;
  const int previous = registeredHotkey_;
  unregisterF4();
  registerF4();
  if (hotkeyId_ > 0 || !previous) return;
  preferences_.hotkey = previous;
  registerF4();
  writePreference(settingsPath_, PreferenceId::hotkey, preferences_);
  if (SettingsWindow* open = settings()) open->showPreferences(preferences_);
}

void App::unregisterF4() {
  if (bar_ && hotkeyId_ > 0) UnregisterHotKey(bar_->window(), hotkeyId_);
  hotkeyId_ = 0;
  registeredHotkey_ = 0;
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
  fillList();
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

// Every way the list goes (F4, the bar's button, Esc, a send, the picture panel, the settings window, the
// exit) comes here: reorder mode ends with it and the order is saved.
void App::hideList() {
  if (!list_) return;
  ui::hide(list_->window());  // hiding ends searching
  list_->setReorderMode(false);
}

void App::reloadPhrases() {
  bringStoreInLine();
  fillList();
}

// The rows come from the library's snapshot; a list that shows them already is left as it is.
void App::fillList() {
  if (!list_) return;
  if (!files::exists(databasePath_)) library_.ensureStore();
  const PhraseLibrary::Order order = sortedByUse() ? PhraseLibrary::Order::mostUsedFirst : PhraseLibrary::Order::stored;
  if (listGeneration_ == library_.generation(order) && listOrder_ == order) return;
  list_->setRows(library_.rows(order));
  listGeneration_ = library_.generation(order);
  listOrder_ = order;
}

// A list in reorder mode keeps the rows the user is dragging: the mode's end saves them and refills.
void App::libraryChanged() {
  if (list_ && !list_->inReorderMode()) fillList();
}

void App::rowChosen(long long id) {
  // Where the phrase is meant to go: the window in front at the click.
  SendGuard guard = SendGuard::ofForeground();
  // The keys go back to the user's window before the paste presses any; a resident list stays unsearched
  // until its strip is clicked, so what the user types next lands in the chat.
  if (list_) list_->stopSearching();
  const std::optional<PhraseLibrary::Phrase> phrase = id != 0 ? library_.phrase(id) : std::nullopt;
  if (!phrase) return;
  const SendOutcome outcome = sendBundle(*phrase, guard);
  noticeIfStopped(outcome);
  const bool sent = outcome == SendOutcome::sent;
  if (sent) library_.countSend(id);  // with most-used first the list follows through libraryChanged
  if (sent && !preferences_.residentList) hideList();
}

// The text, then the phrase's picture: each a whole paste through the one send, both under the guard of the
// click, so the picture never follows a text that was stopped. The send key goes after the last part, or after
// each when the preference says so; a text with {光标} is still being written, so no part presses it.
SendOutcome App::sendBundle(const PhraseLibrary::Phrase& phrase, SendGuard& guard) {
  const SendKey key = sendKeyOf(guard);
  if (phrase.picture.empty()) return sendPhrase(phrase.text, key, guard);
  const bool stillWriting = phrase.text.find(L"{光标}") != std::wstring::npos;
  const SendKey last = stillWriting ? SendKey::none : key;
  const SendOutcome textSent = sendPhrase(phrase.text, preferences_.sendKeyAfterEveryPart ? last : SendKey::none, guard);
  if (textSent != SendOutcome::sent) return textSent;
  std::optional<ClipboardContent> picture = pictureContent(phrase.picture);
  if (!picture) {
    diagnostics::report(L"send", L"a phrase's picture could not be read: " + phrase.picture);
    return SendOutcome::refused;
  }
  return sendContent(std::move(*picture), last, guard);
}

// The target's program decides when the table on the 发送 page names it; read at each send, so a restore or
// the page's change holds at once.
SendKey App::sendKeyOf(const SendGuard& guard) const {
  return sendKeyFor(readProgramSendKeys(settingsPath_), programOfWindow(guard.target()), preferences_.sendKey);
}

// Rows dragged in the running reorder mode are written to the store, which then has the list's order.
void App::bringStoreInLine() {
  if (!list_ || !list_->inReorderMode()) return;
  std::vector<long long> ids;
  ids.reserve(list_->rows().size());
  for (const PhraseRow& row : list_->rows())
    if (row.source == 0) ids.push_back(row.id);
  saveOrder(ids);
}

void App::editRequested(long long id) {
  openSettings();
  if (SettingsWindow* settings = this->settings()) settings->pointAt(id);
}

void App::deleteRequested(long long id) {
  bringStoreInLine();
  if (id != 0) library_.remove(id);
  fillList();  // also in reorder mode: the rows dragged so far are saved already
  placeWindows();
}

// The phrases are saved by their ids, each within its own group, in one change.
void App::saveOrder(const std::vector<long long>& ids) { library_.reorder(ids); }

// With most-used first the list shows the stored order while it is reordered: a drag changes that order,
// and the rows are put back in the order of use when reordering ends.
bool App::sortedByUse() const { return preferences_.mostUsedFirst && !(list_ && list_->inReorderMode()); }

// The rows shown are still in the order of use here: they are replaced, never saved.
void App::reorderStarted() {
  if (preferences_.mostUsedFirst) fillList();
}

void App::orderChanged(const std::vector<long long>& ids) {
  saveOrder(ids);
  if (preferences_.mostUsedFirst) fillList();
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
  const SendOutcome outcome = content ? sendContent(std::move(*content), sendKeyOf(guard), guard) : SendOutcome::refused;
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
  hideList();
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
  hideList();
  ui::hide(picturePanel());
  setOtherWindowsEnabled(false);
  settings_ = SettingsWindow::create(*this,
                                     {library_, dataFolder_, bar_ ? std::optional(monitorOfBar(bar_->rect())) : std::nullopt,
                                      phrasePictureExtension},
                                     preferences_);
  if (!settings_) setOtherWindowsEnabled(true);
}

void App::setOtherWindowsEnabled(bool enabled) {
  for (HWND w : {bar_ ? bar_->window() : nullptr, list_ ? list_->window() : nullptr, picturePanel()})
    if (w) EnableWindow(w, enabled);
}

// Written through the preference table, then applied where it is used.
void App::preferenceChanged(SettingsWindow::Preference which, const Preferences& now) {
  using P = SettingsWindow::Preference;
  preferences_ = now;
  if (!writePreference(settingsPath_, which, now)) {
    const DWORD error = GetLastError();
    diagnostics::report(L"preferences", L"Tvl.ini could not be written", error);
  }
  switch (which) {
    case P::f4:
      if (now.f4Enabled)
        registerF4();
      else
        unregisterF4();
      break;
    case P::hotkey:
      changeHotkey();
      break;
    case P::listFontSize:
    case P::listWidth:
      if (list_) list_->setLayout(now.listFontSize, now.listWidthStep);
      break;
    case P::mostUsedFirst:
      reloadPhrases();
      break;
    case P::sendKey:
    case P::residentList:
    case P::settingsPage:
    case P::sendKeyAfterEveryPart:
      break;  // read where they are used
  }
}

// The data folder now holds a backup's files: the preferences, the phrases and the pictures are read from
// it again and used at once (the settings window had the library read the restored store). The bar stays where
// the user sees it.
void App::dataRestored() {
  preferences_ = readPreferences(settingsPath_);
  if (SettingsWindow* settings = this->settings()) settings->showPreferences(preferences_);
  applyPreferences();
  fillList();  // in the restored order: most-used first may have changed
  if (panel_) panel_->loadSlotPictures();
  placeWindows();
}

void App::applyPreferences() {
  if (preferences_.f4Enabled && registeredHotkey_ != preferences_.hotkey) unregisterF4();  // a restore may bring another key
  if (preferences_.f4Enabled)
    registerF4();
  else
    unregisterF4();
  if (list_) list_->setLayout(preferences_.listFontSize, preferences_.listWidthStep);
}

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

// ---- The notification-area icon ----

// With the bar hidden the hotkey still opens the list (its window receives the hotkey while hidden).
void App::barToggleRequested() {
  if (!bar_) return;
  const bool show = !ui::isShown(bar_->window());
  if (show) {
    ShowWindow(bar_->window(), SW_SHOWNOACTIVATE);
  } else {
    hideList();
    ui::hide(picturePanel());
    ui::hide(bar_->window());
  }
  if (tray_) tray_->setBarShown(show);
}

void App::trayMenuSettings() {
  if (SettingsWindow* open = settings())
    SetForegroundWindow(open->window());
  else
    openSettings();
}

void App::trayMenuExit() { exitRequested(); }
