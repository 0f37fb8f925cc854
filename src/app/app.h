#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/phrase_library.h"
#include "core/preferences.h"
#include "floatbar/float_bar.h"
#include "floatbar/notice_window.h"
#include "floatbar/tray_icon.h"
#include "phraselist/phrase_list_window.h"
#include "pictures/picture_panel.h"
#include "send/send_guard.h"
#include "settings/settings_window.h"

// The one coordinator. It owns the preferences, the data paths and the windows, and it alone shows, hides,
// places, enables and destroys them: the windows report what the user did and the coordinator decides what
// follows (a row chosen → the phrase is sent → the list hides unless it is resident; the bar moved → the list
// and the panel follow; the settings closed → the list is refilled or placed again).
class App final : PhraseLibrary::Listener, FloatBar::Events, PhraseList::Events, PicturePanel::Events, SettingsWindow::Events,
                  TrayIcon::Events {
 public:
  // Works on the data folder given (the user's, or a test's own).
  explicit App(std::wstring dataFolder);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Prepares the data folder (a seeded store on the first run), puts the bar at its place and shows it,
  // registers F4, and makes the list (hidden). False when the bar could not be created.
  bool start();

  // What the bar's buttons, F4 and a right click on the bar do.
  void toggleList();
  void togglePicturePanel();
  void openSettings();

  // Fills the list from the library's rows, when there is one and it does not show them already. Rows
  // dragged in a running reorder mode are saved first.
  void reloadPhrases();

  // For the message loop: keyboard navigation inside the settings window.
  bool isDialogMessage(MSG& msg);

  FloatBar* bar() const { return bar_.get(); }
  PhraseList* list() const { return list_.get(); }
  PicturePanel* panel() const { return panel_.get(); }
  TrayIcon* tray() const { return tray_.get(); }
  SettingsWindow* settings() const { return settingsOpen() ? settings_.get() : nullptr; }
  const Preferences& preferences() const { return preferences_; }
  const std::wstring& databasePath() const { return databasePath_; }
  const std::wstring& settingsPath() const { return settingsPath_; }
  PhraseLibrary& library() { return library_; }

 private:
  // PhraseLibrary::Listener
  void libraryChanged() override;
  // FloatBar::Events
  void listButtonClicked() override;
  void pictureButtonClicked() override;
  void settingsRequested() override;
  void hotkeyPressed(int id) override;
  void barMoving(POINT topLeft) override;
  void barMoved(POINT topLeft) override;
  void reminderDue() override;
  // PhraseList::Events
  void rowChosen(long long id) override;
  void editRequested(long long id) override;
  void deleteRequested(long long id) override;
  void reorderStarted() override;
  void orderChanged(const std::vector<long long>& ids) override;
  void menuClosed() override;
  void searchRequested() override;
  void hideRequested() override;
  // PicturePanel::Events
  void pictureChosen(const std::wstring& picturePath) override;
  void dialogClosed() override;
  // SettingsWindow::Events
  void preferenceChanged(SettingsWindow::Preference which, const Preferences& now) override;
  void dataRestored() override;
  void settingsClosed(bool phrasesChanged, bool layoutChanged) override;
  void exitRequested() override;
  // TrayIcon::Events
  void barToggleRequested() override;
  void trayMenuSettings() override;
  void trayMenuExit() override;

  bool settingsOpen() const { return settings_ && settings_->isOpen(); }
  bool sortedByUse() const;
  void createList();
  void showList();
  void hideList();
  void placeWindows();
  void setOtherWindowsEnabled(bool enabled);
  void fillList();
  void applyPreferences();
  void bringStoreInLine();
  void saveOrder(const std::vector<long long>& ids);
  void registerF4();
  void unregisterF4();
  void changeHotkey();
  void keepTopmostOrder();
  void raiseShownWindows();
  HWND picturePanel() const { return panel_ ? panel_->window() : nullptr; }
  void noticeIfStopped(SendOutcome outcome);
  SendOutcome sendBundle(const PhraseLibrary::Phrase& phrase, SendGuard& guard);
  SendKey sendKeyOf(const SendGuard& guard) const;

  const std::wstring dataFolder_;
  const std::wstring settingsPath_;
  const std::wstring databasePath_;
  PhraseLibrary library_;
  // What the list shows: the library's generation and order it was filled with (0: nothing yet).
  unsigned long long listGeneration_ = 0;
  PhraseLibrary::Order listOrder_ = PhraseLibrary::Order::stored;
  Preferences preferences_;
  POINT savedBarPlace_{};  // the bar's place as last written or as the start put it
  int hotkeyId_ = 0;
  int registeredHotkey_ = 0;  // the key registered under hotkeyId_
  int nextHotkeyId_ = 33001;
  std::unique_ptr<FloatBar> bar_;
  std::unique_ptr<PhraseList> list_;
  std::unique_ptr<PicturePanel> panel_;
  std::unique_ptr<SettingsWindow> settings_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<NoticeWindow> notice_;  // made at the first send that is stopped
};
