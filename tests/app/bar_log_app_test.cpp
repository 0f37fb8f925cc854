// The bar's place on disk and the log file, as the running program keeps them.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/app.h"
#include "core/files.h"
#include "core/settings_file.h"
#include "floatbar/bar_place.h"
#include "support/pointer_input.h"
#include "support/test_data_folder.h"
#include "support/wait.h"

namespace {

RECT rectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// A real drag moves the bar and the list beside it at every step, but Tvl.ini is written once, at the end.
TEST(AppBar, ADragWritesThePlaceOnceWhenItEnds) {
  TestDataFolder data;
  ASSERT_TRUE(writeBarPlace(data.settingsPath(), {300, 200}));  // where the pointer's steps land exactly
  App app(data.path());
  movePointerTo(kPointerAway);
  ASSERT_TRUE(app.start());
  app.toggleList();
  HWND list = app.list()->window();
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(list) != FALSE; }));
  const RECT bar = app.bar()->rect(), listBefore = rectOf(list);
  const unsigned long writesBefore = SettingsFile::writeCount();

  const POINT start{bar.left + 97, bar.top + 18};  // the bar's surface between its buttons
  movePointerTo(start);
  pressLeft();
  for (int step = 1; step <= 8; ++step) {
    const LONG before = app.bar()->rect().left;
    movePointerTo({start.x + step * 15, start.y + step * 10});
    pumpUntil([&] { return app.bar()->rect().left != before; }, 3000);
  }
  const RECT listDuring = rectOf(list);
  EXPECT_EQ(listDuring.left - listBefore.left, app.bar()->rect().left - bar.left) << "the list did not follow the drag";
  EXPECT_EQ(SettingsFile::writeCount(), writesBefore) << "written during the drag";
  releaseLeft();
  EXPECT_TRUE(pumpUntil([&] { return SettingsFile::writeCount() != writesBefore; }, 3000));
  pumpUntil([] { return false; }, 300);  // a late write would come now
  EXPECT_EQ(SettingsFile::writeCount(), writesBefore + 1);
  const RECT moved = app.bar()->rect();
  EXPECT_GT(moved.left, bar.left + 100) << "the bar did not follow the pointer";
  const std::optional<POINT> stored = readBarPlace(data.settingsPath());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->x, moved.left);
  EXPECT_EQ(stored->y, moved.top);
  movePointerTo(kPointerAway);
}

// A save that fails leaves a line in the data folder's log: where, what and the system's error code.
TEST(AppLog, AFailedSaveLeavesALineInTheDataFoldersLog) {
  TestDataFolder data;
  ASSERT_TRUE(CreateDirectoryW(data.settingsPath().c_str(), nullptr));  // a folder named Tvl.ini: no file replaces it
  App app(data.path());
  ASSERT_TRUE(app.start());
  const RECT bar = app.bar()->rect();
  SetWindowPos(app.bar()->window(), nullptr, bar.left + 40, bar.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const std::string log = files::readAll(data.path() + L"\\Tavolin.log").value_or("");
  EXPECT_NE(log.find("[bar place] Tvl.ini could not be written (error "), std::string::npos) << log;
}

}  // namespace
