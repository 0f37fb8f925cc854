#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "phraselist/phrase_list_window.h"
#include "phraselist/support/list_fixture.h"
#include "support/key_input.h"

namespace {

const std::vector<std::wstring> kRows = {L"apple", L"banana", L"cherry", L"avocado", L"apricot"};
const std::vector<std::wstring> kGroups = {L"默认", L"售后", L"空组"};
const std::vector<int> kGroupOfRow = {0, 0, 1, 1, 1};

POINT screenCentre(const PhraseList& list, RECT r) {
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list.window(), &p);
  return p;
}

// A real click on a tab shows that group's rows, below the tabs, and leaves the user's window active;
// a query searches every group; "全部" shows every row again.
TEST(GroupTabs, AClickOnATabShowsItsGroupAndSearchingSpansEveryGroup) {
  TypingWindow typing;
  ShownList list(kRows);
  EXPECT_TRUE(list->tabCaptions().empty()) << "one group shows no tabs";
  list->setRows(phraseRows(kRows, kGroups, kGroupOfRow));
  list.place();
  EXPECT_EQ(list->tabCaptions(), (std::vector<std::wstring>{L"全部", L"默认", L"售后", L"空组"}));
  RECT w{}, l{};
  GetWindowRect(list->window(), &w);
  GetWindowRect(list->listControl(), &l);
  EXPECT_EQ(l.top - w.top, 1 + PhraseList::kStripHeight + PhraseList::kTabHeight) << "the rows sit below the tabs";

  struct Step {
    int tab;
    std::vector<std::wstring> shown;
  };
  const Step steps[] = {{2, {L"cherry", L"avocado", L"apricot"}}, {3, {}}, {1, {L"apple", L"banana"}}, {0, kRows}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.tab);
    movePointerTo(screenCentre(*list, list->tabRect(step.tab)));
    clickLeft();
    EXPECT_TRUE(pumpUntil([&] { return list->chosenTab() == step.tab; }));
    EXPECT_EQ(shownRows(*list), step.shown);
    EXPECT_TRUE(typing.hasForegroundAndFocus()) << "a tab took the activation";
    EXPECT_EQ(list.events.searchesRequested, 0);
  }
  movePointerTo(kPointerAway);

  list->chooseTab(1);
  ASSERT_TRUE(list->startSearching());
  typeKeys({'A', 'V'});
  ASSERT_TRUE(pumpUntil([&] { return list->query() == L"av"; }));
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"avocado"})) << "found in another group than the tab's";
  typeKeys({VK_RETURN});
  ASSERT_TRUE(pumpUntil([&] { return !list.events.chosen.empty(); }));
  EXPECT_EQ(list.events.chosen, rowIds({3})) << "the id of the row of rows()";
  EXPECT_EQ(typing.text(), L"");
}

// Under a group's tab reorder mode moves that group's rows only; the order reported is every row.
TEST(GroupTabs, ReorderUnderATabMovesWithinItsGroup) {
  ShownList list(kRows);
  list->setRows(phraseRows(kRows, kGroups, kGroupOfRow));
  list->chooseTab(2);
  list->setReorderMode(true);
  list->moveRow(2, 0);  // apricot to the front of 售后
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"apricot", L"cherry", L"avocado"}));
  list->setReorderMode(false);
  ASSERT_EQ(list.events.orders.size(), 1u);
  EXPECT_EQ(list.events.orders[0], rowIds({0, 1, 4, 2, 3}));
  list->chooseTab(0);
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{L"apple", L"banana", L"apricot", L"cherry", L"avocado"}));
}

// Under "全部" a row dropped among another group's rows lands at the nearest place within its own group (the
// store keeps each phrase in its group), and the label that follows the pointer stays beside that group.
TEST(GroupTabs, ADropUnderAllStaysWithinTheGroup) {
  const struct {
    const char* name;
    int from, to;
    std::vector<int> order;
  } cases[] = {
      {"down into the next group", 0, 3, {1, 0, 2, 3, 4}},
      {"up into the group before", 4, 0, {0, 1, 4, 2, 3}},
      {"within the group", 2, 4, {0, 1, 3, 4, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShownList list(kRows);
    list->setRows(phraseRows(kRows, kGroups, kGroupOfRow));
    list.place();
    ASSERT_EQ(list->chosenTab(), 0);
    list->setReorderMode(true);
    movePointerTo(rowCentre(*list, c.from));
    ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == c.from; }));
    pressLeft();
    ASSERT_TRUE(pumpUntil([&] { return list->dragging(); }));
    const POINT target = rowCentre(*list, c.to);
    movePointerTo(target);
    // The label follows the pointer, 6 pixels below it, but no further than the group's rows.
    const int group = kGroupOfRow[static_cast<size_t>(c.from)];
    const auto firstRow = std::find(kGroupOfRow.begin(), kGroupOfRow.end(), group) - kGroupOfRow.begin();
    const auto lastRow = kGroupOfRow.rend() - std::find(kGroupOfRow.rbegin(), kGroupOfRow.rend(), group) - 1;
    RECT firstRect{LVIR_BOUNDS}, lastRect{LVIR_BOUNDS};
    SendMessageW(list->listControl(), LVM_GETITEMRECT, firstRow, reinterpret_cast<LPARAM>(&firstRect));
    SendMessageW(list->listControl(), LVM_GETITEMRECT, lastRow, reinterpret_cast<LPARAM>(&lastRect));
    POINT aimed = target;
    ScreenToClient(list->listControl(), &aimed);
    const LONG expectedTop = std::clamp<LONG>(aimed.y, firstRect.top, lastRect.bottom - 1) + 6;
    LONG labelTop = 0;
    EXPECT_TRUE(pumpUntil([&] {
      RECT label{};
      GetWindowRect(list->dragLabel(), &label);
      POINT corner{label.left, label.top};
      ScreenToClient(list->listControl(), &corner);
      labelTop = corner.y;
      return labelTop == expectedTop;
    })) << labelTop << " instead of " << expectedTop;
    releaseLeft();
    ASSERT_TRUE(pumpUntil([&] { return !list->dragging(); }));
    movePointerTo(kPointerAway);
    std::vector<std::wstring> expected;
    for (int i : c.order) expected.push_back(kRows[static_cast<size_t>(i)]);
    EXPECT_EQ(shownRows(*list), expected);
    list->setReorderMode(false);
    EXPECT_EQ(list.events.orders, std::vector<std::vector<long long>>{rowIds(c.order)});
  }
}

}  // namespace
