/*
 * Checks that restoreBarPosition moves a 140 x 36 popup to the place stored in the settings file,
 * or to a default place. The top edge is read from "X坐标" and the left edge from "Y坐标". The default
 * place is used when an edge lies past the screen, or when the file or a key is missing or empty.
 * Each parameter case writes only the keys it holds into a fresh Tvl.ini, then compares the window
 * rectangle.
 */
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "support/temp_folder.h"

namespace {

// The stored place of the bar, with the keys crossed as existing files have them: "X坐标" holds the top
// edge and "Y坐标" the left edge.
struct PlaceCase {
  const char* name;
  const wchar_t* xKeyTop;   // nullptr: key absent
  const wchar_t* yKeyLeft;  // nullptr: key absent
  // When true, left and top are ignored and the default place is expected instead.
  bool expectDefault;
  int left, top;
};

class BarPosition : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override {
    // The global appState is pointed at a file in this fixture's temporary folder, so the writes
    // below and restoreBarPosition share the same file.
    appState.settingsPath = folder.file(L"Tvl.ini");
    bar = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 50, 50, 140, 36, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar);
  }
  void TearDown() override { DestroyWindow(bar); }

  TempFolder folder;
  HWND bar = nullptr;
};

TEST_P(BarPosition, FollowsTheCrossedKeysAndTheOffScreenRule) {
  const PlaceCase& c = GetParam();
  // A null key is not written, so the NoFile case leaves no settings file at all.
  if (c.xKeyTop) SettingsFile::write(appState.settingsPath, L"窗口位置", L"X坐标", c.xKeyTop);
  if (c.yKeyLeft) SettingsFile::write(appState.settingsPath, L"窗口位置", L"Y坐标", c.yKeyLeft);
  restoreBarPosition(bar);
  RECT r;
  GetWindowRect(bar, &r);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  if (c.expectDefault) {
    // The default is centred across the width and 72 above the bottom, e.g. on 1920 x 1080: left
    // 1920 / 2 - 70 = 890, top 1080 - 72 = 1008.
    EXPECT_EQ(r.left, screenW / 2 - 70);
    EXPECT_EQ(r.top, screenH - 72);
  } else {
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
  }
  // The window was created at 140 x 36, so restoring must move it without resizing it.
  EXPECT_EQ(r.right - r.left, 140);
  EXPECT_EQ(r.bottom - r.top, 36);
}

// The screen of the test display is 1920 x 1080.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarPosition,
    ::testing::Values(PlaceCase{"Stored", L"100", L"700", false, 700, 100},
                      PlaceCase{"LeftPastTheScreen", L"100", L"2000", true, 0, 0},
                      PlaceCase{"LeftExactlyTheScreenWidth", L"100", L"1920", false, 1920, 100},
                      PlaceCase{"TopPastTheScreen", L"1081", L"5", true, 0, 0},
                      PlaceCase{"NegativeEdgesKept", L"-20", L"-30", false, -30, -20},
                      PlaceCase{"Fractions", L"10.9", L"20.7", false, 20, 10},
                      PlaceCase{"NoFile", nullptr, nullptr, true, 0, 0},
                      PlaceCase{"EmptyTopKey", L"", L"700", true, 0, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
