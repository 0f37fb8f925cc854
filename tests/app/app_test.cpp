#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "app/app.h"
#include "core/phrase_store.h"
#include "core/preferences.h"
#include "core/text.h"
#include "phraselist/phrase_list_window.h"
#include "settings/settings_window.h"
#include "support/menu_keys.h"
#include "support/phrase_list_rows.h"
#include "support/key_input.h"
#include "support/pointer_input.h"
#include "support/settings_support.h"
#include "support/test_data_folder.h"
#include "support/typing_window.h"
#include "support/wait.h"

namespace {

const std::vector<std::wstring> kPhrases = {L"您好，在的", L"稍等，我查一下", L"好的，马上发货", L"谢谢惠顾 👍"};
const std::vector<std::wstring> kFour = {L"1", L"2", L"3", L"4"};
const std::vector<WORD> kEditKeys = {VK_DOWN, VK_DOWN, VK_RETURN};
const std::vector<WORD> kDeleteKeys = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};

std::vector<std::wstring> numbered(int count) {
  std::vector<std::wstring> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(L"第" + std::to_wstring(i) + L"条");
  return rows;
}

int windowHeight(HWND w) {
  RECT rc{};
  GetWindowRect(w, &rc);
  return rc.bottom - rc.top;
}

// Starts the program on the folder and shows its list, with the pointer away from every window.
PhraseList* startWithList(App& app) {
  movePointerTo(kPointerAway);
  if (!app.start()) return nullptr;
  app.toggleList();
  PhraseList* list = app.list();
  if (list) pumpUntil([&] { return IsWindowVisible(list->window()) != FALSE; });
  return list;
}

// Opens the row's menu "功能" as a right click over the highlighted row does (row −1: none highlighted) and
// chooses an item by keys.
void chooseFromRowMenu(PhraseList& list, int row, const std::vector<WORD>& keys) {
  list.setSelectedRow(row);
  MenuKeys menuKeys(keys);
  const LPARAM inside = MAKELPARAM(5, 5);
  SendMessageW(list.listControl(), WM_RBUTTONDOWN, MK_RBUTTON, inside);
  SendMessageW(list.listControl(), WM_RBUTTONUP, 0, inside);  // returns once the menu is closed
  EXPECT_TRUE(menuKeys.opened());
}

TEST(App, ANewDataFolderStartsWithTheSeedPhrases) {
  for (bool folderExists : {false, true}) {
    SCOPED_TRACE(folderExists ? "the store is missing" : "first run, no folder");
    TestDataFolder data(folderExists);
    App app(data.path());
    PhraseList* list = startWithList(app);
    ASSERT_TRUE(list);
    EXPECT_EQ(shownRows(*list), seedPhrases());
    EXPECT_EQ(data.readPhrases(), seedPhrases());
  }
}

// The settings window re-stripes the list when a font size is chosen and the list is placed again (its
// height from the new rows) when the settings window closes.
TEST(App, FontSizeChosenInTheSettingsWindowResizesTheRows) {
  TestDataFolder data;
  data.writePhrases(kPhrases);
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::listFontSize, 8));
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  EXPECT_EQ(shownRowHeight(*list), 15);
  app.openSettings();
  ASSERT_TRUE(app.settings());
  EXPECT_FALSE(IsWindowVisible(list->window()));
  HWND settings = app.settings()->window();
  settings_support::SettingsControls(settings).choose(settings_ids::kFontSize, 7);  // 20 points, on its page
  EXPECT_EQ(app.preferences().listFontSize, 20);
  EXPECT_EQ(readPreferences(data.settingsPath()).listFontSize, 20);
  SendMessageW(settings, WM_CLOSE, 0, 0);
  EXPECT_FALSE(app.settings());
  EXPECT_EQ(shownRowHeight(*list), 31);
  EXPECT_EQ(windowHeight(list->window()), 4 * 31 + 2 + PhraseList::kStripHeight);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list->listControl(), WM_GETFONT, 0, 0)), sizeof(font), &font);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(20, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
}

