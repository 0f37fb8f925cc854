// The settings window as a user works with it, seen from the outside: a preference chosen there governs the
// next send, and a phrase added there shows in the list once the window is closed.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "core/settings_file.h"
#include "core/text.h"
#include "settings/settings_window.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"

namespace e2e {
namespace {

class Settings : public EndToEnd {
 protected:
  // A right click on the bar's surface opens the settings window.
  HWND openSettings() {
    HWND window = nullptr;
    EXPECT_TRUE(rightClick(tavolin.barSurface()));
    EXPECT_TRUE(waitUntil([&] { return (window = findTopWindow(tavolin.process().pid(), L"TavolinSettings")) != nullptr; }))
        << "the settings window did not open";
    // Shown and painted, so that what the screen shows is the window.
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(window) != FALSE; }));
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return window;
  }

  bool clickControl(HWND window, const wchar_t* className, const wchar_t* text) {
    HWND control = findChild(window, className, text);
    return control && leftClick(centre(windowRect(control)));
  }

  static std::wstring textOf(HWND control) {
    wchar_t shown[256] = {};
    SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 2000, nullptr);
    return shown;
  }

  bool closeWithCloseBox(HWND window) {
    const POINT box = closeBoxOf(window);
    return box.x >= 0 && leftClick(box) && waitUntil([&] { return !IsWindow(window); });
  }

  // Answers the message box the program shows with Enter and returns its text; empty when none came.
  std::wstring answerMessage() {
    HWND box = nullptr;
    if (!waitUntil([&] { return (box = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; })) return L"";
    std::wstring text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t part[256] = {};
      SendMessageTimeoutW(c, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(part), SMTO_ABORTIFHUNG, 2000, nullptr);
      if (GetDlgCtrlID(c) == 0xFFFF) text = part;  // the message's static text
    }
    saveScreenshot(L"settings_message");
    waitUntil([&] { return GetForegroundWindow() == box; }, 5000);
    tapKey(VK_RETURN);
    return waitUntil([&] { return !IsWindow(box); }) ? text : L"(not closed) " + text;
  }

  // Sends row 0 and returns the keys the chat window saw.
  std::vector<std::string> sendFirstRow() {
    EXPECT_TRUE(chat.takeForeground());
    const size_t mark = chat.mark();
    EXPECT_TRUE(tavolin.openListWithButton());
    EXPECT_TRUE(tavolin.hoverRow(0));
    EXPECT_TRUE(leftClick(centre(tavolin.rowRect(0))));
    EXPECT_TRUE(waitUntil([&] { return chat.keyEvents(mark).size() >= 8; }));
    return chat.keyEvents(mark);
  }
};

TEST_F(Settings, CtrlEnterChosenThereIsPressedAfterTheNextPaste) {
  prepareDataFolder({{L"设置", L"发送规则", L"1"}});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == settings; })) << "the settings window opened inactive";
  EXPECT_TRUE(saveScreenshot(L"settings_window"));
  tapKey(VK_F4);
  EXPECT_FALSE(waitUntil([&] { return tavolin.shownList() != nullptr; }, 1500)) << "F4 opened the list over the settings";
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kSend));
  ASSERT_TRUE(clickControl(settings, L"Button", L"Ctrl+Enter键"));
  EXPECT_TRUE(waitUntil([] { return SettingsFile::read(settingsPath(), L"设置", L"发送规则") == L"2"; }));
  ASSERT_TRUE(closeWithCloseBox(settings));

  EXPECT_EQ(sendFirstRow(), (std::vector<std::string>{"down 17", "down 86", "up 17", "up 86", "down 17", "down 13", "up 17",
                                                     "up 13"}));
}

TEST_F(Settings, PhraseAddedThereShowsInTheOpenedListAfterClosing) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  ASSERT_TRUE(tavolin.openListWithButton());  // loaded before, so closing the settings must refill it
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(tavolin.shownList(), nullptr) << "the list stayed open beside the settings window";

  ASSERT_TRUE(clickControl(settings, L"Button", L"清 空"));
  ASSERT_TRUE(leftClick(centre(windowRect(findControl(settings, settings_ids::kEditor)))));
  const std::wstring typed = L"Typed in settings, no. 5";
  ASSERT_TRUE(xdotool(L"type --delay 20 '" + typed + L"'"));
  ASSERT_TRUE(clickControl(settings, L"Button", L"添 加"));
  EXPECT_EQ(text::toUtf8(answerMessage()), text::toUtf8(L"添加成功！"));
  ASSERT_TRUE(closeWithCloseBox(settings));

  ASSERT_TRUE(chat.takeForeground());
  ASSERT_TRUE(tavolin.openListWithButton());
  EXPECT_TRUE(waitUntil([&] { return tavolin.rowCount() == 5; })) << tavolin.rowCount() << " rows";
  EXPECT_EQ(tavolin.rowText(4), typed);
  EXPECT_EQ(storedPhrases().back(), typed);
}

TEST_F(Settings, ExitButtonEndsTheProgramAndFreesF4ForTheNextStart) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  tapKey(VK_F4);
  ASSERT_TRUE(waitUntil([&] { return tavolin.shownList() != nullptr; }));
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kData));
  ASSERT_TRUE(clickControl(settings, L"Button", L"退出程序"));
  EXPECT_EQ(tavolin.process().waitForExit(kPatienceMs), std::optional<DWORD>(0));

  ASSERT_TRUE(tavolin.start()) << "the next start was refused";
  ASSERT_TRUE(chat.takeForeground());
  tapKey(VK_F4);
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() != nullptr; })) << "F4 did not reach the new instance";
}

