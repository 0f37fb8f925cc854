// The phrase list as it appears beside the bar: its size for the chosen font, its rows, the highlight that
// follows the pointer, and what it looks like.
#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "core/text.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"

namespace e2e {
namespace {

struct FontCase {
  int points;
  const wchar_t* stored;  // "字体大小" holds (points - 6) / 2
  int rowHeight;
};

void PrintTo(const FontCase& c, std::ostream* out) { *out << c.points << " points"; }

class ListFont : public EndToEnd, public ::testing::WithParamInterface<FontCase> {};

TEST_P(ListFont, SizesTheListToItsRowsAboveTheBarAndHighlightsThePointedRow) {
  prepareDataFolder({{L"字体大小", L"字体大小", GetParam().stored}});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const size_t mark = chat.mark();
  ASSERT_TRUE(tavolin.openListWithButton());
  ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 4; }));

  // Default width step 9: 440 pixels; the bar is in the lower half, so the list ends at its top edge.
  const RECT list = windowRect(tavolin.shownList()), bar = tavolin.barRect();
  EXPECT_EQ(list.left, bar.left);
  EXPECT_EQ(list.bottom, bar.top);
  EXPECT_EQ(list.right - list.left, 440);
  constexpr int kStrip = 24;  // the search strip above the rows
  EXPECT_EQ(list.bottom - list.top, 4 * GetParam().rowHeight + 2 + kStrip);
  for (int row = 0; row < 4; ++row) {
    const RECT r = tavolin.rowRect(row);
    EXPECT_EQ(r.bottom - r.top, GetParam().rowHeight) << "row " << row;
    EXPECT_EQ(r.top, list.top + 1 + kStrip + row * GetParam().rowHeight) << "row " << row;
    EXPECT_EQ(tavolin.rowText(row), seedPhrases()[row]) << "row " << row;
  }

  ASSERT_TRUE(tavolin.hoverRow(2));
  EXPECT_TRUE(saveScreenshot(L"list_font_" + std::to_wstring(GetParam().points)));
  ASSERT_TRUE(tavolin.hoverRow(0));
  ASSERT_TRUE(moveMouse(centre(windowRect(chat.edit()))));
  EXPECT_TRUE(waitUntil([&] { return tavolin.selectedRow() == -1; })) << "the highlight stayed after the pointer left";
  EXPECT_EQ(chat.focusLosses(mark), std::vector<std::string>{});
  EXPECT_TRUE(chat.hasForegroundAndFocus());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListFont,
                         ::testing::Values(FontCase{8, L"1", 15}, FontCase{14, L"4", 23}, FontCase{20, L"7", 31}),
                         [](const auto& info) { return "Points" + std::to_string(info.param.points); });

}  // namespace
}  // namespace e2e
