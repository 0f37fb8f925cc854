#pragma once
#include "settings/pages/page.h"

// "列表": the list's font size and width, whether it stays shown after a send, whether a hotkey opens it and
// which key that is. A key another program holds is reported beside the box at once; the key in force stays.
class ListPage final : public SettingsPage {
 public:
  explicit ListPage(Host& host) : SettingsPage(host) {}
  const wchar_t* title() const override { return L"列表"; }
  void showPreferences(const Preferences& now) override;

 private:
  layout::Item createControls() override;
  bool onCommand(int id, int code) override;
  void hotkeyEdited();
  void showHotkey(int hotkey);

  bool showing_ = false;  // the box is being set, not edited
};

// The hotkey's name as the user reads it ("Ctrl+Alt+K", "F4").
std::wstring hotkeyName(int hotkey);
