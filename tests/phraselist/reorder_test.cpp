/*
 * Exercises the reorder mode of PhraseList: moveRow on its own, drags by real pointer input, and
 * presses sent straight to the control. Each test shows four rows 23 pixels high, turns the mode
 * on with setReorderMode and reads back the rows shown, the highlighted row, the drag label and
 * the events the fixture recorded. A new order is reported once, when the mode is switched off, as
 * the row ids in their new order, and a click chooses a row only while the mode is off.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "phraselist/phrase_list_window.h"
#include "phraselist/support/list_fixture.h"

namespace {

const std::vector<std::wstring> kFour = {L"1", L"2", L"3", L"4"};

// A press and a release sent straight to the list control, at client points.
void pressAndRelease(const PhraseList& list, POINT down, POINT up) {
  // SendMessageW delivers the press and release synchronously, so the list has handled both before
  // the test reads its state, without pumping messages.
  SendMessageW(list.listControl(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
  SendMessageW(list.listControl(), WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
}

// rowCentre gives screen coordinates; messages sent to the control need its client coordinates.
POINT clientCentre(const PhraseList& list, int row) {
  POINT p = rowCentre(list, row);
  ScreenToClient(list.listControl(), &p);
  return p;
}

// Target −1 moves the row below the last one; a source outside 0 to 3 or equal to the target
// leaves the rows as they were.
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
  ShownList list(kFour);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->setRows(phraseRows(kFour));
    // A valid row is highlighted first, so that the check below shows a real move clears it.
    list->setSelectedRow(c.source >= 0 && c.source < 4 ? c.source : 0);
    list->moveRow(c.source, c.target);
    EXPECT_EQ(shownRows(*list), c.rows);
    // Only a move that changed the order clears the highlight; the unchanged cases make no claim
    // about it.
    if (c.rows != kFour) {
      EXPECT_EQ(list->selectedRow(), -1);
    }
  }
}

// A drag by the mouse reorders the rows shown; the order is reported once, when the mode ends.
TEST(Reorder, DragByMouseThenSwitchingOffReportsTheOrder) {
  TypingWindow typing;
  ShownList list(kFour);
  list->setReorderMode(true);
  EXPECT_EQ(list->reorderMenuCaption(), L"结束排序");
  movePointerTo(rowCentre(*list, 0));
  ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 0; }));
  pressLeft();
  // The label only shows once the drag has started, so both are waited for together.
  ASSERT_TRUE(pumpUntil([&] { return list->dragging() && IsWindowVisible(list->dragLabel()); }));
  wchar_t caption[16] = {};
  GetWindowTextW(list->dragLabel(), caption, 16);
  EXPECT_STREQ(caption, L"1");
  const POINT target = rowCentre(*list, 2);
  movePointerTo(target);
  // The label follows the pointer, 6 pixels below it, and the selection stays on the dragged row.
  POINT inList = target;
  ScreenToClient(list->listControl(), &inList);
  RECT label{};
  POINT labelTop{};
  // The label moves after the pointer does, so its position is polled rather than read once.
  EXPECT_TRUE(pumpUntil([&] {
    GetWindowRect(list->dragLabel(), &label);
    labelTop = {label.left, label.top};
    ScreenToClient(list->listControl(), &labelTop);
    return labelTop.y == inList.y + 6;
  }));
  EXPECT_EQ(labelTop.x, 0);
  // 24 is the label height of the 96 DPI layout.
  EXPECT_EQ(label.bottom - label.top, 24);
  EXPECT_EQ(list->selectedRow(), 0);
  releaseLeft();
  ASSERT_TRUE(pumpUntil([&] { return !list->dragging(); }));
  EXPECT_FALSE(IsWindowVisible(list->dragLabel()));
  const std::vector<std::wstring> dragged = {L"2", L"3", L"1", L"4"};
  EXPECT_EQ(shownRows(*list), dragged);
  EXPECT_TRUE(list.events.orders.empty());  // the order waits for the end of the mode
  EXPECT_TRUE(list.events.chosen.empty());
  EXPECT_TRUE(typing.hasForegroundAndFocus());

  list->setReorderMode(false);
  EXPECT_EQ(list->reorderMenuCaption(), L"开启排序");
  EXPECT_FALSE(list->inReorderMode());
  // Rows 1, 2, 0 and 3 in that order: the dragged first row now sits third.
  EXPECT_EQ(list.events.orders, std::vector<std::vector<long long>>{rowIds({1, 2, 0, 3})});
}

TEST(Reorder, LeavingTheListCancelsTheDrag) {
  ShownList list(kFour);
  list->setReorderMode(true);
  movePointerTo(rowCentre(*list, 1));
  ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 1; }));
  pressLeft();
  ASSERT_TRUE(pumpUntil([&] { return list->dragging(); }));
  movePointerTo(kPointerAway);
  EXPECT_TRUE(pumpUntil([&] { return !list->dragging() && !IsWindowVisible(list->dragLabel()); }));
  // The button is released before the next check so the later highlight comes from plain pointing,
  // not from a held press.
  releaseLeft();
  movePointerTo(rowCentre(*list, 3));
  EXPECT_TRUE(pumpUntil([&] { return list->selectedRow() == 3; }));
  EXPECT_EQ(shownRows(*list), kFour);
}

// With no row highlighted the press at y 2 starts no drag, and the release over the third row must
// not drop anything there; switching the mode off still reports the order, here unchanged.
TEST(Reorder, APressBesideTheRowsNeitherInsertsNorLosesARow) {
  ShownList list(kFour);
  list->setReorderMode(true);
  list->setSelectedRow(-1);
  pressAndRelease(*list, {5, 2}, {5, 23 * 2 + 5});
  EXPECT_EQ(shownRows(*list), kFour);
  EXPECT_FALSE(IsWindowVisible(list->dragLabel()));
  list->setReorderMode(false);
  EXPECT_EQ(list.events.orders, std::vector<std::vector<long long>>{rowIds({0, 1, 2, 3})});
}

// Outside reorder mode a click chooses the row; inside it a click only ends a drag.
TEST(Reorder, AClickChoosesARowOnlyOutsideReorderMode) {
  // The press and release are sent to the control directly, at the centre of the highlighted row,
  // in both modes.
  for (bool reorder : {false, true}) {
    SCOPED_TRACE(reorder);
    ShownList list(kFour);
    list->setReorderMode(reorder);
    list->setSelectedRow(1);
    pressAndRelease(*list, clientCentre(*list, 1), clientCentre(*list, 1));
    EXPECT_EQ(list.events.chosen, reorder ? std::vector<long long>{} : rowIds({1}));
    EXPECT_EQ(shownRows(*list), kFour);
  }
}

// A refill (the coordinator's after a delete or a restore) ends any drag and clears the highlight.
TEST(Reorder, NewPhrasesEndTheDragAndClearTheHighlight) {
  ShownList list(kFour);
  list->setReorderMode(true);
  movePointerTo(rowCentre(*list, 1));
  ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 1; }));
  pressLeft();
  ASSERT_TRUE(pumpUntil([&] { return list->dragging(); }));
  // Setting the rows while the button is held must end the drag at once, without waiting for the
  // release.
  list->setRows(phraseRows({L"甲", L"乙"}));
  EXPECT_FALSE(list->dragging());
  EXPECT_FALSE(IsWindowVisible(list->dragLabel()));
  EXPECT_EQ(list->selectedRow(), -1);
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"甲", L"乙"}));
  // Releasing the real button keeps it from staying pressed into the tests that follow.
  releaseLeft();
}

}  // namespace
