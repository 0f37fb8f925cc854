// Phrase groups and most-used first as a user meets them: a CSV imported through the settings window's real
// open-file dialog shows its groups as tabs above the list, a tab shows its group, and with 常用优先 on the
// phrase sent most leads the list.
#include <gtest/gtest.h>

#include "core/files.h"
#include "core/text.h"
#include "core/ui.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"
#include "phraselist/phrase_list_window.h"
#include "settings/settings_window.h"

namespace e2e {
namespace {

// Helpers shared by the group tests: they open the settings window from the bar, wait for and
// answer the program's dialogs, and find a tab or the rows of the shown list.
class Groups : public EndToEnd {
 protected:
  // A right-click on the bar opens the settings window. The helper waits first for the window to
  // exist and then for it to be visible. It uses EXPECT rather than ASSERT, so on a timeout it
  // records the failure and returns null or a hidden window, which is why callers ASSERT on the
  // result.
  HWND openSettings() {
    HWND window = nullptr;
    EXPECT_TRUE(rightClick(tavolin.barSurface()));
    EXPECT_TRUE(waitUntil([&] { return (window = findTopWindow(tavolin.process().pid(), L"TavolinSettings")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return window && IsWindowVisible(window) != FALSE; }));
    return window;
  }

  // The next dialog or message box of the program.
  HWND nextDialog() {
    HWND dialog = nullptr;
    // "#32770" is the window class that both message boxes and the common file dialogs use. The
    // waitUntil result is not checked, so a timeout returns null.
    waitUntil([&] { return (dialog = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; });
    return dialog;
  }

  // A control's text, asked of the program's own thread.
  static std::wstring textOf(HWND control) {
    wchar_t shown[256] = {};
    // The 2000 ms timeout with SMTO_ABORTIFHUNG keeps a hung program thread from stalling the
    // test. If the call fails, the zeroed buffer gives an empty string. Text longer than 255
    // characters comes back truncated.
    SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 2000, nullptr);
    return shown;
  }

  bool answerWithEnter(HWND box) {
    if (!box) return false;
    // Enter is pressed even if the box never reaches the foreground within 5000 ms. Success is
    // judged only by the box being destroyed.
    waitUntil([&] { return GetForegroundWindow() == box; }, 5000);
    tapKey(VK_RETURN);
    return waitUntil([&] { return !IsWindow(box); });
  }

  // The tab's middle on the screen, measured as the list lays its tabs out (96 DPI).
  POINT tabCentre(const std::vector<std::wstring>& captions, int tab) {
    UniqueFont font(ui::createFont(16));
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.get());
    // Tabs are laid end to end from x = 1, each one as wide as its caption's text extent plus 16.
    // For example, if each caption measures 32 pixels, tab 0 spans 1..49 and tab 1 spans 49..97,
    // so the centre of tab 1 is 73. The tab index must be less than captions.size().
    LONG left = 1, right = 1;
    for (int i = 0; i <= tab; ++i) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, captions[i].c_str(), static_cast<int>(captions[i].size()), &extent);
      left = right;
      right = left + extent.cx + 16;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The y value is the list's 1-pixel border, plus the search strip, plus half a tab, in the
    // list's client coordinates. This needs the list to be shown, because the point is converted
    // through its window.
    POINT p{(left + right) / 2, 1 + PhraseList::kStripHeight + PhraseList::kTabHeight / 2};
    ClientToScreen(tavolin.shownList(), &p);
    return p;
  }

  std::vector<std::wstring> rows() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < tavolin.rowCount(); ++i) texts.push_back(tavolin.rowText(i));
    return texts;
  }
};

