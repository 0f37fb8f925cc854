// The picture panel as a user meets it: slots filled through the open-file dialog, kept across a restart,
// a picture pasted into the chat window, a slot cleared, a file that is no picture refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/files.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "e2e/support/clipboard.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/picture_slots.h"
#include "e2e/support/screenshot.h"
#include "pictures/picture_fixtures.h"

namespace e2e {
namespace {

// Drives the running program's picture panel through real mouse clicks and checks the results on
// disk, in the settings file, on screen and in the chat window's key log. A fixture makes two
// source pictures in a temp folder, and its helpers open the panel from the bar and fill a slot by
// right-clicking it and picking a file in the open-file dialog. Each test starts both programs on
// a wiped data folder, so a slot's record and copy come only from what that test does.
constexpr wchar_t kPanelClass[] = L"TavolinPicturePanel";

// IsWindow is checked first so a handle whose window is already destroyed counts as not shown.
bool shown(HWND window) { return IsWindow(window) && IsWindowVisible(window); }

// The texts of a dialog's static controls, joined.
std::wstring staticTexts(HWND dialog) {
  std::wstring texts;
  // Only direct children are walked, in z-order, so static text nested deeper in the dialog is not
  // collected.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // Both buffers start zeroed, so a failed read adds nothing; a class name is cut to 31
    // characters, which still leaves "Static" whole.
    wchar_t cls[32] = {}, text[512] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0) continue;
    // The timeout keeps a hung dialog from stalling the test for more than 2 seconds; longer texts
    // are cut to 511 characters.
    SendMessageTimeoutW(child, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    // Texts are joined with no separator, so callers only search the result with find.
    texts += text;
  }
  return texts;
}

class Pictures : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The folder name is fixed; CreateDirectoryW just fails when the folder is left over from an
    // earlier run, and both files are rewritten below.
    sources_ = std::wstring(temp) + L"tavolin-e2e-pictures";
    CreateDirectoryW(sources_.c_str(), nullptr);
    png_ = sources_ + L"\\photo.png";
    gif_ = sources_ + L"\\moving.gif";
    ASSERT_TRUE(picture_fixtures::writeFile(png_, picture_fixtures::kPng));
    ASSERT_TRUE(picture_fixtures::writeFile(gif_, picture_fixtures::kAnimatedGif));
  }

  // Shows the panel with the bar's "图" button and returns it once it is on screen.
  HWND openPanel() {
    HWND panel = nullptr;
    EXPECT_TRUE(leftClick(tavolin.pictureButton()));
    // The lambda stores each lookup in panel, so the handle that ended the wait is the one
    // returned; on a timeout it stays null.
    EXPECT_TRUE(waitUntil([&] { return (panel = findTopWindow(tavolin.process().pid(), kPanelClass)) != nullptr; }))
        << "the panel did not show";
    return panel;
  }

  // Right click on the slot's box, then the file chosen in the open-file dialog.
  bool fillThroughDialog(HWND panel, int slot, const std::wstring& file) {
    // A slot's number is also the control ID of its box on the panel.
    if (!rightClick(centre(windowRect(GetDlgItem(panel, slot))))) return false;
    HWND dialog = nullptr;
    // "#32770" is the system dialog class, so this finds any dialog of the program, here the
    // open-file dialog.
    if (!waitUntil([&] { return (dialog = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; })) return false;
    return chooseFileInDialog(dialog, file);
  }

  std::wstring sources_, png_, gif_;
};

