// A backup restored through the settings window is used at once: the next paste presses the restored send
// key, and the picture panel shows and sends the restored picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/files.h"
#include "core/settings_file.h"
#include "core/shell_folders.h"
#include "core/text.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/picture_slots.h"
#include "e2e/support/screenshot.h"
#include "e2e/support/settings_controls.h"
#include "pictures/picture_fixtures.h"
#include "settings/backup_restore.h"
#include "settings/settings_window.h"
#include "settings/zip_archive.h"

namespace e2e {
namespace {

constexpr wchar_t kPanelClass[] = L"TavolinPicturePanel";

// The backups on the desktop, newest last by name (the name holds the time).
std::vector<std::wstring> desktopBackups() {
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW((shell_folders::desktop() + L"塔沃备份*.zip").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  do found.push_back(shell_folders::desktop() + data.cFileName);
  while (FindNextFileW(search, &data));
  FindClose(search);
  return found;
}

class Restore : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    work_ = std::wstring(temp) + L"tavolin-e2e-restore";
    CreateDirectoryW(work_.c_str(), nullptr);
    gif_ = work_ + L"\\green.gif";
    ASSERT_TRUE(picture_fixtures::writeFile(gif_, picture_fixtures::kStillGif));
    for (const std::wstring& old : desktopBackups()) DeleteFileW(old.c_str());
  }

  HWND openPanel() {
    HWND panel = nullptr;
    EXPECT_TRUE(leftClick(tavolin.pictureButton()));
    EXPECT_TRUE(waitUntil([&] { return (panel = findTopWindow(tavolin.process().pid(), kPanelClass)) != nullptr; }))
        << "the panel did not show";
    return panel;
  }

  HWND openSettings() {
    HWND window = nullptr;
    EXPECT_TRUE(rightClick(tavolin.barSurface()));
    EXPECT_TRUE(waitUntil([&] { return (window = findTopWindow(tavolin.process().pid(), L"TavolinSettings")) != nullptr; }))
        << "the settings window did not open";
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(window) != FALSE; }));
    return window;
  }

  bool closeSettings(HWND window) {
    const POINT box = closeBoxOf(window);
    return box.x >= 0 && leftClick(box) && waitUntil([&] { return !IsWindow(window); });
  }

  // The program's next dialog (a message box or the open-file dialog), or null.
  HWND nextDialog() {
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; });
    return dialog;
  }

  // Answers the message box with its OK button; its text, empty when none came.
  std::wstring answerMessage() {
    HWND box = nextDialog();
    if (!box) return L"";
    wchar_t text[256] = {};
    SendMessageTimeoutW(GetDlgItem(box, 0xFFFF), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    leftClick(centre(windowRect(GetDlgItem(box, IDOK))));
    if (!waitUntil([&] { return !IsWindow(box); }, 5000)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    return waitUntil([&] { return !IsWindow(box); }) ? text : std::wstring(L"(not closed) ") + text;
  }

  // A left click on the slot's picture: what the chat window was offered at the paste, once it got the
  // paste and Enter.
  std::vector<std::string> sendSlot(HWND panel, int slot) {
    EXPECT_TRUE(chat.takeForeground());
    const size_t mark = chat.mark();
    EXPECT_TRUE(leftClick(centre(windowRect(GetDlgItem(panel, slot)))));
    EXPECT_TRUE(waitUntil([&] { return chat.keyEvents(mark) == kPasteAndEnter; })) << "keys: " << chat.keyEvents(mark).size();
    EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(panel); }));
    return chat.pasteOffers(mark);
  }

  // A click on the list's first row; the keys the chat window got (given time for a send key after Ctrl+V).
  std::vector<std::string> sendFirstRow() {
    EXPECT_TRUE(chat.takeForeground());
    const size_t mark = chat.mark();
    EXPECT_TRUE(tavolin.openListWithButton());
    EXPECT_TRUE(tavolin.hoverRow(0));
    EXPECT_TRUE(leftClick(centre(tavolin.rowRect(0))));
    waitUntil([&] { return chat.keyEvents(mark).size() >= kPasteAndEnter.size(); }, 5000);
    return chat.keyEvents(mark);
  }

  const std::vector<std::string> kPasteAndEnter{"down 17", "down 86", "up 17", "up 86", "down 13", "up 13"};

  std::wstring work_, gif_;
};