TEST_F(Groups, ACsvImportedThroughTheDialogShowsItsGroupsAsTabs) {
  prepareDataFolder({});
  // The CSV goes in the parent of the data folder, outside the program's own files.
  const std::wstring csv = dataFolderPath() + L"\\..\\导入.csv";
  ASSERT_TRUE(files::replaceAtomically(
      csv, "\xEF\xBB\xBF" + text::toUtf8(L"分组,内容\r\n售前,您好，请问需要什么\r\n售后,\"退货请寄回，\r\n运费我们出\"\r\n售前,稍等\r\n")));
  ASSERT_NO_FATAL_FAILURE(startBoth());
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  HWND importButton = findChild(settings, L"Button", L"导入");
  ASSERT_NE(importButton, nullptr);
  ASSERT_TRUE(leftClick(centre(windowRect(importButton))));
  HWND dialog = nextDialog();
  ASSERT_NE(dialog, nullptr) << "no open-file dialog";
  ASSERT_TRUE(chooseFileInDialog(dialog, csv)) << "the open-file dialog did not take the file";
  ASSERT_TRUE(answerWithEnter(nextDialog())) << "no merge-or-replace question";  // Enter: 是, merge
  ASSERT_TRUE(answerWithEnter(nextDialog())) << "no message after the import";
  const POINT box = closeBoxOf(settings);
  ASSERT_TRUE(leftClick(box) && waitUntil([&] { return !IsWindow(settings); }));

  // The chat window takes the foreground again after the settings window closes, before the list
  // opens.
  ASSERT_TRUE(chat.takeForeground());
  ASSERT_TRUE(tavolin.openListWithButton());
  const std::vector<std::wstring> seeds = storedPhrases();
  // Seven rows means the four seed phrases plus the three imported ones, because merging keeps the
  // seeds.
  EXPECT_TRUE(waitUntil([&] { return tavolin.rowCount() == 7; })) << tavolin.rowCount();
  EXPECT_EQ(rows().back(), L"退货请寄回，\r\n运费我们出");
  // The tab order the test expects is the tab for all phrases, then the seeds' default group, then
  // the two imported groups.
  const std::vector<std::wstring> captions = {L"全部", L"默认", L"售前", L"售后"};
  ASSERT_TRUE(leftClick(tabCentre(captions, 2)));
  EXPECT_TRUE(waitUntil([&] { return tavolin.rowCount() == 2; })) << "the tab 售前 did not show its group";
  EXPECT_EQ(rows(), (std::vector<std::wstring>{L"您好，请问需要什么", L"稍等"}));
  // Clicking a tab must leave the keyboard focus in the chat window.
  EXPECT_TRUE(chat.hasForegroundAndFocus()) << "a tab took the focus";
  // The pointer is moved off the list so that no row is highlighted in the screenshot.
  moveMouse({1500, 900});
  RedrawWindow(tavolin.shownList(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(saveScreenshot(L"list_group_tabs"));
  ASSERT_TRUE(leftClick(tabCentre(captions, 0)));
  EXPECT_TRUE(waitUntil([&] { return tavolin.rowCount() == 7; })) << "全部 did not show every row";
}

// A group made in the settings window through its name prompt, typed into, takes a phrase added there and
// shows as a tab of the list once the window is closed.
TEST_F(Groups, AGroupMadeInTheSettingsShowsAsATabWithItsPhrase) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  HWND newGroup = findChild(settings, L"Button", L"新建分组");
  ASSERT_NE(newGroup, nullptr);
  ASSERT_TRUE(leftClick(centre(windowRect(newGroup))));
  HWND prompt = nextDialog();
  ASSERT_NE(prompt, nullptr) << "no name prompt";
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == prompt; }));
  // The name is typed as real keystrokes through xdotool, 40 ms apart, rather than set with a
  // message.
  ASSERT_TRUE(xdotool(L"type --delay 40 'VIP'"));
  HWND nameBox = FindWindowExW(prompt, nullptr, L"Edit", nullptr);
  // The name box is looked up only once. If it is missing, the wait fails rather than crashing.
  ASSERT_TRUE(waitUntil([&] { return nameBox && textOf(nameBox) == L"VIP"; })) << "the typing did not reach the prompt";
  EXPECT_TRUE(saveScreenshot(L"settings_group_name_prompt"));
  tapKey(VK_RETURN);
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(prompt); })) << "Enter did not answer the prompt";
  HWND chooser = findControl(settings, settings_ids::kGroup);
  EXPECT_TRUE(waitUntil([&] { return textOf(chooser) == L"VIP"; })) << "the chooser does not name the new group";

  // The editor is emptied first so that it holds only the typed phrase.
  HWND clear = findChild(settings, L"Button", L"清 空");
  ASSERT_TRUE(clear && leftClick(centre(windowRect(clear))));
  HWND editor = findControl(settings, settings_ids::kEditor);
  ASSERT_TRUE(leftClick(centre(windowRect(editor))));
  const std::wstring phrase = L"Only for VIP customers";
  ASSERT_TRUE(xdotool(L"type --delay 20 '" + phrase + L"'"));
  ASSERT_TRUE(waitUntil([&] { return textOf(editor) == phrase; }));
  HWND add = findChild(settings, L"Button", L"添 加");
  ASSERT_TRUE(add && leftClick(centre(windowRect(add))));
  ASSERT_TRUE(answerWithEnter(nextDialog())) << "no message after adding";
  RedrawWindow(settings, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(saveScreenshot(L"settings_groups"));
  const POINT box = closeBoxOf(settings);
  ASSERT_TRUE(leftClick(box) && waitUntil([&] { return !IsWindow(settings); }));

  ASSERT_TRUE(chat.takeForeground());
  ASSERT_TRUE(tavolin.openListWithButton());
  // Five rows means the four seed phrases plus the new VIP phrase.
  EXPECT_TRUE(waitUntil([&] { return tavolin.rowCount() == 5; })) << tavolin.rowCount();
  ASSERT_TRUE(leftClick(tabCentre({L"全部", L"默认", L"VIP"}, 2)));
  EXPECT_TRUE(waitUntil([&] { return tavolin.rowCount() == 1; })) << "the tab VIP did not show its group";
  EXPECT_EQ(rows(), std::vector<std::wstring>{phrase});
}

