// Our windows stay on top of the typing window after a menu handed the foreground back to it: a typing window
// that overlaps the list must not cover the list, nor take the clicks meant for it.
#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"

namespace e2e {
namespace {

class Topmost : public EndToEnd {
 protected:
  // Puts the chat window over the upper half of `ours` (it stays below it in the z-order) and gives it the
  // foreground back.
  void overlapUpperHalf(HWND ours) {
    const RECT r = windowRect(ours);
    const int height = 300;
    ASSERT_TRUE(SetWindowPos(chat.window(), nullptr, r.left - 40, (r.top + r.bottom) / 2 - height, (r.right - r.left) + 80,
                             height, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(chat.takeForeground());
  }

  // Pointer moves over row 0 highlight it once the list is on top again: under the typing window they never do.
  bool pointerReachesRowZero() {
    const POINT target = centre(tavolin.rowRect(0));
    return waitUntil(
        [&] {
          return moveMouse({target.x - 3, target.y}) && moveMouse(target) &&
                 waitUntil([&] { return tavolin.selectedRow() == 0; }, 300);
        },
        5000);
  }

  // A left click on row 0 sends its phrase into the chat window: the click reached the list.
  void expectRowZeroSends(const char* after) {
    const size_t mark = chat.mark();
    ASSERT_TRUE(leftClick(centre(tavolin.rowRect(0))));
    EXPECT_TRUE(waitUntil([&] { return chat.keyEvents(mark).size() >= 4; }, 5000))
        << "the click on row 0 did not reach the list after " << after;
    EXPECT_EQ(chat.text(), seedPhrases()[0]);
  }
};

TEST_F(Topmost, ListStaysAboveTheTypingWindowAfterItsMenuClosed) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  ASSERT_TRUE(tavolin.openListWithButton());
  HWND list = tavolin.shownList();
  ASSERT_NO_FATAL_FAILURE(overlapUpperHalf(list));

  // The menu opens on the last row (below the overlap) and closes with Escape, choosing nothing.
  ASSERT_TRUE(tavolin.hoverRow(3));
  ASSERT_TRUE(rightClick(centre(tavolin.rowRect(3))));
  HWND menu = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (menu = findTopWindow(tavolin.process().pid(), L"#32768")) != nullptr; }));
  tapKey(VK_ESCAPE);
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(menu) || !IsWindow(menu); }));
  ASSERT_TRUE(waitUntil([&] { return chat.hasForegroundAndFocus(); })) << "the menu kept the foreground";
  EXPECT_TRUE(pointerReachesRowZero()) << "row 0 is not highlighted under the pointer after the menu closed";
  EXPECT_TRUE(saveScreenshot(L"topmost_after_list_menu"));

  expectRowZeroSends("the menu closed");
}

}  // namespace
}  // namespace e2e