// The window works like a dialog from the keyboard alone, with keys typed as on a real keyboard.
TEST_F(Settings, KeyboardAloneWorksItLikeADialog) {
  using namespace settings_ids;
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == settings; }));
  auto focused = [&] { return GetDlgCtrlID(focusOfThread(settings)); };
  ASSERT_TRUE(waitUntil([&] { return focused() == kEditor; })) << "the editor does not have the focus at the start";
  auto press = [&](const wchar_t* keys) { return xdotool(std::wstring(L"key --delay 60 ") + keys); };
  // Where the focus is after each Tab, waited for one step at a time; 0 when it did not move there.
  auto tabAlong = [&](const wchar_t* key, const std::vector<int>& expected) {
    std::vector<int> seen;
    for (int id : expected) {
      const int before = focused();
      if (!press(key)) break;
      waitUntil([&] { return focused() == id; }, 2000);
      seen.push_back(focused() == before ? 0 : focused());
    }
    return seen;
  };

  // A fresh X display sometimes drops the first key typed into a new window: one typed and taken back first,
  // each seen to arrive, so that the walk below starts with keys that arrive.
  HWND editor = findControl(settings, kEditor);
  const std::wstring opening = textOf(editor);
  ASSERT_TRUE(press(L"ctrl+End"));
  for (int tries = 0; tries < 3 && textOf(editor) == opening; ++tries) {
    ASSERT_TRUE(press(L"x"));
    waitUntil([&] { return textOf(editor) != opening; }, 2000);
  }
  ASSERT_EQ(textOf(editor), opening + L"x") << "no key typed reached the editor";
  ASSERT_TRUE(press(L"BackSpace"));
  ASSERT_TRUE(waitUntil([&] { return textOf(editor) == opening; }));

  // Along the phrase page's layout, row by row from the top, then the tab control and round again.
  const std::vector<int> forward{kFirstInsertMark, kFirstInsertMark + 1, kFirstInsertMark + 2, kFirstInsertMark + 3,
                                 kFirstInsertMark + 4, kMostUsedFirst, kImport, kExport, kGroup, kAddGroup, kRenameGroup, kDeleteGroup,
                                 kChoosePicture, kRemovePicture, kTabs, kNumberList, kClear, kAdd, kModify, kDelete, kEditor};
  EXPECT_EQ(tabAlong(L"Tab", forward), forward);
  const std::vector<int> back{kDelete, kModify, kAdd};
  EXPECT_EQ(tabAlong(L"shift+Tab", back), back);

  // Escape in the editor keeps the window; Enter there starts a new line.
  ASSERT_EQ(tabAlong(L"shift+Tab", {kClear}), std::vector<int>{kClear});
  ASSERT_TRUE(press(L"space"));  // clears the editor and puts the focus in it
  ASSERT_TRUE(waitUntil([&] { return focused() == kEditor; }));
  ASSERT_TRUE(waitUntil([&] { return GetWindowTextLengthW(editor) == 0; }));
  ASSERT_TRUE(press(L"a b Return c d Escape"));
  EXPECT_TRUE(waitUntil([&] { return textOf(editor) == L"ab\r\ncd"; })) << "Enter did not start a new line in the editor";
  EXPECT_FALSE(waitUntil([&] { return !IsWindow(settings); }, 1000)) << "Escape closed the window";

  // Ctrl+Tab brings up the next page with the focus on its first control, Ctrl+Shift+Tab the one before.
  HWND tabs = findControl(settings, kTabs);
  auto page = [&] { return static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)); };
  ASSERT_TRUE(press(L"ctrl+Tab ctrl+Tab"));
  EXPECT_TRUE(waitUntil([&] { return page() == settings_pages::kList && focused() == kFontSize; }))
      << "Ctrl+Tab twice did not bring up the list page: " << page();
  ASSERT_TRUE(press(L"ctrl+shift+Tab"));
  EXPECT_TRUE(waitUntil([&] { return page() == settings_pages::kSend && focused() == kEnterRule; })) << page();
  ASSERT_TRUE(press(L"ctrl+Tab"));
  ASSERT_TRUE(waitUntil([&] { return page() == settings_pages::kList && focused() == kFontSize; }));

  // Space ticks the focused check box; the arrow keys choose in the drop-down lists.
  ASSERT_EQ(tabAlong(L"Tab", {kListWidth, kResident}), (std::vector<int>{kListWidth, kResident}));
  ASSERT_TRUE(press(L"space"));
  EXPECT_TRUE(waitUntil([] { return SettingsFile::read(settingsPath(), L"是否启用半悬浮", L"是否启用") == L"1"; }))
      << "Space did not tick 列表常驻";
  ASSERT_EQ(tabAlong(L"shift+Tab", {kListWidth, kFontSize}), (std::vector<int>{kListWidth, kFontSize}));
  ASSERT_TRUE(press(L"Down"));
  EXPECT_TRUE(waitUntil([] { return SettingsFile::read(settingsPath(), L"字体大小", L"字体大小") == L"5"; }))
      << "Down did not choose the next font size";
  EXPECT_TRUE(saveScreenshot(L"settings_keyboard"));

  // Alt+F4 is checked through the program's own message loop (SettingsWindowTest.DialogKeysFromTheMessageLoop):
  // typed through the X server into a new Wine prefix, it also starts a Wine process that outlives the test and
  // keeps the test's output open.
}

}  // namespace
}  // namespace e2e
