// The settings window opens centred on the monitor it is given (the bar's), at that monitor's DPI.
#include <gtest/gtest.h>

#include "settings/settings_window.h"
#include "support/temp_folder.h"

namespace {

struct NoEvents final : SettingsWindow::Events {
  void preferenceChanged(SettingsWindow::Preference, const Preferences&) override {}
  void dataRestored() override {}
  void settingsClosed(bool, bool) override {}
  void exitRequested() override {}
};

TEST(SettingsPlace, CentredOnTheGivenMonitorAtItsDpi) {
  struct Case {
    const char* name;
    MonitorArea monitor;
    RECT expected;
  };
  const Case cases[] = {
      {"primary", {{0, 0, 1920, 1080}, 96}, {618, 297, 1302, 783}},
      {"left of the primary", {{-1920, 0, 0, 1080}, 96}, {-1302, 297, -618, 783}},
      {"150 % right of the primary", {{1920, 0, 4800, 1620}, 144}, {2847, 445, 3873, 1174}},
  };
  TempFolder folder;
  NoEvents events;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = SettingsWindow::create(events, {folder.file(L"Tvl.edb"), folder.path(), c.monitor}, Preferences{});
    ASSERT_NE(settings, nullptr);
    RECT r{};
    GetWindowRect(settings->window(), &r);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

}  // namespace
