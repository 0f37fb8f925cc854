// The settings window inside a real App on a throwaway data folder: what the App makes of the window's
// reports (Tvl.ini, the F4 hotkey, the list, the other windows, the end of the program).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/files.h"
#include "core/phrase_store.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "settings/settings_window.h"
#include "support/phrase_list_rows.h"
#include "support/phrase_store_files.h"
#include "support/settings_support.h"
#include "support/temp_folder.h"

namespace {

using namespace settings_ids;
using namespace settings_support;

// Whether F4 is free: another registration of it succeeds only then.
bool f4Free() {
  constexpr int kProbe = 0x4242;
  const bool free = RegisterHotKey(nullptr, kProbe, 0, VK_F4);
  if (free) UnregisterHotKey(nullptr, kProbe);
  return free;
}

// Handles what is waiting the way the program's message loop does, dialog keys included.
void runLikeTheProgram(App& app) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    if (app.isDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class SettingsAppTest : public ::testing::Test {
 protected:
  void TearDown() override {
    app_.reset();
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // A started App whose store holds these phrases.
  App& start(const std::vector<std::wstring>& phrases) {
    app_.reset();
    CreateDirectoryW(dataFolder_.c_str(), nullptr);
    writeStorePhrases(dataFolder_ + L"\\Tvl.edb", phrases);
    app_ = std::make_unique<App>(dataFolder_);
    EXPECT_TRUE(app_->start());
    return *app_;
  }

  SettingsControls openSettings() {
    app_->openSettings();
    EXPECT_NE(app_->settings(), nullptr);
    return SettingsControls(app_->settings() ? app_->settings()->window() : nullptr);
  }

  std::wstring setting(const wchar_t* section, const wchar_t* key) const {
    return SettingsFile::read(app_->settingsPath(), section, key, L"(missing)");
  }

  TempFolder folder_;
  std::wstring dataFolder_ = folder_.file(L"Tavolin");
  RecordedMessages messages_;
  std::unique_ptr<App> app_;
};

// Each preference goes to the key and value the program has always written, as code page 936 bytes.
TEST_F(SettingsAppTest, EachPreferenceIsWrittenAsAlways) {
  App& app = start({L"甲"});
  const SettingsControls c = openSettings();
  struct Step {
    const char* name;
    int id;
    int position;  // entry chosen in a list; -1 for a click on a check box
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  };
  static const Step kSteps[] = {
      {"font 10", kFontSize, 2, L"字体大小", L"字体大小", L"2"},
      {"font 20", kFontSize, 7, L"字体大小", L"字体大小", L"7"},
      {"font 6", kFontSize, 0, L"字体大小", L"字体大小", L"0"},
      {"width 700px", kListWidth, 34, L"塔沃列表宽度", L"宽度", L"34"},
      {"width 360px", kListWidth, 0, L"塔沃列表宽度", L"宽度", L"0"},
      {"tick Ctrl+Enter", kCtrlEnterRule, -1, L"设置", L"发送规则", L"2"},
      {"tick Enter over Ctrl+Enter", kEnterRule, -1, L"设置", L"发送规则", L"1"},
      {"untick Enter", kEnterRule, -1, L"设置", L"发送规则", L"0"},
      {"tick Enter", kEnterRule, -1, L"设置", L"发送规则", L"1"},
      {"tick Ctrl+Enter over Enter", kCtrlEnterRule, -1, L"设置", L"发送规则", L"2"},
      {"tick resident", kResident, -1, L"是否启用半悬浮", L"是否启用", L"1"},
      {"untick resident", kResident, -1, L"是否启用半悬浮", L"是否启用", L"0"},
      {"untick F4", kF4, -1, L"是否启用F4快捷键", L"是否启用", L"不启用"},
      {"tick F4", kF4, -1, L"是否启用F4快捷键", L"是否启用", L"启用"},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    if (s.position >= 0)
      c.choose(s.id, s.position);
    else
      c.click(s.id);
    EXPECT_EQ(setting(s.section, s.key), s.value);
    // What the program reads back is what the window reported.
    const Preferences read = readPreferences(app.settingsPath());
    const Preferences& now = app.preferences();
    EXPECT_EQ(read.sendKey, now.sendKey);
    EXPECT_EQ(read.residentList, now.residentList);
    EXPECT_EQ(read.f4Enabled, now.f4Enabled);
    EXPECT_EQ(read.listFontSize, now.listFontSize);
    EXPECT_EQ(read.listWidthStep, now.listWidthStep);
  }
  // The page last shown comes first: the first step brought up its page before choosing.
  EXPECT_EQ(files::readAll(app.settingsPath()).value_or("(missing)"),
            text::toGbk(L"[设置窗口]\r\n页=2\r\n"
                        L"[字体大小]\r\n字体大小=0\r\n"
                        L"[塔沃列表宽度]\r\n宽度=0\r\n"
                        L"[设置]\r\n发送规则=2\r\n"
                        L"[是否启用半悬浮]\r\n是否启用=0\r\n"
                        L"[是否启用F4快捷键]\r\n是否启用=启用\r\n"));
  EXPECT_TRUE(messages_.shown().empty());
}

// The page the user brought up last opens first the next time, in this run and after a restart.
TEST_F(SettingsAppTest, ThePageLastShownOpensFirst) {
  start({L"甲"});
  SettingsControls c = openSettings();
  EXPECT_EQ(app_->settings()->shownPage(), settings_pages::kPhrases);
  c.clickTab(settings_pages::kData);
  c.close();
  EXPECT_EQ(setting(L"设置窗口", L"页"), L"3");
  c = openSettings();
  EXPECT_EQ(app_->settings()->shownPage(), settings_pages::kData);
  EXPECT_TRUE(IsWindowVisible(c.control(kExit)));
  c.clickTab(settings_pages::kSend);
  c.close();

  app_.reset();
  app_ = std::make_unique<App>(dataFolder_);
  ASSERT_TRUE(app_->start());
  openSettings();
  EXPECT_EQ(app_->settings()->shownPage(), settings_pages::kSend);
}

TEST_F(SettingsAppTest, F4BoxUnregistersAndRegistersTheHotkey) {
  start({L"甲"});
  ASSERT_FALSE(f4Free()) << "the start registers F4";
  const SettingsControls c = openSettings();
  ASSERT_TRUE(c.ticked(kF4));

  c.click(kF4);
  EXPECT_EQ(setting(L"是否启用F4快捷键", L"是否启用"), L"不启用");
  EXPECT_TRUE(f4Free()) << "F4 is still taken";

  c.click(kF4);
  EXPECT_EQ(setting(L"是否启用F4快捷键", L"是否启用"), L"启用");
  EXPECT_FALSE(f4Free()) << "F4 was not registered again";
}

// Closing the window brings an existing phrase list up to date only as far as something was changed.
TEST_F(SettingsAppTest, ClosingRefillsOrPlacesTheListOnlyAfterChanges) {
  struct Case {
    const char* name;
    int button;  // a phrase edit, or 0
    int width;   // width entry chosen, or -1
    std::vector<std::wstring> rows;
    bool widthChanges;
  };
  const Case kCases[] = {
      {"phrase added", kAdd, -1, {L"甲", L"乙", L"丙"}, false},
      {"nothing changed", 0, -1, {L"甲", L"乙"}, false},
      {"width chosen", 0, 34, {L"甲", L"乙"}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    App& app = start({L"甲", L"乙"});
    app.toggleList();
    ASSERT_NE(app.list(), nullptr);
    ASSERT_EQ(textsOf(app.list()->rows()), (std::vector<std::wstring>{L"甲", L"乙"}));
    RECT before{};
    GetWindowRect(app.list()->window(), &before);

    const SettingsControls settings = openSettings();
    if (c.button) {
      settings.type(L"丙");
      settings.click(c.button);
    } else {  // the store changes behind the window's back; only what the window reports makes the list follow
      PhraseStore store;
      ASSERT_TRUE(store.open(app.databasePath()));
      ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, text::toUtf8(L"丙")).has_value());
      ASSERT_TRUE(store.close());
    }
    if (c.width >= 0) settings.choose(kListWidth, c.width);
    settings.close();
    ASSERT_EQ(app.settings(), nullptr);

    EXPECT_EQ(textsOf(app.list()->rows()), c.rows);
    RECT after{};
    GetWindowRect(app.list()->window(), &after);
    EXPECT_EQ(after.right - after.left != before.right - before.left, c.widthChanges);
  }
}

// Rows dragged in reorder mode are saved whatever hides the list or refills it: the settings window opened
// from the bar (and a phrase changed there, whose closing refills the list), the picture panel, or a refill
// while the list is still being reordered.
TEST_F(SettingsAppTest, DragsInReorderModeSurviveWhateverHidesOrRefillsTheList) {
  const std::vector<std::wstring> four = {L"1", L"2", L"3", L"4"};
  const struct {
    const char* name;
    std::function<void(App&)> act;
    bool stillReordering;
    std::vector<std::wstring> after;
  } cases[] = {
      {"the settings window, a phrase changed there",
       [this](App&) {
         const SettingsControls settings = openSettings();
         settings.choose(kNumberList, 0);
         settings.type(L"二改");
         settings.click(kModify);
         settings.close();
       },
       false, {L"二改", L"3", L"1", L"4"}},
      {"the picture panel", [](App& app) { app.togglePicturePanel(); }, false, {L"2", L"3", L"1", L"4"}},
      {"a refill", [](App& app) { app.reloadPhrases(); }, true, {L"2", L"3", L"1", L"4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App& app = start(four);
    app.toggleList();
    PhraseList* list = app.list();
    ASSERT_NE(list, nullptr);
    list->setReorderMode(true);
    list->moveRow(0, 2);  // 2, 3, 1, 4
    c.act(app);
    ASSERT_EQ(app.settings(), nullptr);
    EXPECT_EQ(list->inReorderMode(), c.stillReordering);
    EXPECT_EQ(readStorePhrases(app.databasePath()), c.after);
    EXPECT_EQ(textsOf(list->rows()), c.after);
  }
}

// While the window is open the program's other windows take no input, and Escape, handled as the
// program's loop handles keys, does not close it.
TEST_F(SettingsAppTest, OtherWindowsWaitWhileTheWindowIsOpenAndEscapeKeepsItOpen) {
  App& app = start({L"甲"});
  app.toggleList();
  ASSERT_NE(app.list(), nullptr);
  const SettingsControls settings = openSettings();
  EXPECT_FALSE(IsWindowEnabled(app.bar()->window()));
  EXPECT_FALSE(IsWindowEnabled(app.list()->window()));

  HWND editor = settings.control(kEditor);
  PostMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(editor, WM_CHAR, 0x1B, 0x00010001);
  PostMessageW(editor, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  runLikeTheProgram(app);
  runLikeTheProgram(app);  // a close posted while the keys were handled would be handled now
  ASSERT_NE(app.settings(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(app.bar()->window()));

  settings.close();
  EXPECT_EQ(app.settings(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(app.bar()->window()));
  EXPECT_TRUE(IsWindowEnabled(app.list()->window()));
}

TEST_F(SettingsAppTest, AboutNamesTheProgramsDataFolder) {
  start({L"甲"});
  openSettings().click(kAbout);
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_TRUE(messages_.shown()[0].text.ends_with(L"\r\n数据路径：" + dataFolder_));
}

// The program's loop ends with exit code 0, and F4 is let go before it.
TEST_F(SettingsAppTest, ExitButtonEndsTheProgramWithCodeZero) {
  start({L"甲"});
  ASSERT_FALSE(f4Free());
  openSettings().click(kExit);
  EXPECT_TRUE(f4Free());
  MSG quit{};
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
}

}  // namespace
