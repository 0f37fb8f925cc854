// Send keys per program and the hotkey of one's choice, seen from the outside: two chat programs each get
// their own key after the paste, and a key another program holds is refused beside the box while the key in
// force keeps opening the list.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings_file.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"
#include "e2e/support/settings_controls.h"
#include "settings/settings_ids.h"

namespace e2e {
namespace {

const std::vector<std::string> kCtrlV{"down 17", "down 86", "up 17", "up 86"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The stand-in under another exe name, beside the first one: a second chat program.
std::wstring otherChatExe() {
  const std::wstring standin = chatStandinExe();
  const std::wstring copy = standin.substr(0, standin.find_last_of(L"\\/") + 1) + L"other_chat.exe";
  CopyFileW(standin.c_str(), copy.c_str(), FALSE);
  return copy;
}

class SendPrefs : public EndToEnd {
 protected:
  HWND openSettings() {
    HWND window = nullptr;
    EXPECT_TRUE(rightClick(tavolin.barSurface()));
    EXPECT_TRUE(waitUntil([&] { return (window = findTopWindow(tavolin.process().pid(), L"TavolinSettings")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(window) != FALSE; }));
    return window;
  }

  // Row 0 sent into `into` (brought to the front first); the keys it saw once `count` have come.
  std::vector<std::string> sendFirstRow(ChatStandin& into, size_t count) {
    EXPECT_TRUE(into.takeForeground());
    const size_t mark = into.mark();
    EXPECT_TRUE(tavolin.openListWithButton());
    EXPECT_TRUE(tavolin.hoverRow(0));
    EXPECT_TRUE(leftClick(centre(tavolin.rowRect(0))));
    const bool arrived = waitUntil([&] { return into.keyEvents(mark).size() >= count; });
    std::string seen;
    for (const std::string& line : into.events(mark)) seen += line + " | ";
    EXPECT_TRUE(arrived) << seen;
    waitUntil([&] { return false; }, 300);  // nothing more may follow
    return into.keyEvents(mark);
  }

  ChatStandin other;
};

TEST_F(SendPrefs, EachChatProgramGetsItsOwnSendKey) {
  prepareDataFolder({{L"设置", L"发送规则", L"1"}, {L"按程序发送", L"other_chat.exe", L"3"}, {L"按程序发送", L"记事本.exe", L"0"}});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  ASSERT_TRUE(other.start(L"--send-on-alt-s", otherChatExe(), L"100 440 600 260"));

  EXPECT_EQ(sendFirstRow(other, 8), joined(kCtrlV, {"down 18", "down 83", "up 18", "up 83"})) << "Alt+S for other_chat.exe";
  EXPECT_EQ(sendFirstRow(chat, 6), joined(kCtrlV, {"down 13", "up 13"})) << "the general Enter for the stand-in";
  EXPECT_EQ(other.text(), L"") << "Alt+S did not send the message in other_chat.exe";

  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kSend));
  // The programs to pick from are those with a window open now; the program itself is none of them.
  HWND names = GetDlgItem(findChild(settings, L"TavolinSettingsPage", L"发送"), settings_ids::kProgramName);
  std::vector<std::wstring> offered;
  const LRESULT count = SendMessageW(names, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t name[MAX_PATH] = {};
    SendMessageTimeoutW(names, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name), SMTO_ABORTIFHUNG, 2000, nullptr);
    offered.push_back(name);
  }
  auto isOffered = [&](const wchar_t* program) { return std::find(offered.begin(), offered.end(), program) != offered.end(); };
  EXPECT_TRUE(isOffered(L"chat_standin.exe"));
  EXPECT_TRUE(isOffered(L"other_chat.exe"));
  EXPECT_FALSE(isOffered(L"Tavolin.exe"));
  RedrawWindow(settings, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(saveScreenshot(L"send_page_programs"));
}

TEST_F(SendPrefs, AKeyHeldByAnotherProgramIsRefusedAndTheOldKeyStillOpensTheList) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x5151, MOD_WIN, VK_F9)) << "Win+F9 held by this test";

  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(tavolin.showSettingsPage(settings, settings_pages::kList));
  HWND box = GetDlgItem(findChild(settings, L"TavolinSettingsPage", L"列表"), settings_ids::kHotkey);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(leftClick(centre(windowRect(box))));
  tapKey(VK_F9);
  EXPECT_TRUE(waitUntil([] { return SettingsFile::read(settingsPath(), L"快捷键", L"弹出列表") == L"120"; })) << "F9 chosen";

  ASSERT_TRUE(pressSettingsButton(settings, settings_ids::kHotkeyWin));
  HWND status = GetDlgItem(GetParent(box), settings_ids::kHotkeyStatus);
  EXPECT_TRUE(waitUntil([&] {
    wchar_t shown[256] = {};
    SendMessageTimeoutW(status, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 2000, nullptr);
    return std::wstring(shown).find(L"该快捷键已被其他程序占用") != std::wstring::npos;
  })) << "Win+F9 was not reported";
  RedrawWindow(settings, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(saveScreenshot(L"hotkey_taken"));
  EXPECT_EQ(SettingsFile::read(settingsPath(), L"快捷键", L"弹出列表"), L"120");
  ASSERT_TRUE(pressSettingsButton(settings, settings_ids::kHotkeyWin));  // unticked again: F9 as it was
  PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(settings); }));
  UnregisterHotKey(nullptr, 0x5151);

  ASSERT_TRUE(chat.takeForeground());
  tapKey(VK_F9);
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() != nullptr; })) << "F9 did not open the list";
  tapKey(VK_F4);
  waitUntil([&] { return false; }, 500);
  EXPECT_NE(tavolin.shownList(), nullptr) << "F4 is no longer the hotkey";
}

}  // namespace
}  // namespace e2e