// "other" is sent once and "target" three times. With most-used first on, the counts 3 and 1 must
// order the list even though "target" is stored below "other".
TEST_F(Groups, WithMostUsedFirstThePhraseSentThreeTimesLeads) {
  prepareDataFolder({{L"常用优先", L"是否启用", L"1"}});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const std::wstring target = storedPhrases().at(3), other = storedPhrases().at(1);
  auto send = [&](const std::wstring& phrase) {
    ASSERT_TRUE(chat.takeForeground());
    const size_t mark = chat.mark();
    ASSERT_TRUE(tavolin.openListWithButton());
    const std::vector<std::wstring> shown = rows();
    // A phrase that is not in the list gives an index equal to shown.size(), which the next ASSERT
    // rejects.
    const int row = static_cast<int>(std::find(shown.begin(), shown.end(), phrase) - shown.begin());
    ASSERT_LT(row, static_cast<int>(shown.size()));
    ASSERT_TRUE(tavolin.hoverRow(row));
    ASSERT_TRUE(leftClick(centre(tavolin.rowRect(row))));
    // The wait needs at least the four key events of one Ctrl+V, and the list hidden after the
    // paste.
    ASSERT_TRUE(waitUntil([&] { return chat.keyEvents(mark).size() >= 4 && !tavolin.shownList(); })) << "no paste";
  };
  // An ASSERT inside the lambda only returns from the lambda, so ASSERT_NO_FATAL_FAILURE is what
  // stops the loop.
  for (const std::wstring& phrase : {other, target, target, target}) ASSERT_NO_FATAL_FAILURE(send(phrase));
  ASSERT_TRUE(tavolin.openListWithButton());
  EXPECT_EQ(tavolin.rowText(0), target);
  EXPECT_EQ(tavolin.rowText(1), other);
  // The most-used order applies only to what the list shows; the store keeps its own order.
  EXPECT_EQ(storedPhrases().at(3), target) << "the stored order is untouched";
}

}  // namespace
}  // namespace e2e
