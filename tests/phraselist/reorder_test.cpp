#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "core/app_state.h"
#include "phraselist/list_menu.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/reorder.h"
#include "phraselist/support/list_fixture.h"

namespace {

const std::vector<std::wstring> kFour = {L"1", L"2", L"3", L"4"};

std::vector<std::wstring> numbered(int count) {
  std::vector<std::wstring> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(L"第" + std::to_wstring(i) + L"条");
  return rows;
}

TEST(Reorder, MoveRowLandsTheRowAtTheTargetIndex) {
  const struct {
    const char* name;
    int source, target;
    std::vector<std::wstring> rows;
  } cases[] = {
      {"first onto third", 0, 2, {L"2", L"3", L"1", L"4"}},
      {"third onto first", 2, 0, {L"3", L"1", L"2", L"4"}},
      {"below the last row", 1, -1, {L"1", L"3", L"4", L"2"}},
      {"onto itself", 2, 2, kFour},
      {"no source row", -1, 2, kFour},
      {"source past the rows", 4, 0, kFour},
  };
  StoreFolder store;
  openListWith(store, kFour);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    refillPhraseList();
    setSelectedRow(c.source >= 0 && c.source < 4 ? c.source : 0);
    moveRow(phraseListControl(), c.source, c.target);
    EXPECT_EQ(shownRows(), c.rows);
    if (c.rows != kFour) {
      EXPECT_EQ(selectedRow(), -1);
    }
  }
}

TEST(Reorder, DragByMouseThenSwitchingOffSavesTheOrder) {
  StoreFolder store;
  TypingWindow typing;
  openListWith(store, kFour);
  toggleReorderMode();
  EXPECT_EQ(reorderMenuCaption(), L"结束排序");
  movePointerTo(rowCentre(0));
  ASSERT_TRUE(pumpUntil([] { return selectedRow() == 0; }));
  pressLeft();
  ASSERT_TRUE(pumpUntil([] { return appState.dragActive == 1 && IsWindowVisible(dragLabel()); }));
  wchar_t caption[16] = {};
  GetWindowTextW(dragLabel(), caption, 16);
  EXPECT_STREQ(caption, L"1");
  const POINT target = rowCentre(2);
  movePointerTo(target);
  // The label follows the pointer, 6 pixels below it, and the selection stays on the dragged row.
  POINT inList = target;
  ScreenToClient(phraseListControl(), &inList);
  RECT label;
  GetWindowRect(dragLabel(), &label);
  POINT labelTop{label.left, label.top};
  ScreenToClient(phraseListControl(), &labelTop);
  EXPECT_TRUE(pumpUntil([&] {
    GetWindowRect(dragLabel(), &label);
    labelTop = {label.left, label.top};
    ScreenToClient(phraseListControl(), &labelTop);
    return labelTop.y == inList.y + 6;
  }));
  EXPECT_EQ(labelTop.x, 0);
  EXPECT_EQ(label.bottom - label.top, 24);
  EXPECT_EQ(selectedRow(), 0);
  releaseLeft();
  ASSERT_TRUE(pumpUntil([] { return appState.dragActive == 0; }));
  EXPECT_FALSE(IsWindowVisible(dragLabel()));
  EXPECT_EQ(shownRows(), (std::vector<std::wstring>{L"2", L"3", L"1", L"4"}));
  EXPECT_EQ(store.readPhrases(), kFour);  // the store waits for the end of the mode
  EXPECT_TRUE(typing.hasForegroundAndFocus());

  toggleReorderMode();
  EXPECT_EQ(reorderMenuCaption(), L"开启排序");
  EXPECT_EQ(appState.reorderMode, 0);
  finishOrderSaves();
  EXPECT_EQ(store.readPhrases(), (std::vector<std::wstring>{L"2", L"3", L"1", L"4"}));
}

TEST(Reorder, LeavingTheListCancelsTheDrag) {
  StoreFolder store;
  openListWith(store, kFour);
  toggleReorderMode();
  movePointerTo(rowCentre(1));
  ASSERT_TRUE(pumpUntil([] { return selectedRow() == 1; }));
  pressLeft();
  ASSERT_TRUE(pumpUntil([] { return appState.dragActive == 1; }));
  movePointerTo({1500, 900});
  EXPECT_TRUE(pumpUntil([] { return appState.dragActive == 0 && !IsWindowVisible(dragLabel()); }));
  releaseLeft();
  movePointerTo(rowCentre(3));
  EXPECT_TRUE(pumpUntil([] { return selectedRow() == 3; }));
  EXPECT_EQ(shownRows(), kFour);
}

TEST(Reorder, APressBesideTheRowsNeitherInsertsNorLosesARow) {
  StoreFolder store;
  openListWith(store, kFour);
  toggleReorderMode();
  setSelectedRow(-1);
  beginDrag(5, 2);
  finishDrag(5, 23 * 2 + 5);
  EXPECT_EQ(shownRows(), kFour);
  EXPECT_FALSE(IsWindowVisible(dragLabel()));
  toggleReorderMode();
  finishOrderSaves();
  EXPECT_EQ(store.readPhrases(), kFour);
}

TEST(Reorder, AClickInReorderModeSendsNothing) {
  StoreFolder store;
  TypingWindow typing;
  openListWith(store, kFour);
  toggleReorderMode();
  setSelectedRow(1);
  onRowClicked();
  EXPECT_EQ(GetWindowTextLengthW(typing.window()), 0);
  EXPECT_TRUE(IsWindowVisible(phraseListWindow()));
}

// Each switch-off saves the rows as they are then; however quickly they follow each other, the store
// ends with the last order.
TEST(Reorder, QuickSwitchesEndWithTheLastOrderStored) {
  StoreFolder store;
  std::vector<std::wstring> rows = numbered(3000);
  openListWith(store, rows);
  for (int i = 0; i < 10; ++i) {
    toggleReorderMode();
    moveRow(phraseListControl(), i, static_cast<int>(rows.size()) - 1 - i);
    toggleReorderMode();
  }
  for (int i = 0; i < 10; ++i) std::rotate(rows.begin() + i, rows.begin() + i + 1, rows.end() - i);
  ASSERT_EQ(shownRows(), rows);
  finishOrderSaves();
  EXPECT_EQ(store.readPhrases(), rows);
}

TEST(Reorder, ARefillWhileTheOrderIsSavedShowsTheWholeNewOrder) {
  StoreFolder store;
  std::vector<std::wstring> rows = numbered(3000);
  openListWith(store, rows);
  toggleReorderMode();
  moveRow(phraseListControl(), 0, -1);
  toggleReorderMode();
  refillPhraseList();
  std::rotate(rows.begin(), rows.begin() + 1, rows.end());
  EXPECT_EQ(shownRows(), rows);
  EXPECT_EQ(appState.phraseCount, 3000);
  EXPECT_EQ(store.readPhrases(), rows);
}

// Rows dragged while the mode is still on are the rows the menu's delete acts on.
TEST(Reorder, DeleteDuringReorderRemovesTheRowShown) {
  StoreFolder store;
  openListWith(store, kFour);
  toggleReorderMode();
  moveRow(phraseListControl(), 3, 0);  // 4, 1, 2, 3
  appState.menuItemIndex = 0;
  deleteRowPhrase();
  const std::vector<std::wstring> left = {L"1", L"2", L"3"};
  EXPECT_EQ(shownRows(), left);
  EXPECT_EQ(store.readPhrases(), left);
}

}  // namespace
