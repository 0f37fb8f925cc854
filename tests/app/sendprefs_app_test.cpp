// The hotkey of one's choice, the notification-area icon and starting with Windows inside a real App on a
// throwaway data folder: real hotkeys, real key presses, the real registry (Wine's).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/autostart.h"
#include "core/settings_file.h"
#include "core/ui.h"
#include "settings/settings_window.h"
#include "support/phrase_store_files.h"
#include "support/settings_support.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace {

using namespace settings_ids;
using namespace settings_support;

// Whether anyone holds the key: another registration of it succeeds only when no one does.
bool keyFree(UINT modifiers, UINT key) {
  constexpr int kProbe = 0x4243;
  const bool free = RegisterHotKey(nullptr, kProbe, modifiers, key);
  if (free) UnregisterHotKey(nullptr, kProbe);
  return free;
}

// The chord pressed and released as the keyboard gives it.
void pressChord(const std::vector<WORD>& keys) {
  std::vector<INPUT> events;
  for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}})
    for (WORD key : keys) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = key;
      in.ki.dwFlags = flags;
      events.push_back(in);
    }
  SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

// Another program's hotkey, held by a window of the test while it lives.
class HeldHotkey {
 public:
  HeldHotkey(UINT modifiers, UINT key) {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    held_ = RegisterHotKey(window_, 7, modifiers, key) != FALSE;
  }
  ~HeldHotkey() {
    if (held_) UnregisterHotKey(window_, 7);
    DestroyWindow(window_);
  }
  bool held() const { return held_; }

 private:
  HWND window_ = nullptr;
  bool held_ = false;
};

class SendPrefsAppTest : public ::testing::Test {
 protected:
  void TearDown() override {
    app_.reset();
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  App& start() {
    CreateDirectoryW(dataFolder_.c_str(), nullptr);
    writeStorePhrases(dataFolder_ + L"\\Tvl.edb", {L"您好", L"稍等"});
    app_ = std::make_unique<App>(dataFolder_);
    EXPECT_TRUE(app_->start());
    return *app_;
  }

  SettingsControls openSettings() {
    app_->openSettings();
    EXPECT_NE(app_->settings(), nullptr);
    return SettingsControls(app_->settings() ? app_->settings()->window() : nullptr);
  }

  // What the hotkey box sends its page when the user has typed a key into it.
  void typeIntoHotkeyBox(const SettingsControls& c, WORD key, BYTE flags) {
    c.showPageOf(kHotkey);
    HWND box = c.control(kHotkey);
    SendMessageW(box, HKM_SETHOTKEY, MAKEWORD(key, flags), 0);
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(kHotkey, EN_CHANGE), reinterpret_cast<LPARAM>(box));
  }

  bool listShown() const { return app_->list() && ui::isShown(app_->list()->window()); }
  // The real key opens the list (the App's own hotkey, through its message loop).
  bool keyOpensList(const std::vector<WORD>& chord) {
    app_->reloadPhrases();
    if (listShown()) app_->toggleList();
    pressChord(chord);
    return pumpUntil([&] { return listShown(); }, 5000);
  }

  std::wstring setting(const wchar_t* section, const wchar_t* key) const {
    return SettingsFile::read(app_->settingsPath(), section, key, L"(missing)");
  }

  TempFolder folder_;
  std::wstring dataFolder_ = folder_.file(L"Tavolin");
  RecordedMessages messages_;
  std::unique_ptr<App> app_;
};

TEST_F(SendPrefsAppTest, AKeyTakenElsewhereIsReportedAndTheKeyInForceStays) {
  start();
  ASSERT_FALSE(keyFree(0, VK_F4)) << "F4 is registered by default";
  const HeldHotkey other(MOD_CONTROL | MOD_ALT, 'K');
  ASSERT_TRUE(other.held());
  SettingsControls c = openSettings();

  typeIntoHotkeyBox(c, 'K', HOTKEYF_CONTROL | HOTKEYF_ALT);
  const std::wstring status = ui::windowText(c.control(kHotkeyStatus));
  EXPECT_NE(status.find(L"该快捷键已被其他程序占用"), std::wstring::npos);
  EXPECT_NE(status.find(L"Ctrl+Alt+K"), std::wstring::npos);
  EXPECT_EQ(LOWORD(SendMessageW(c.control(kHotkey), HKM_GETHOTKEY, 0, 0)), VK_F4) << "the box shows the key in force";
  EXPECT_EQ(setting(L"快捷键", L"弹出列表"), L"(missing)");
  EXPECT_EQ(app_->preferences().hotkey, kDefaultHotkey);
  c.close();
  EXPECT_TRUE(keyOpensList({VK_F4})) << "F4 stopped working";
}

