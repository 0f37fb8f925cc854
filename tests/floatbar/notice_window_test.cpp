/*
 * Tests the notice shown beside the floating bar. noticePlace is checked on its own against a
 * fixed work area, then a real NoticeWindow is shown over a test typing window to confirm its
 * place, text and topmost style, that it never takes the foreground or focus, and that it hides by
 * itself once its display time has passed.
 */
#include "floatbar/notice_window.h"

#include <gtest/gtest.h>

#include "core/ui.h"
#include "support/typing_window.h"
#include "support/wait.h"

namespace {

struct PlaceCase {
  const char* name;
  RECT bar;
  POINT expected;
};

TEST(NoticePlace, BelowTheBarUnlessTheAreaEndsThere) {
  // A work area 1040 tall, shorter than the screen, so the AboveAtTheBottom case can run out of
  // room below the bar.
  const RECT area{0, 0, 1920, 1040};
  const SIZE notice{160, 28};
  // Below means 4 pixels under the bar (536 + 4 = 540); at the bottom 1036 + 4 + 28 would pass
  // 1040, so the notice goes above instead: 1000 - 4 - 28 = 968. Near the sides it is held inside:
  // 1920 - 160 = 1760 on the right, 0 on the left.
  const PlaceCase cases[] = {
      {"BelowAndLeftAligned", {800, 500, 940, 536}, {800, 540}},
      {"AboveAtTheBottom", {800, 1000, 940, 1036}, {800, 968}},
      {"KeptInsideOnTheRight", {1850, 500, 1990, 536}, {1760, 540}},
      {"KeptInsideOnTheLeft", {-30, 500, 110, 536}, {0, 540}},
  };
  for (const PlaceCase& c : cases) {
    const POINT got = noticePlace(c.bar, notice, area);
    EXPECT_EQ(got.x, c.expected.x) << c.name;
    EXPECT_EQ(got.y, c.expected.y) << c.name;
  }
}

// The notice appears beside the bar with its text while the user's window keeps the foreground and the
// focus, and goes away by itself.
TEST(NoticeWindow, ShowsWithoutTakingTheFocusAndHidesByItself) {
  TypingWindow typing;
  ASSERT_TRUE(pumpUntil([&] { return typing.hasForegroundAndFocus(); }));
  auto notice = NoticeWindow::create();
  ASSERT_NE(notice, nullptr);
  const RECT bar{600, 400, 740, 436};

  notice->show(L"发送已取消：窗口已切换", bar, {{0, 0, 1920, 1080}, 96});

  ASSERT_TRUE(ui::isShown(notice->window()));
  EXPECT_EQ(ui::windowText(notice->window()), L"发送已取消：窗口已切换");
  RECT r{};
  GetWindowRect(notice->window(), &r);
  EXPECT_EQ(r.left, bar.left);
  EXPECT_GT(r.top, bar.bottom);
  EXPECT_GT(r.right - r.left, 100) << "the text does not fit";
  EXPECT_TRUE((GetWindowLongW(notice->window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
  // Gives the notice time to grab the foreground if it were going to, before the focus is checked.
  pumpUntil([] { return false; }, 200);
  EXPECT_TRUE(typing.hasForegroundAndFocus());
  EXPECT_TRUE(pumpUntil([&] { return !ui::isShown(notice->window()); }, NoticeWindow::kShownMs + 3000));
  EXPECT_TRUE(typing.hasForegroundAndFocus());
}

}  // namespace
