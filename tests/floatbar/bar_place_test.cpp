/*
 * Checks the bar's stored place: settings written into a temporary Tvl.ini are read by
 * readBarPlace, and barStartPlace either keeps that place or falls back to a default on the first
 * monitor listed. The cases expect a place to be kept when the bar's rectangle, at its size scaled
 * to some monitor's DPI, overlaps or touches that monitor. A write followed by a read checks that
 * the crossed keys survive a round trip.
 */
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
  // When true, left and top are unused and the primary's default place is expected instead.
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
  // A null key is simply not written, so the file may lack that key or not exist at all, as the
  // NoFile case relies on.
  if (c.xKeyTop) SettingsFile::write(ini, L"窗口位置", L"X坐标", c.xKeyTop);
  if (c.yKeyLeft) SettingsFile::write(ini, L"窗口位置", L"Y坐标", c.yKeyLeft);
  // {140, 36} is the bar's size at 96 DPI, and the only monitor is 1920 x 1080 at 96 DPI.
  const POINT place = barStartPlace(readBarPlace(ini), {140, 36}, {{{0, 0, 1920, 1080}, 96}});
  if (c.expectDefault) {
    // Centred: 960 - 140 / 2 = 890; the top is 72 above the bottom, twice the bar's 36 height, so
    // 1008.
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
  // Left -1500 and top 20 go in crossed: the top lands under X坐标, the left under Y坐标, and reading
  // swaps them back.
  ASSERT_TRUE(writeBarPlace(ini, {-1500, 20}));
  EXPECT_EQ(SettingsFile::read(ini, L"窗口位置", L"X坐标"), L"20");
  EXPECT_EQ(SettingsFile::read(ini, L"窗口位置", L"Y坐标"), L"-1500");
  const auto place = readBarPlace(ini);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->x, -1500);
  EXPECT_EQ(place->y, 20);
}

// Layouts of monitors, the primary first, in physical pixels on the virtual screen.
const std::vector<MonitorArea> kOne{{{0, 0, 1920, 1080}, 96}};
const std::vector<MonitorArea> kOneAt144{{{0, 0, 1920, 1080}, 144}};
// The second monitor is taller and lies right of x 1920, so a point below y 1080 and left of 1920
// is on neither monitor.
const std::vector<MonitorArea> kTwo{{{0, 0, 1920, 1080}, 96}, {{1920, 0, 4480, 1440}, 144}};
// A second monitor left of and above the primary's origin, a third to the right, lower.
const std::vector<MonitorArea> kThree{
    {{0, 0, 1920, 1080}, 96}, {{-2560, -360, 0, 1080}, 120}, {{1920, 200, 3200, 1224}, 96}};

struct LayoutCase {
  const char* name;
  // std::nullopt stands for no stored place, which gives the default on the primary.
  std::optional<POINT> stored;
  const std::vector<MonitorArea>* monitors;
  POINT expected;
};

class BarStartPlace : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BarStartPlace, KeepsAPlaceOnAnyMonitorAndFallsBackToThePrimary) {
  const LayoutCase& c = GetParam();
  const POINT place = barStartPlace(c.stored, {140, 36}, *c.monitors);
  EXPECT_EQ(place.x, c.expected.x);
  EXPECT_EQ(place.y, c.expected.y);
}

// At 96 DPI: x 890 and y 1008; at 144 DPI the bar is 210 x 54, which gives 855 and 972 in
// DefaultOnA144DpiPrimary.
constexpr POINT kPrimaryDefault{1920 / 2 - 70, 1080 - 72};

// The name lambda turns each case's name into its test name, so the names stay letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BarStartPlace,
    ::testing::Values(
        LayoutCase{"OnTheSecondMonitor", POINT{3000, 1300}, &kTwo, {3000, 1300}},
        LayoutCase{"SecondMonitorRemoved", POINT{3000, 1300}, &kOne, kPrimaryDefault},
        LayoutCase{"BelowTheShorterPrimaryBesideTheTallerSecond", POINT{500, 1200}, &kTwo, kPrimaryDefault},
        LayoutCase{"NegativeOriginMonitor", POINT{-2500, -300}, &kThree, {-2500, -300}},
        LayoutCase{"AboveTheNegativeMonitor", POINT{-2500, -500}, &kThree, kPrimaryDefault},
        LayoutCase{"InTheGapAboveTheThirdMonitor", POINT{2500, 20}, &kThree, kPrimaryDefault},
        LayoutCase{"TouchingTheThirdMonitorsTop", POINT{2500, 164}, &kThree, {2500, 164}},
        LayoutCase{"WhollyOffEveryMonitor", POINT{-5000, 100}, &kOne, kPrimaryDefault},
        // 140 wide at 96 DPI ends at -60; 210 wide at 144 DPI reaches onto the monitor.
        LayoutCase{"PartlyOnlyAtTheMonitorsLargerSize", POINT{-200, 100}, &kOneAt144, {-200, 100}},
        LayoutCase{"OffAtThe96DpiSize", POINT{-200, 100}, &kOne, kPrimaryDefault},
        LayoutCase{"DefaultOnA144DpiPrimary", std::nullopt, &kOneAt144, {1920 / 2 - 105, 1080 - 108}},
        LayoutCase{"DefaultOnThePrimaryOfThree", std::nullopt, &kThree, kPrimaryDefault},
        LayoutCase{"NumbersAtTheIntLimits", POINT{2147483647, -2147483647 - 1}, &kTwo, kPrimaryDefault}),
    [](const auto& info) { return info.param.name; });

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
                      PlaceCase{"EmptyTopKey", L"", L"700", true, 0, 0},
                      // Past the int limits: read saturated, far off every monitor.
                      PlaceCase{"TwoToTheThirtyFirst", L"2147483648", L"2147483648", true, 0, 0},
                      PlaceCase{"MinusTwoToTheThirtyFirstAndMore", L"-2147483649", L"-2147483649", true, 0, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