TEST_F(SendPrefsAppTest, AFreeKeyReplacesF4AtOnceAndIsKeptWithWin) {
  start();
  SettingsControls c = openSettings();
  typeIntoHotkeyBox(c, 'J', HOTKEYF_CONTROL | HOTKEYF_ALT);
  EXPECT_EQ(ui::windowText(c.control(kHotkeyStatus)), L"");
  EXPECT_EQ(setting(L"快捷键", L"弹出列表"), L"842");  // 'J' | (MOD_CONTROL | MOD_ALT) << 8
  EXPECT_TRUE(keyFree(0, VK_F4)) << "the old key was kept";
  EXPECT_FALSE(keyFree(MOD_CONTROL | MOD_ALT, 'J'));
  c.close();
  EXPECT_TRUE(keyOpensList({VK_CONTROL, VK_MENU, 'J'}));

  // The Win box adds Win to the key in the box.
  c = openSettings();
  c.click(kHotkeyWin);
  EXPECT_EQ(setting(L"快捷键", L"弹出列表"), L"2890");  // 842 + (MOD_WIN << 8)
  EXPECT_TRUE(keyFree(MOD_CONTROL | MOD_ALT, 'J'));
  EXPECT_FALSE(keyFree(MOD_CONTROL | MOD_ALT | MOD_WIN, 'J'));

  // Off means no hotkey at all; on again, the chosen key, as a new start reads it.
  c.click(kF4);
  EXPECT_TRUE(keyFree(MOD_CONTROL | MOD_ALT | MOD_WIN, 'J'));
  c.click(kF4);
  EXPECT_FALSE(keyFree(MOD_CONTROL | MOD_ALT | MOD_WIN, 'J'));
  c.close();
  app_.reset();
  start();
  EXPECT_FALSE(keyFree(MOD_CONTROL | MOD_ALT | MOD_WIN, 'J'));
  EXPECT_TRUE(keyFree(0, VK_F4));
}

TEST_F(SendPrefsAppTest, TheTrayMenuHidesTheBarOpensSettingsAndEnds) {
  start();
  ASSERT_NE(app_->tray(), nullptr);
  EXPECT_TRUE(app_->tray()->iconShown()) << "the notification area refused the icon";
  HWND tray = app_->tray()->window();
  HWND bar = app_->bar()->window();
  app_->toggleList();
  ASSERT_TRUE(listShown());

  SendMessageW(tray, WM_COMMAND, TrayIcon::kToggleBar, 0);
  EXPECT_FALSE(ui::isShown(bar));
  EXPECT_FALSE(listShown()) << "the list stays beside a bar that is gone";
  EXPECT_TRUE(keyOpensList({VK_F4})) << "the hotkey opens the list with the bar hidden";
  SendMessageW(tray, WM_COMMAND, TrayIcon::kToggleBar, 0);
  EXPECT_TRUE(ui::isShown(bar));

  SendMessageW(tray, WM_COMMAND, TrayIcon::kSettings, 0);
  ASSERT_NE(app_->settings(), nullptr);
  SendMessageW(tray, WM_COMMAND, TrayIcon::kSettings, 0);  // open already: the same window
  EXPECT_NE(app_->settings(), nullptr);

  SendMessageW(tray, WM_COMMAND, TrayIcon::kExit, 0);
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_TRUE(keyFree(0, VK_F4)) << "the exit gives the hotkey back";
}

// The Run key is the record: the box shows it and writes it, and nothing of it goes to Tvl.ini.
TEST_F(SendPrefsAppTest, StartWithWindowsWritesAndRemovesTheRunValue) {
  ASSERT_TRUE(autostart::setEnabled(false));
  start();
  SettingsControls c = openSettings();
  EXPECT_FALSE(c.ticked(kStartWithWindows));

  c.click(kStartWithWindows);
  wchar_t value[MAX_PATH * 2] = L"";
  DWORD size = sizeof(value);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, autostart::kRunKey, L"Tavolin", RRF_RT_REG_SZ, nullptr, value, &size), ERROR_SUCCESS);
  wchar_t exe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  EXPECT_EQ(std::wstring(value), L"\"" + std::wstring(exe) + L"\"");
  c.close();
  c = openSettings();
  EXPECT_TRUE(c.ticked(kStartWithWindows)) << "a new opening shows the registry";

  c.click(kStartWithWindows);
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, autostart::kRunKey, L"Tavolin", RRF_RT_REG_SZ, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(autostart::enabled());
  EXPECT_FALSE(c.ticked(kStartWithWindows));
}

}  // namespace