// A click pastes the row under the pointer into the window the user types in, which keeps the
// foreground and the focus; the list hides afterwards unless it is resident.
TEST(App, AClickPastesIntoTheTypingWindowWhichKeepsItsFocus) {
  for (bool resident : {false, true}) {
    SCOPED_TRACE(resident);
    TypingWindow typing;
    ASSERT_TRUE(typing.hasForegroundAndFocus());
    TestDataFolder data;
    data.writePhrases(kPhrases);
    ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::residentList, resident));
    App app(data.path());
    PhraseList* list = startWithList(app);
    ASSERT_TRUE(list);
    EXPECT_TRUE(typing.hasForegroundAndFocus());
    movePointerTo(rowCentre(*list, 1));
    ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 1; }));
    clickLeft();
    // The whole send runs inside the click's message, so once the text is there the list's fate is decided.
    EXPECT_TRUE(pumpUntil([&] { return !typing.text().empty(); }));
    EXPECT_EQ(typing.text(), kPhrases[1]);
    EXPECT_TRUE(typing.hasForegroundAndFocus());
    EXPECT_EQ(IsWindowVisible(list->window()) != FALSE, resident);
    movePointerTo(kPointerAway);
  }
}

TEST(App, EditFromTheMenuOpensTheSettingsWindowAtTheRowAndHidesTheList) {
  TestDataFolder data;
  data.writePhrases(kPhrases);
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  chooseFromRowMenu(*list, 2, kEditKeys);
  ASSERT_TRUE(app.settings());
  const SettingsWindow& settings = *app.settings();
  EXPECT_EQ(settings.shownPage(), settings_pages::kPhrases);
  EXPECT_EQ(SendMessageW(settings.control(settings_ids::kNumberList), CB_GETCURSEL, 0, 0), 2);
  wchar_t shown[256] = {};
  GetWindowTextW(settings.control(settings_ids::kEditor), shown, 256);
  EXPECT_EQ(std::wstring(shown), kPhrases[2]);
  EXPECT_FALSE(IsWindowVisible(list->window()));
}

TEST(App, TheMenuWithoutARowChangesNothing) {
  TestDataFolder data;
  data.writePhrases(kPhrases);
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  chooseFromRowMenu(*list, -1, kDeleteKeys);
  chooseFromRowMenu(*list, -1, kEditKeys);
  EXPECT_EQ(data.readPhrases(), kPhrases);
  EXPECT_EQ(shownRows(*list), kPhrases);
  EXPECT_FALSE(app.settings());
  EXPECT_TRUE(IsWindowVisible(list->window()));
}