TEST_F(Pictures, FilledSlotsSurviveARestartAPictureIsPastedAndASlotIsCleared) {
  wipeDataFolder();
  startBoth();
  HWND panel = openPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(chat.hasForegroundAndFocus()) << "opening the panel took the focus";

  ASSERT_TRUE(fillThroughDialog(panel, 3, png_)) << "the dialog for slot 3 did not work";
  ASSERT_TRUE(fillThroughDialog(panel, 4, gif_)) << "the dialog for slot 4 did not work";
  // The control ten above a slot's ID is shown only while that slot holds a picture.
  EXPECT_TRUE(waitUntil([&] { return shown(GetDlgItem(panel, 13)) && shown(GetDlgItem(panel, 14)); }));
  const std::wstring copy3 = record(3), copy4 = record(4);
  // The PNG's copy is checked to end in .BMP while its bytes stay those of the PNG, as the next
  // lines check; the GIF keeps .GIF.
  EXPECT_TRUE(copy3.ends_with(L".BMP")) << copy3;
  EXPECT_TRUE(copy4.ends_with(L".GIF")) << copy4;
  EXPECT_EQ(picture_fixtures::readFile(copy3), picture_fixtures::kPng);
  EXPECT_EQ(picture_fixtures::readFile(copy4), picture_fixtures::kAnimatedGif);
  EXPECT_TRUE(waitUntil([&] { return chat.hasForegroundAndFocus(); })) << "the chat window did not get the focus back";

  // The data folder is not wiped here, so the panel must rebuild both slots from the records of
  // the first run.
  ASSERT_TRUE(tavolin.start()) << "the program did not start again";
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(waitUntil([&] { return shown(GetDlgItem(panel, 13)) && shown(GetDlgItem(panel, 14)); }))
      << "the slots were not loaded again";
  // Slot 5 was never filled, so its control stays hidden.
  EXPECT_FALSE(shown(GetDlgItem(panel, 15)));
  EXPECT_TRUE(saveScreenshot(L"picture_panel_two_slots"));

  ASSERT_TRUE(chat.takeForeground());
  ASSERT_TRUE(seedClipboard());
  // The clipboard is captured after seeding it, and after the send it must match this capture
  // again.
  const std::vector<ClipboardFormat> before = readClipboard();
  const size_t mark = chat.mark();
  ASSERT_TRUE(leftClick(centre(windowRect(GetDlgItem(panel, 4)))));
  EXPECT_TRUE(waitUntil([&] {
    const std::vector<std::string> keys = chat.keyEvents(mark);
    // 86 is the virtual-key code of V, so a press of V marks the paste.
    return std::find(keys.begin(), keys.end(), "down 86") != keys.end();
  })) << "the chat window got no Ctrl+V";
  EXPECT_EQ(chat.focusLosses(mark), std::vector<std::string>{});
  EXPECT_TRUE(waitUntil([&] { return clipboardDifferences(before, readClipboard()).empty(); }))
      << clipboardDifferences(before, readClipboard());
  EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(panel); })) << "the panel stayed open after the send";

  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  // A left click on slot 3's control 13 clears the slot.
  ASSERT_TRUE(leftClick(centre(windowRect(GetDlgItem(panel, 13)))));
  EXPECT_TRUE(waitUntil([&] { return !files::exists(copy3) && !shown(GetDlgItem(panel, 13)); }));
  // The default "missing" tells an absent key apart from an empty one: the key must still be
  // there, with an empty value.
  EXPECT_EQ(SettingsFile::read(pictureIni(), L"Picture", L"3", L"missing"), L"");
  EXPECT_EQ(record(4), copy4);
  EXPECT_TRUE(shown(GetDlgItem(panel, 14)));
}

