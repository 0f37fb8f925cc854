/*
 * Drives a shown phrase list through its search mode with real key and pointer input, and checks
 * what it filters, reports and gives back. Each test sets up a TypingWindow that must keep
 * foreground and focus, and a list whose RecordedListEvents catch chosen rows and hide or search
 * requests. Keys go in through typeKeys, and pumpUntil runs messages until the list's state
 * matches. The last test calls SearchKeys::takes directly to fix which keys, with or without a
 * modifier and with which extra info, the search takes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/monitors.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/search_keys.h"
#include "phraselist/support/list_fixture.h"
#include "send/send_pipeline.h"
#include "support/key_input.h"

namespace {

// Five phrases at store rows 0 to 4, and the cases below name them by these indices: for example,
// H matches rows 2, 0 and 3.
const std::vector<std::wstring> kPhrases = {L"您好，在的", L"稍等，我查一下", L"好的，马上发货", L"谢谢惠顾", L"退款已处理"};

// Outer height in pixels, taken from the whole window rectangle, used to check how the list sizes
// itself to the rows it shows.
int windowHeight(HWND w) {
  RECT rc{};
  GetWindowRect(w, &rc);
  return rc.bottom - rc.top;
}

// The keys typed while searching, as the user types them (through the keyboard hook). Each case ends with
// a Q, whose arrival in the query shows that every key before it was handled.
TEST(PhraseListSearch, TypedKeysFilterChooseAndHide) {
  // The fields of a case are the keys before the closing Q, the store rows that must be reported
  // chosen, the query the list ends with, and how many hides it asked for.
  const struct {
    const char* name;
    std::vector<WORD> keys;
    std::vector<int> chosen;  // rows of the store reported, by their ids
    std::wstring query;       // after the closing Q
    int hides;
  } cases[] = {
      {"initials, Enter sends the only match", {'X', 'X', VK_RETURN}, {3}, L"xxq", 0},
      {"a digit sends that row of those shown", {'H', '2'}, {0}, L"hq", 0},  // shown: 好的… 您好… 谢谢…
      {"Down moves the highlight", {'H', VK_DOWN, VK_DOWN, VK_RETURN}, {3}, L"hq", 0},
      {"Up stays on the first row", {'H', VK_UP, VK_RETURN}, {2}, L"hq", 0},
      {"Backspace takes the last letter", {'T', 'K', 'Q', VK_BACK, VK_RETURN}, {4}, L"tkq", 0},
      {"spaces are ignored", {'T', VK_SPACE, 'K', VK_RETURN}, {4}, L"t kq", 0},
      {"a digit past the rows sends nothing", {'X', 'X', '2'}, {}, L"xxq", 0},
      {"Enter without a match sends nothing", {'Z', 'Z', 'Z', VK_RETURN}, {}, L"zzzq", 0},
      {"Esc clears the query", {'Z', 'Z', VK_ESCAPE}, {}, L"q", 0},
      {"Esc on an empty query asks to hide", {'Z', VK_ESCAPE, VK_ESCAPE}, {}, L"q", 1},
  };
  // Each case gets its own typing window and list, so a highlight, query or event left by one case
  // can't reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingWindow typing;
    ShownList list(kPhrases);
    // Searching must start on the shown list so that the keys below go to the list instead of the
    // typing window.
    ASSERT_TRUE(list->startSearching());
    std::vector<WORD> keys = c.keys;
    keys.push_back('Q');
    typeKeys(keys);
    // For example, in the digit case H leaves rows 2, 0 and 3 shown, and 2 picks the second of
    // them, row 0, which is reported chosen. The query stays h and the closing Q makes it hq.
    EXPECT_TRUE(pumpUntil([&] { return list->query() == c.query; })) << "query: " << testing::PrintToString(list->query());
    // In the Backspace case, T K Q gives tkq, Backspace drops the q, Enter sends row 4, and the
    // closing Q makes the query tkq again.
    EXPECT_EQ(list.events.chosen, rowIds(c.chosen));
    EXPECT_EQ(list.events.hidesRequested, c.hides);
    // While the list is searching, no typed key may leak through to the window that has the focus.
    EXPECT_EQ(typing.text(), L"") << "a typed key reached the typing window";
    EXPECT_TRUE(typing.hasForegroundAndFocus());
  }
}

// The list shows the matches in their rank, sized to them below the strip; clearing shows every row again.
TEST(PhraseListSearch, ShowsTheMatchesSizedToThem) {
  TypingWindow typing;
  ShownList list(kPhrases);
  ASSERT_TRUE(list->startSearching());
  // While searching with an empty query, the strip shows its hint text instead of the query.
  EXPECT_EQ(list->stripText(), L"输入拼音首字母、拼音或文字筛选");
  typeKeys({'H'});
  ASSERT_TRUE(pumpUntil([&] { return list->query() == L"h"; }));
  // Matches are listed in rank order, not store order: H matches rows 2, 0 and 3, and they are
  // listed in that order.
  EXPECT_EQ(list->shownRecords(), (std::vector<int>{2, 0, 3}));
  EXPECT_EQ(shownRows(*list), (std::vector<std::wstring>{kPhrases[2], kPhrases[0], kPhrases[3]}));
  EXPECT_EQ(list->selectedRow(), 0);  // what Enter sends
  // At the fixture's font size 14, each of the three rows is 23 tall, so the height is 69 + 2 +
  // kStripHeight.
  EXPECT_EQ(windowHeight(list->window()), 3 * 23 + 2 + PhraseList::kStripHeight);
  EXPECT_EQ(list->stripText(), L"h");

  typeKeys({'Z', 'Z'});
  ASSERT_TRUE(pumpUntil([&] { return list->query() == L"hzz"; }));
  EXPECT_EQ(shownRows(*list), std::vector<std::wstring>{});
  // With no match only the 2 and the strip remain, so the window shrinks instead of keeping its
  // last height.
  EXPECT_EQ(windowHeight(list->window()), 2 + PhraseList::kStripHeight);

  typeKeys({VK_ESCAPE});
  ASSERT_TRUE(pumpUntil([&] { return list->query().empty(); }));
  EXPECT_EQ(shownRows(*list), kPhrases);
  EXPECT_EQ(windowHeight(list->window()), 5 * 23 + 2 + PhraseList::kStripHeight);
  // Clearing shows all five rows with nothing highlighted, yet the list stays in search mode.
  EXPECT_EQ(list->selectedRow(), -1);
  EXPECT_TRUE(list->searching());
}

// Every way searching ends gives the keys back to the typing window at once.
TEST(PhraseListSearch, EndingSearchGivesTheKeysBack) {
  // Each ending takes the unique_ptr by reference so that the destroyed case can reset it. After
  // that the list is null and only the key check runs.
  const struct {
    const char* name;
    void (*end)(std::unique_ptr<PhraseList>&);
  } cases[] = {
      {"stopped", [](std::unique_ptr<PhraseList>& list) { list->stopSearching(); }},
      {"hidden", [](std::unique_ptr<PhraseList>& list) { ShowWindow(list->window(), SW_HIDE); }},
      {"reorder mode", [](std::unique_ptr<PhraseList>& list) { list->setReorderMode(true); }},
      {"destroyed", [](std::unique_ptr<PhraseList>& list) { list.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingWindow typing;
    RecordedListEvents events;
    // The list is built here instead of through ShownList so that it can first be tried while
    // still hidden.
    std::unique_ptr<PhraseList> list = PhraseList::create(events);
    ASSERT_TRUE(list);
    list->setRows(phraseRows(kPhrases));
    list->placeBeside(RECT{0, 0, 140, 0}, currentMonitors().front());
    // A list that has not been shown refuses to start searching.
    ASSERT_FALSE(list->startSearching()) << "a hidden list took the keys";
    // SW_SHOWNA shows the list without activating it, so the typing window keeps the foreground.
    ShowWindow(list->window(), SW_SHOWNA);
    ASSERT_TRUE(list->startSearching());
    typeKeys({'X'});
    ASSERT_TRUE(pumpUntil([&] { return list->query() == L"x"; }));

    c.end(list);
    // The list is null only after the destroyed case.
    if (list) {
      EXPECT_FALSE(list->searching());
      EXPECT_FALSE(list->takingKeys());
      EXPECT_EQ(list->query(), L"");
      // Ending the search drops the query, restores every row in store order and puts the click
      // prompt back on the strip.
      EXPECT_EQ(list->shownRecords(), (std::vector<int>{0, 1, 2, 3, 4}));
      EXPECT_EQ(list->stripText(), L"单击此处搜索");
    }
    typeKeys({'B'});
    // A lowercase b in the typing window proves that keys flow to it again right after the ending,
    // with no list in between.
    EXPECT_TRUE(pumpUntil([&] { return typing.text() == L"b"; })) << "typing window: " << testing::PrintToString(typing.text());
  }
  // After all of them a new list can take the keys again.
  TypingWindow typing;
  ShownList list(kPhrases);
  EXPECT_TRUE(list->startSearching());
}

// A click on the strip of a list that is not searched asks for searching; the typing window keeps the focus.
TEST(PhraseListSearch, AClickOnTheStripAsksForSearching) {
  TypingWindow typing;
  ShownList list(kPhrases);
  EXPECT_EQ(list->stripText(), L"单击此处搜索");
  RECT w{};
  GetWindowRect(list->window(), &w);
  // The pointer goes forty pixels in from the left edge, at half the strip's height plus one pixel
  // below the window's top.
  movePointerTo({w.left + 40, w.top + 1 + PhraseList::kStripHeight / 2});
  clickLeft();
  // The click only counts as a search request; no row is chosen from it.
  EXPECT_TRUE(pumpUntil([&] { return list.events.searchesRequested == 1; }));
  EXPECT_TRUE(list.events.chosen.empty());
  EXPECT_TRUE(typing.hasForegroundAndFocus());
}

// Each case gives a virtual key, whether a modifier is held, the key event's extra info, and
// whether the search takes it. Typing, editing and navigation keys are taken. Chords, keys marked
// with kOwnInputMark, F4, modifier, Win, Tab, Caps Lock, Left and IME process keys are not. An
// extra value of 1 is taken.
TEST(SearchKeys, TakesTypingAndLeavesChordsAndOwnInput) {
  const struct {
    DWORD vk;
    bool modifier;
    ULONG_PTR extra;
    bool taken;
  } cases[] = {
      {'A', false, 0, true},           {'Z', false, 0, true},         {'5', false, 0, true},
      {VK_NUMPAD3, false, 0, true},    {VK_SPACE, false, 0, true},    {VK_BACK, false, 0, true},
      {VK_RETURN, false, 0, true},     {VK_ESCAPE, false, 0, true},   {VK_UP, false, 0, true},
      {VK_DOWN, false, 0, true},       {VK_OEM_COMMA, false, 0, true}, {VK_OEM_7, false, 0, true},
      {'V', true, 0, false},           {VK_RETURN, true, 0, false},   {'A', false, kOwnInputMark, false},
      {VK_RETURN, false, kOwnInputMark, false}, {'A', false, 1, true},  {VK_F4, false, 0, false},
      {VK_SHIFT, false, 0, false},     {VK_LSHIFT, false, 0, false},  {VK_CONTROL, false, 0, false},
      {VK_LWIN, false, 0, false},      {VK_TAB, false, 0, false},     {VK_CAPITAL, false, 0, false},
      {VK_LEFT, false, 0, false},      {VK_PROCESSKEY, false, 0, false},
  };
  // On failure the message names the key by its number, with any modifier and its extra value.
  for (const auto& c : cases)
    EXPECT_EQ(SearchKeys::takes(c.vk, c.modifier, c.extra), c.taken)
        << "vk " << c.vk << (c.modifier ? " with a modifier" : "") << " extra " << c.extra;
}

}  // namespace