// The store takes the new order when the mode ends, whether from the menu or by the list being hidden.
TEST(AppReorder, EndingReorderModeSavesTheOrder) {
  const struct {
    const char* name;
    void (*end)(App&);
  } cases[] = {
      {"switched off", [](App& app) { app.list()->setReorderMode(false); }},
      {"list hidden", [](App& app) { app.toggleList(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDataFolder data;
    data.writePhrases(kFour);
    App app(data.path());
    PhraseList* list = startWithList(app);
    ASSERT_TRUE(list);
    list->setReorderMode(true);
    list->moveRow(0, 2);
    EXPECT_EQ(data.readPhrases(), kFour);  // the store waits for the end of the mode
    c.end(app);
    EXPECT_FALSE(list->inReorderMode());
    EXPECT_EQ(data.readPhrases(), (std::vector<std::wstring>{L"2", L"3", L"1", L"4"}));
  }
}

// Each switch-off saves the rows as they are then; however quickly they follow each other, the store
// ends with the last order.
TEST(AppReorder, QuickSwitchesEndWithTheLastOrderStored) {
  TestDataFolder data;
  std::vector<std::wstring> rows = numbered(3000);
  data.writePhrases(rows);
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  for (int i = 0; i < 10; ++i) {
    list->setReorderMode(true);
    list->moveRow(i, static_cast<int>(rows.size()) - 1 - i);
    list->setReorderMode(false);
  }
  for (int i = 0; i < 10; ++i) std::rotate(rows.begin() + i, rows.begin() + i + 1, rows.end() - i);
  ASSERT_EQ(textsOf(list->rows()), rows);
  EXPECT_EQ(data.readPhrases(), rows);
}

// A delete right after the mode ended: the list shows the whole new order without the deleted row, and so
// does the store.
TEST(AppReorder, ADeleteRightAfterAReorderKeepsTheWholeNewOrder) {
  TestDataFolder data;
  std::vector<std::wstring> rows = numbered(3000);
  data.writePhrases(rows);
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  list->setReorderMode(true);
  list->moveRow(0, -1);
  list->setReorderMode(false);
  chooseFromRowMenu(*list, 0, kDeleteKeys);
  std::rotate(rows.begin(), rows.begin() + 1, rows.end());
  rows.erase(rows.begin());
  EXPECT_EQ(shownRows(*list), rows);
  EXPECT_EQ(data.readPhrases(), rows);
}

// Rows dragged while the mode is still on are the rows the menu's delete acts on.
TEST(AppReorder, DeleteDuringReorderRemovesTheRowShown) {
  TestDataFolder data;
  data.writePhrases(kFour);
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  list->setReorderMode(true);
  list->moveRow(3, 0);  // 4, 1, 2, 3
  chooseFromRowMenu(*list, 0, kDeleteKeys);
  const std::vector<std::wstring> left = {L"1", L"2", L"3"};
  EXPECT_EQ(shownRows(*list), left);
  EXPECT_EQ(data.readPhrases(), left);
  EXPECT_EQ(windowHeight(list->window()), 3 * 23 + 2 + PhraseList::kStripHeight);
}

}  // namespace

namespace {

// Showing the list starts searching: initials and Enter paste the phrase of the row found (not the row at
// that place in the store's order) into the typing window, which never sees the typed keys. Afterwards the
// keys belong to the typing window again; a resident list stays, and a click on its strip searches again.
TEST(AppSearch, TypedInitialsAndEnterPasteTheRowFound) {
  for (bool resident : {false, true}) {
    SCOPED_TRACE(resident ? "resident" : "hides after a send");
    TypingWindow typing;
    TestDataFolder data;
    data.writePhrases(kPhrases);
    ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::residentList, resident));
    App app(data.path());
    PhraseList* list = startWithList(app);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->searching());
    typeKeys({'X', 'X', 'H', VK_RETURN});  // 谢谢惠顾, the fourth phrase
    EXPECT_TRUE(pumpUntil([&] { return !typing.text().empty(); }));
    EXPECT_EQ(typing.text(), kPhrases[3]);
    EXPECT_TRUE(typing.hasForegroundAndFocus());
    EXPECT_FALSE(list->searching());
    EXPECT_EQ(IsWindowVisible(list->window()) != FALSE, resident);
    EXPECT_EQ(shownRows(*list), kPhrases);

    typeKeys({'B'});
    EXPECT_TRUE(pumpUntil([&] { return typing.text() == kPhrases[3] + L"b"; }))
        << "typing window: " << testing::PrintToString(typing.text());
    if (!resident) continue;
    RECT w{};
    GetWindowRect(list->window(), &w);
    movePointerTo({w.left + 40, w.top + 1 + PhraseList::kStripHeight / 2});
    clickLeft();
    EXPECT_TRUE(pumpUntil([&] { return list->searching(); }));
    movePointerTo(kPointerAway);
    typeKeys({'1'});
    EXPECT_TRUE(pumpUntil([&] { return typing.text() == kPhrases[3] + L"b" + kPhrases[0]; }))
        << "typing window: " << testing::PrintToString(typing.text());
  }
}

// Whatever hides the list or switches reorder mode on ends searching, and the keys reach the typing
// window again.
TEST(AppSearch, EveryWayTheListGoesEndsSearching) {
  const struct {
    const char* name;
    void (*end)(App&);
  } cases[] = {
      {"F4 or the bar's button again", [](App& app) { app.toggleList(); }},
      {"Esc twice", [](App&) { typeKeys({'Z', VK_ESCAPE, VK_ESCAPE}); }},
      {"the picture panel", [](App& app) { app.togglePicturePanel(); }},
      {"the settings window", [](App& app) { app.openSettings(); }},
      {"reorder mode", [](App& app) { app.list()->setReorderMode(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingWindow typing;
    TestDataFolder data;
    data.writePhrases(kPhrases);
    App app(data.path());
    PhraseList* list = startWithList(app);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->searching());
    c.end(app);
    EXPECT_TRUE(pumpUntil([&] { return !list->searching() && !list->takingKeys(); }));
    if (SettingsWindow* settings = app.settings()) SendMessageW(settings->window(), WM_CLOSE, 0, 0);
    SetForegroundWindow(typing.window());
    ASSERT_TRUE(pumpUntil([&] { return typing.hasForegroundAndFocus(); }));
    typeKeys({'B'});
    EXPECT_TRUE(pumpUntil([&] { return typing.text() == L"b"; })) << "typing window: " << testing::PrintToString(typing.text());
  }
}

}  // namespace

namespace {

// Clicks the row, waits for its text in the typing window and clears that again.
void sendByClick(PhraseList& list, TypingWindow& typing, int row) {
  movePointerTo(rowCentre(list, row));
  ASSERT_TRUE(pumpUntil([&] { return list.selectedRow() == row; }));
  clickLeft();
  ASSERT_TRUE(pumpUntil([&] { return !typing.text().empty(); }));
  SetWindowTextW(typing.window(), L"");
  movePointerTo(kPointerAway);
  pumpUntil([&] { return list.selectedRow() == -1; });
}

}  // namespace

// Each send counts; with most-used first the phrase sent most leads the list, and the stored order stays.
TEST(App, MostUsedFirstLeadsWithThePhraseSentMost) {
  TypingWindow typing;
  TestDataFolder data;
  data.writePhrases(kPhrases);
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::residentList, true));
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::mostUsedFirst, true));
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  sendByClick(*list, typing, 2);
  EXPECT_EQ(shownRows(*list).front(), kPhrases[2]);
  sendByClick(*list, typing, 3);
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{kPhrases[2], kPhrases[3], kPhrases[0], kPhrases[1]}))
      << "ties keep the stored order";
  sendByClick(*list, typing, 1);  // kPhrases[3] again
  sendByClick(*list, typing, 0);  // and once more, now in the first row
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{kPhrases[3], kPhrases[2], kPhrases[0], kPhrases[1]}));
  EXPECT_EQ(data.readPhrases(), kPhrases) << "the stored order is untouched";
}

