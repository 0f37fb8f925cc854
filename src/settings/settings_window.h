#pragma once
#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/monitors.h"
#include "core/phrase_library.h"
#include "core/preferences.h"
#include "core/window.h"
#include "settings/pages/page.h"
#include "settings/settings_ids.h"

class PhrasesPage;

// The settings window "设置": a frame with a tab control over its pages (settings/pages/): 短语, 发送, 列表 and
// 数据. The phrase page edits the phrase store itself; the preferences the window only shows and reports.
class SettingsWindow final : public Window<SettingsWindow>, SettingsPage::Host {
 public:
  using Preference = PreferenceId;

  // What the window reports; changes to phrases and layout come together when it closes.
  class Events {
   public:
    virtual void preferenceChanged(Preference which, const Preferences& now) = 0;
    virtual void dataRestored() = 0;  // the data folder was replaced from a backup
    virtual void settingsClosed(bool phrasesChanged, bool layoutChanged) = 0;
    virtual void exitRequested() = 0;

   protected:
    ~Events() = default;
  };

  struct Places {
    PhraseLibrary& library;  // the phrases page reads and changes the phrases through it
    std::wstring dataFolder;
    std::optional<MonitorArea> monitor;  // the window opens centred on it (the bar's); the primary when absent
    PictureCheck pictureCheck = {};       // what a phrase's picture must pass (the picture panel's check)
  };

  // Creates the window, shown and in the foreground on the page `preferences.settingsPage`; null when it could
  // not be.
  static std::unique_ptr<SettingsWindow> create(Events& events, Places places, const Preferences& preferences);
  ~SettingsWindow();

  bool isOpen() const { return window_ != nullptr; }
  // Selects the phrase's number entry and shows its text and group; a phrase that is gone changes nothing.
  void pointAt(long long phraseId);
  // For the message loop: Tab and the arrow keys move between the controls as in a dialog, Ctrl+Tab and
  // Ctrl+Shift+Tab between the pages; true when the message was handled here.
  bool isDialogMessage(MSG& msg);

  // The control of that id on whichever page holds it (settings_ids), or the tab control.
  HWND control(int id) const;
  // Brings up a page as a click on its tab does, the focus on its first control (settings_pages).
  void showPage(int index);
  int shownPage() const { return shown_; }
  // The pages show these values without reporting a change (after a restore replaced Tvl.ini).
  void showPreferences(const Preferences& now);

 private:
  SettingsWindow(Events& events, Places places, const Preferences& preferences, UINT dpi);
  friend class Window<SettingsWindow>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // SettingsPage::Host
  const Preferences& preferences() const override { return preferences_; }
  void preferenceChosen(PreferenceId which, int value) override;
  void phrasesChanged() override { phrasesChanged_ = true; }
  void dataRestored() override;
  void exitRequested() override { events_.exitRequested(); }

  bool onCreate();
  void onActivate(bool active);
  void onClose();
  void onNcDestroy();
  void onDpiChanged(UINT dpi, const RECT& suggested);
  void onTabChanged();

  // The window sized to the largest page at its DPI, its top-left corner at `topLeft` (where it is when none).
  void layOut(std::optional<POINT> topLeft);
  void bringUp(int index, bool focusPage);
  void stepFocus(bool backwards);

  Events& events_;
  const Places places_;
  Preferences preferences_;
  std::array<std::unique_ptr<SettingsPage>, settings_pages::kCount> pages_;
  PhrasesPage* phrases_ = nullptr;
  HWND tabs_ = nullptr;
  int shown_ = -1;
  UINT dpi_ = 96;
  HWND lastFocus_ = nullptr;  // the control to give the focus back to when the window is activated again
  bool phrasesChanged_ = false;
  bool layoutChanged_ = false;
};