TEST_F(Restore, TheRestoredSendKeyAndPictureAreUsedAtOnce) {
  using namespace settings_ids;
  prepareDataFolder({{L"设置", L"发送规则", L"1"}});
  const std::wstring pictures = dataFolderPath() + L"\\Picture";
  CreateDirectoryW(pictures.c_str(), nullptr);
  const std::wstring png = pictures + L"\\15585.BMP";
  ASSERT_TRUE(picture_fixtures::writeFile(png, picture_fixtures::kPng));
  ASSERT_TRUE(SettingsFile::write(pictureIni(), L"Picture", L"1", png));
  ASSERT_NO_FATAL_FAILURE(startBoth());

  // What sending the backup's picture offers the chat window.
  HWND panel = openPanel();
  ASSERT_NE(panel, nullptr);
  const std::vector<std::string> pngOffers = sendSlot(panel, 1);

  // The backup, made with the settings window's button; its data archive taken out of it.
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kData));
  ASSERT_TRUE(pressSettingsButton(settings, kBackup));
  EXPECT_EQ(text::toUtf8(answerMessage()), text::toUtf8(kBackupDoneText));
  ASSERT_EQ(desktopBackups().size(), 1u) << "no backup on the desktop";
  const std::wstring unpacked = work_ + L"\\unpacked";
  ASSERT_EQ(zipExtract(desktopBackups().front(), unpacked), 1);
  const std::wstring archive = unpacked + L"\\塔沃数据.tvz";
  ASSERT_TRUE(files::exists(archive));

  // Changed afterwards: no key after a paste, and another picture in slot 1.
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kSend));
  ASSERT_TRUE(pressSettingsButton(settings, kEnterRule));
  ASSERT_TRUE(waitUntil([] { return SettingsFile::read(settingsPath(), L"设置", L"发送规则") == L"0"; }));
  ASSERT_TRUE(closeSettings(settings));
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(rightClick(centre(windowRect(GetDlgItem(panel, 1)))));
  HWND dialog = nextDialog();
  ASSERT_NE(dialog, nullptr) << "no open-file dialog for slot 1";
  ASSERT_TRUE(chooseFileInDialog(dialog, gif_));
  ASSERT_TRUE(waitUntil([] { return record(1).ends_with(L".GIF"); })) << text::toUtf8(record(1));
  ASSERT_TRUE(waitUntil([&] { return screenPixel(redPartOf(GetDlgItem(panel, 1))) != kPngRed; }));

  // The restore, through the settings window's button and its open-file dialog.
  settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kData));
  ASSERT_TRUE(pressSettingsButton(settings, kRestore));
  dialog = nextDialog();
  ASSERT_NE(dialog, nullptr) << "no open-file dialog for the restore";
  ASSERT_TRUE(chooseFileInDialog(dialog, archive));
  EXPECT_EQ(text::toUtf8(answerMessage()), text::toUtf8(kRestoreDoneText));
  EXPECT_EQ(record(1), png);
  ASSERT_TRUE(closeSettings(settings));

  EXPECT_EQ(sendFirstRow(), kPasteAndEnter) << "the paste did not press the restored Enter";

  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(waitUntil([&] { return screenPixel(redPartOf(GetDlgItem(panel, 1))) == kPngRed; }, 5000))
      << "slot 1 does not show the restored picture";
  EXPECT_TRUE(saveScreenshot(L"restore_panel_after_restore"));
  EXPECT_EQ(sendSlot(panel, 1), pngOffers) << "slot 1 did not send the restored picture";
}

}  // namespace
}  // namespace e2e
