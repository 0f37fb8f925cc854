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
  };
  const Case cases[] = {
      {"primary", {{0, 0, 1920, 1080}, 96}},
      {"left of the primary", {{-1920, 0, 0, 1080}, 96}},
      {"150 % right of the primary", {{1920, 0, 4800, 1620}, 144}},
  };
  TempFolder folder;
  PhraseLibrary library(folder.file(L"Tvl.edb"));
  NoEvents events;
  SIZE at96{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = SettingsWindow::create(events, {library, folder.path(), c.monitor}, Preferences{});
    ASSERT_NE(settings, nullptr);
    RECT r{};
    GetWindowRect(settings->window(), &r);
    EXPECT_NEAR(r.left + r.right, c.monitor.rect.left + c.monitor.rect.right, 1);
    EXPECT_NEAR(r.top + r.bottom, c.monitor.rect.top + c.monitor.rect.bottom, 1);
    const SIZE size{r.right - r.left, r.bottom - r.top};
    if (c.monitor.dpi == 96) {
      at96 = size;
    } else {
      // Every length at 150 %, but for the frame's and the tabs' metrics, which do not grow in step.
      EXPECT_NEAR(size.cx, at96.cx * 3 / 2, 12);
      EXPECT_NEAR(size.cy, at96.cy * 3 / 2, 24);
    }
    EXPECT_GT(size.cx, 400);
  }
}

}  // namespace
