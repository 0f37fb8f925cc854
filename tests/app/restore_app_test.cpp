// A restore inside a real App: everything the program read from the data folder is read again from the
// restored one and used at once, without a restart.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/preferences.h"
#include "core/settings_file.h"
#include "pictures/picture_fixtures.h"
#include "settings/backup_restore.h"
#include "settings/settings_window.h"
#include "settings/zip_archive.h"
#include "support/phrase_list_rows.h"
#include "support/phrase_store_files.h"
#include "support/settings_support.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace {

// A probe registration of F4 succeeds only when nobody holds the key, and it is released at once
// so the probe itself never holds F4.
bool f4Free() {
  constexpr int kProbe = 0x4243;
  const bool free = RegisterHotKey(nullptr, kProbe, 0, VK_F4);
  if (free) UnregisterHotKey(nullptr, kProbe);
  return free;
}

int widthOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

// A slot counts as filled when its button carries the WS_VISIBLE style bit, which is read from the
// style and not from whether the panel is on screen.
bool filled(const PicturePanel& panel, int slot) { return (GetWindowLongW(panel.slotButton(slot), GWL_STYLE) & WS_VISIBLE) != 0; }

// The dialog lambda below cannot capture anything, so it reads this global, which the test sets
// before it clicks restore.
std::wstring gArchive;  // what the restore's open-file dialog answers

class RestoreAppTest : public ::testing::Test {
 protected:
  // The restore then runs with no user: its file dialog answers with gArchive and its message
  // boxes show nothing. TearDown puts the real dialogs back.
  void SetUp() override {
    saved_ = backupDialogs;
    backupDialogs.chooseDataArchive = [](HWND) { return std::optional<std::wstring>(gArchive); };
    backupDialogs.showMessage = [](HWND, const std::wstring&, const std::wstring&) {};
  }
  // The App is destroyed while the stubs are still in place. Any WM_QUIT left in the thread's
  // queue is then removed so later message pumping does not stop on it.
  void TearDown() override {
    app_.reset();
    backupDialogs = saved_;
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  TempFolder folder_;
  BackupDialogs saved_{};
  settings_support::RecordedMessages messages_;
  std::unique_ptr<App> app_;
};

TEST_F(RestoreAppTest, PreferencesPhrasesAndPicturesComeFromTheRestoredFolderAtOnce) {
  // The running data: no key after a paste, F4, the default list, a picture in slot 2.
  const std::wstring data = folder_.file(L"Tavolin");
  CreateDirectoryW(data.c_str(), nullptr);
  writeStorePhrases(data + L"\\Tvl.edb", {L"现在的一", L"现在的二"});
  CreateDirectoryW((data + L"\\Picture").c_str(), nullptr);
  const std::wstring picture = data + L"\\Picture\\20000.BMP";
  ASSERT_TRUE(picture_fixtures::writeFile(picture, picture_fixtures::kPng));
  // Picture.ini maps slot 2 to the file, which is what makes the panel show that slot as filled.
  ASSERT_TRUE(SettingsFile::write(data + L"\\Picture\\Picture.ini", L"Picture", L"2", picture));

  // The backup: Ctrl+Enter, no F4, resident, the widest list in the largest font, most-used first, other
  // phrases, and no pictures.
  const std::wstring backup = folder_.file(L"backup");
  CreateDirectoryW(backup.c_str(), nullptr);
  writeStorePhrases(backup + L"\\Tvl.edb", {L"备份的一", L"备份的二", L"备份的三"});
  const std::wstring ini = backup + L"\\Tvl.ini";
  Preferences inBackup;
  inBackup.sendKey = SendKey::ctrlEnter;
  inBackup.f4Enabled = false;
  inBackup.residentList = true;
  inBackup.listFontSize = 20;
  inBackup.listWidthStep = 35;
  inBackup.mostUsedFirst = true;
  // Every preference that differs from the running data is written, so each check after the
  // restore can only pass if it was read from the restored folder.
  for (PreferenceId id : {PreferenceId::sendKey, PreferenceId::f4, PreferenceId::residentList, PreferenceId::listFontSize,
                          PreferenceId::listWidth, PreferenceId::mostUsedFirst})
    ASSERT_TRUE(writePreference(ini, id, inBackup));
  gArchive = folder_.file(L"backup.tvz");
  // The backup folder becomes the archive that the restore opens. A return of 1 is what this test
  // takes as success.
  ASSERT_EQ(zipCompress(backup, gArchive), 1);

  app_ = std::make_unique<App>(data);
  ASSERT_TRUE(app_->start());
  // The running App holds F4 at this point, so a free F4 later can only come from the restored
  // preferences.
  ASSERT_FALSE(f4Free());
  app_->togglePicturePanel();
  ASSERT_NE(app_->panel(), nullptr);
  EXPECT_TRUE(filled(*app_->panel(), 2));
  app_->toggleList();
  // The width is measured with the running data's width step and compared at the end of the test,
  // after the list has been shown again.
  const int widthBefore = widthOf(app_->list()->window());

  app_->openSettings();
  ASSERT_NE(app_->settings(), nullptr);
  // The restore is synchronous here: every check below runs right after the click, without pumping
  // messages.
  settings_support::SettingsControls(app_->settings()->window()).click(settings_ids::kRestore);

  Preferences restored;
  restored.sendKey = SendKey::ctrlEnter, restored.f4Enabled = false, restored.residentList = true;
  restored.listFontSize = 20, restored.listWidthStep = 35, restored.mostUsedFirst = true;
  const Preferences& now = app_->preferences();
  EXPECT_EQ(now.sendKey, restored.sendKey);
  EXPECT_EQ(now.f4Enabled, restored.f4Enabled);
  EXPECT_EQ(now.residentList, restored.residentList);
  EXPECT_EQ(now.listFontSize, restored.listFontSize);
  EXPECT_EQ(now.listWidthStep, restored.listWidthStep);
  EXPECT_EQ(now.mostUsedFirst, restored.mostUsedFirst);
  EXPECT_TRUE(f4Free()) << "F4 is still registered although the restored preferences turn it off";
  EXPECT_EQ(shownRows(*app_->list()), (std::vector<std::wstring>{L"备份的一", L"备份的二", L"备份的三"}));
  EXPECT_FALSE(filled(*app_->panel(), 2)) << "slot 2 still shows the picture the restored folder does not have";
  const settings_support::SettingsControls settings(app_->settings()->window());
  EXPECT_EQ(settings.editorText(), L"备份的一") << "the phrase page shows the phrases before the restore";
  EXPECT_EQ(settings.entries(settings_ids::kNumberList).size(), 3u);
  EXPECT_TRUE(settings.ticked(settings_ids::kCtrlEnterRule)) << "the send page shows the send key before the restore";

  settings.close();
  // The list is hidden and shown again after the window closes, so the width check sees the list
  // placed with the restored width step.
  ASSERT_TRUE(pumpUntil([&] { return app_->settings() == nullptr; }, 3000));
  app_->toggleList();
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(app_->list()->window()) != FALSE; }, 3000));
  EXPECT_GT(widthOf(app_->list()->window()), widthBefore) << "the list keeps its former width";
}

}  // namespace