// A text file named like a picture, chosen for a filled slot: the program says it is no picture, and the
// slot keeps its picture, its copy and its record.
TEST_F(Pictures, AFileThatIsNoPictureIsRefusedAndTheSlotKeepsItsPicture) {
  const std::wstring notPicture = sources_ + L"\\x.png";
  ASSERT_TRUE(picture_fixtures::writeFile(notPicture, "only text, named like a picture"));
  wipeDataFolder();
  startBoth();
  HWND panel = openPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(fillThroughDialog(panel, 3, png_)) << "the dialog for slot 3 did not work";
  ASSERT_TRUE(waitUntil([&] { return shown(GetDlgItem(panel, 13)); }));
  const std::wstring copy = record(3);
  ASSERT_TRUE(waitUntil([&] { return screenPixel(redPartOf(GetDlgItem(panel, 3))) == kPngRed; }))
      << "slot 3 does not show the picture";

  ASSERT_TRUE(fillThroughDialog(panel, 3, notPicture)) << "the second dialog for slot 3 did not work";
  HWND message = nullptr;
  // The dialog class is the same as the open-file dialog's; the assertion message shows what slot
  // 3 records when no message came.
  EXPECT_TRUE(waitUntil([&] { return (message = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; }))
      << "no message about the file; slot 3 now records \"" << text::toUtf8(record(3)) << "\"";
  // Without a message the failure is already recorded, and the checks on its text are skipped.
  if (message) {
    const std::wstring said = staticTexts(message);
    EXPECT_NE(said.find(L"x.png"), std::wstring::npos) << text::toUtf8(said);
    EXPECT_NE(said.find(L"不是可以显示的图片"), std::wstring::npos) << text::toUtf8(said);
    EXPECT_TRUE(saveScreenshot(L"picture_refused_file_message"));
    ASSERT_TRUE(leftClick(centre(windowRect(GetDlgItem(message, IDOK)))));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(message); })) << "the message did not close on its OK button";
  }

  // The record, the copy's bytes and the shown picture must all be those of the first fill.
  EXPECT_EQ(record(3), copy);
  EXPECT_EQ(picture_fixtures::readFile(copy), picture_fixtures::kPng);
  EXPECT_TRUE(shown(GetDlgItem(panel, 13)));
  EXPECT_TRUE(waitUntil([&] { return screenPixel(redPartOf(GetDlgItem(panel, 3))) == kPngRed; }))
      << "slot 3 no longer shows its picture";
  EXPECT_TRUE(saveScreenshot(L"picture_panel_after_refused_file"));
  EXPECT_TRUE(waitUntil([&] { return chat.hasForegroundAndFocus(); })) << "the chat window did not get the focus back";
}

// After the open-file dialog hands the foreground back to the typing window, a typing window that overlaps the
// panel's upper part must neither cover the panel nor take the clicks meant for its slots.
TEST_F(Pictures, PanelStaysAboveTheTypingWindowAfterTheOpenFileDialog) {
  wipeDataFolder();
  startBoth();
  HWND panel = openPanel();
  ASSERT_NE(panel, nullptr);
  const RECT r = windowRect(panel);
  // The chat window is widened by 40 px on each side and raised 100 px above the panel, down to
  // the panel's middle: for a panel 300x400 at (100,200) it becomes 380x300 at (60,100), with its
  // bottom at 400. The z-order is left unchanged.
  ASSERT_TRUE(SetWindowPos(chat.window(), nullptr, r.left - 40, r.top - 100, (r.right - r.left) + 80,
                           (r.bottom - r.top) / 2 + 100, SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(chat.takeForeground());

  // Slot 9 lies below the overlap, so this dialog round is not blocked by the chat window.
  ASSERT_TRUE(fillThroughDialog(panel, 9, png_)) << "the dialog for slot 9 (below the overlap) did not work";
  ASSERT_TRUE(waitUntil([&] { return chat.hasForegroundAndFocus(); })) << "the chat window did not get the focus back";
  constexpr uint32_t kEmptyBox = 0xE0EAEB;
  const POINT slot1 = centre(windowRect(GetDlgItem(panel, 1)));
  // The box's centre must show the empty-box colour; if the chat window covered it, the pixel
  // would differ and is printed in hex.
  EXPECT_TRUE(waitUntil([&] { return screenPixel(slot1) == kEmptyBox; }, 5000))
      << "slot 1 is covered by the typing window: " << std::hex << screenPixel(slot1);
  EXPECT_TRUE(saveScreenshot(L"picture_panel_after_dialog_overlapped"));

  // A right click on slot 1, in the overlapped part, reaches the panel: its open-file dialog opens.
  ASSERT_TRUE(rightClick(slot1));
  HWND dialog = nullptr;
  EXPECT_TRUE(waitUntil([&] { return (dialog = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; }, 5000))
      << "the right click on slot 1 went to the typing window";
  if (dialog) {
    // A posted IDCANCEL closes the dialog without choosing a file, so slot 1 stays empty.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); }));
  }
}

}  // namespace
}  // namespace e2e