// Rows of other groups are reached by their ids: the row sent and the row deleted are the ones shown.
TEST(App, RowsOfEveryGroupAreSentAndDeletedAsShown) {
  TypingWindow typing;
  TestDataFolder data;
  data.writePhrases({L"默认一", L"默认二"});
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(data.databasePath()));
    ASSERT_TRUE(store.importRows({{text::toUtf8(L"售后"), text::toUtf8(L"售后一")}, {"", text::toUtf8(L"默认三")}},
                                 PhraseStore::ImportMode::merge));
    ASSERT_TRUE(store.close());
  }
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::residentList, true));
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"默认一", L"默认二", L"默认三", L"售后一"}));
  movePointerTo(rowCentre(*list, 3));
  ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 3; }));
  clickLeft();
  ASSERT_TRUE(pumpUntil([&] { return !typing.text().empty(); }));
  EXPECT_EQ(typing.text(), L"售后一");
  movePointerTo(kPointerAway);
  chooseFromRowMenu(*list, 1, kDeleteKeys);
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"默认一", L"默认三", L"售后一"}));
}

// A phrase's sends stay with it when the order is changed after it was sent.
TEST(App, SendsStayWithTheirPhraseThroughAReorder) {
  TypingWindow typing;
  TestDataFolder data;
  data.writePhrases(kFour);
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::residentList, true));
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  sendByClick(*list, typing, 3);  // "4"
  list->setReorderMode(true);
  list->moveRow(3, 0);
  list->setReorderMode(false);
  EXPECT_EQ(data.readPhrases(), (std::vector<std::wstring>{L"4", L"1", L"2", L"3"}));
  PhraseStore store;
  ASSERT_TRUE(store.open(data.databasePath(), true));
  for (const PhraseStore::Phrase& p : store.allPhrases()) EXPECT_EQ(p.useCount, p.text == "4" ? 1 : 0) << p.text;
}

// With most-used first, reorder mode shows the stored order and a drag changes only that: the order of use
// never becomes the stored order, and the rows go back to the order of use when reordering ends.
TEST(App, ReorderingWithMostUsedFirstChangesTheStoredOrderOnly) {
  TypingWindow typing;
  TestDataFolder data;
  data.writePhrases(kFour);
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::residentList, true));
  ASSERT_TRUE(writePreferenceValue(data.settingsPath(), PreferenceId::mostUsedFirst, true));
  App app(data.path());
  PhraseList* list = startWithList(app);
  ASSERT_TRUE(list);
  sendByClick(*list, typing, 3);  // "4" leads from now on
  ASSERT_EQ(shownRows(*list), (std::vector<std::wstring>{L"4", L"1", L"2", L"3"}));
  list->setReorderMode(true);
  EXPECT_EQ(shownRows(*list), kFour) << "the stored order, which the drag changes";
  list->moveRow(2, 0);  // "3" first
  list->setReorderMode(false);
  EXPECT_EQ(data.readPhrases(), (std::vector<std::wstring>{L"3", L"1", L"2", L"4"}));
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"4", L"3", L"1", L"2"})) << "the order of use again";
}
