// The program's start as a user meets it: the first run, a second start, the remembered place of the bar
// and dragging it.
#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"

namespace e2e {
namespace {

constexpr wchar_t kPlace[] = L"窗口位置";
// The bar's place when none is stored: 140 × 36, centred on a 1920-wide screen with its top 72
// above the bottom of a 1080-high one, which is {890, 1008, 1030, 1044}.
constexpr RECT kDefaultBar{1920 / 2 - 70, 1080 - 72, 1920 / 2 - 70 + 140, 1080 - 72 + 36};

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Top-left corner and size, e.g. "(890, 1008) 140 x 36" for kDefaultBar.
std::string str(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") " + std::to_string(r.right - r.left) + " x " +
         std::to_string(r.bottom - r.top);
}

using Startup = EndToEnd;

TEST_F(Startup, FirstRunSeedsTheStorePlacesTheBarAndAnswersF4) {
  wipeDataFolder();
  ASSERT_NO_FATAL_FAILURE(startBoth());
  EXPECT_TRUE(sameRect(tavolin.barRect(), kDefaultBar)) << str(tavolin.barRect());
  // Polled, so the program only has to have created and seeded the store within kPatienceMs of the
  // start.
  EXPECT_TRUE(waitUntil([] { return storedPhrases() == seedPhrases(); })) << "the store does not hold the seeds";
  EXPECT_TRUE(saveScreenshot(L"bar_alone"));

  const size_t mark = chat.mark();
  tapKey(VK_F4);
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() != nullptr; })) << "F4 did not open the list";
  tapKey(VK_F4);
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "F4 did not close the list";
  // Opening and closing the list must leave the chat window active and focused, with no killfocus
  // or deactivate logged since the mark.
  EXPECT_TRUE(chat.hasForegroundAndFocus());
  EXPECT_EQ(chat.focusLosses(mark), std::vector<std::string>{});
  // A registered hotkey swallows the key press; only the releases reach the focused window.
  for (const auto& key : chat.keyEvents(mark)) EXPECT_EQ(key, "up 115") << "F4 was not taken as the hotkey";
}

TEST_F(Startup, SecondInstanceEndsAtOnceAndTheFirstKeepsRunning) {
  wipeDataFolder();
  ASSERT_TRUE(tavolin.start());
  ProcessGuard second;
  ASSERT_TRUE(second.start(tavolinExe()));
  // The second start must end by itself with exit code 0 within kPatienceMs; a process still
  // running gives nullopt and fails.
  EXPECT_EQ(second.waitForExit(kPatienceMs), std::optional<DWORD>(0));
  EXPECT_TRUE(tavolin.process().running());
  EXPECT_TRUE(IsWindowVisible(tavolin.bar()));
  // Searching after the bar looks for another top-level window of the bar's class later in
  // z-order.
  EXPECT_EQ(FindWindowExW(nullptr, tavolin.bar(), L"TavolinFloatBar", nullptr), nullptr) << "two bars";
  // A click on the list button that opens the list shows the first instance still handles input.
  EXPECT_TRUE(tavolin.openListWithButton()) << "the first instance stopped answering";
}

// One stored place: its test name, the two strings written to the settings file and the bar
// rectangle expected after start.
struct StoredPlace {
  const char* name;
  const wchar_t* top;   // stored under "X坐标"
  const wchar_t* left;  // stored under "Y坐标"
  RECT expected;
};

// Makes gtest print a parameter by its name instead of its bytes.
void PrintTo(const StoredPlace& place, std::ostream* out) { *out << place.name; }

class RememberedPlace : public EndToEnd, public ::testing::WithParamInterface<StoredPlace> {};

TEST_P(RememberedPlace, PutsTheBarThere) {
  prepareDataFolder({{kPlace, L"X坐标", GetParam().top}, {kPlace, L"Y坐标", GetParam().left}});
  ASSERT_TRUE(tavolin.start());
  EXPECT_TRUE(sameRect(tavolin.barRect(), GetParam().expected)) << str(tavolin.barRect());
}

// CrossedKeys gives top 100 and left 700. A left of 2000 is refused and the default place used, a
// left of exactly 1920 is kept although the bar then starts at the screen's right edge, and
// negative values are kept as they are. Each test is named by its name field.
INSTANTIATE_TEST_SUITE_P(Keys, RememberedPlace,
                         ::testing::Values(StoredPlace{"CrossedKeys", L"100", L"700", {700, 100, 840, 136}},
                                           StoredPlace{"LeftBeyondScreen", L"100", L"2000", kDefaultBar},
                                           StoredPlace{"LeftAtScreenWidth", L"100", L"1920", {1920, 100, 2060, 136}},
                                           StoredPlace{"NegativeEdges", L"-20", L"-50", {-50, -20, 90, 16}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, DraggingTheBarStoresItsPlaceTakesTheListAlongAndLeavesTheChatActive) {
  // No settings, only a seeded store, so the bar starts at kDefaultBar.
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const size_t mark = chat.mark();
  tapKey(VK_F4);
  ASSERT_TRUE(waitUntil([&] { return tavolin.shownList() != nullptr; }));
  // barSurface lies between the two buttons, so the press grabs the bar itself.
  const POINT from = tavolin.barSurface();
  // Into the upper half of the screen, where the list belongs below the bar.
  ASSERT_TRUE(leftDrag(from, {from.x - 300, from.y - 700}));
  // The drag's offset applied to the default place: {590, 308, 730, 344}.
  const RECT target{kDefaultBar.left - 300, kDefaultBar.top - 700, kDefaultBar.right - 300, kDefaultBar.bottom - 700};
  EXPECT_TRUE(waitUntil([&] { return sameRect(tavolin.barRect(), target); })) << str(tavolin.barRect());
  const RECT moved = tavolin.barRect();
  // The place is written as decimal text; polled because the write need not have happened when the
  // move shows.
  EXPECT_TRUE(waitUntil([&] {
    return SettingsFile::read(settingsPath(), kPlace, L"X坐标") == text::decimal(moved.top) &&
           SettingsFile::read(settingsPath(), kPlace, L"Y坐标") == text::decimal(moved.left);
  })) << "stored: " << text::toUtf8(SettingsFile::read(settingsPath(), kPlace, L"X坐标")) << ", "
      << text::toUtf8(SettingsFile::read(settingsPath(), kPlace, L"Y坐标"));
  // The list, opened before the drag, must now sit directly under the bar, starting at its left
  // edge.
  const RECT list = windowRect(tavolin.shownList());
  EXPECT_EQ(list.left, moved.left);
  EXPECT_EQ(list.top, moved.bottom) << "the list did not follow the bar below it";
  EXPECT_TRUE(chat.hasForegroundAndFocus());
  EXPECT_EQ(chat.focusLosses(mark), std::vector<std::string>{});
}

}  // namespace
}  // namespace e2e
