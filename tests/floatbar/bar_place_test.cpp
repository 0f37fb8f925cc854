#include <gtest/gtest.h>

#include "core/settings_file.h"
#include "floatbar/bar_place.h"
#include "support/temp_folder.h"

namespace {

// The stored place of the bar, with the keys crossed as existing files have them: "X坐标" holds the top
// edge and "Y坐标" the left edge.
struct PlaceCase {
  const char* name;
  const wchar_t* xKeyTop;   // nullptr: key absent
  const wchar_t* yKeyLeft;  // nullptr: key absent
  bool expectDefault;
  int left, top;
};

class BarPosition : public ::testing::TestWithParam<PlaceCase> {
 protected:
  TempFolder folder;
};

TEST_P(BarPosition, FollowsTheCrossedKeysAndTheOffScreenRule) {
  const PlaceCase& c = GetParam();
  const std::wstring ini = folder.file(L"Tvl.ini");
  if (c.xKeyTop) SettingsFile::write(ini, L"窗口位置", L"X坐标", c.xKeyTop);
  if (c.yKeyLeft) SettingsFile::write(ini, L"窗口位置", L"Y坐标", c.yKeyLeft);
  const POINT place = barStartPlace(readBarPlace(ini), {140, 36}, {1920, 1080});
  if (c.expectDefault) {
    EXPECT_EQ(place.x, 1920 / 2 - 70);
    EXPECT_EQ(place.y, 1080 - 72);
  } else {
    EXPECT_EQ(place.x, c.left);
    EXPECT_EQ(place.y, c.top);
  }
}

TEST(BarPosition, WrittenPlaceIsReadBackWithTheKeysCrossed) {
  TempFolder folder;
  const std::wstring ini = folder.file(L"Tvl.ini");
  ASSERT_TRUE(writeBarPlace(ini, {-1500, 20}));
  EXPECT_EQ(SettingsFile::read(ini, L"窗口位置", L"X坐标"), L"20");
  EXPECT_EQ(SettingsFile::read(ini, L"窗口位置", L"Y坐标"), L"-1500");
  const auto place = readBarPlace(ini);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->x, -1500);
  EXPECT_EQ(place->y, 20);
}

// The screen is 1920 x 1080.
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
