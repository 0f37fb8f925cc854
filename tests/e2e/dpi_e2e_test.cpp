// The program at the screen's DPI: 96 in the default prefix (every size as designed), 144 in the prefix that
// scripts/wine-env.sh prepares with TAVOLIN_DPI=144 (every size at 150 %).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"
#include "settings/settings_ids.h"

namespace e2e {
namespace {

// This test's thread sees physical pixels, as the per-monitor aware program does; a thread unaware of the
// DPI would be told sizes scaled back to 96 DPI. Looked up at run time like the program does.
void seePhysicalPixels() {
  using SetContext = HANDLE(WINAPI*)(HANDLE);
  const auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  const HANDLE perMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
  if (set) set(perMonitorAware);
}

// The screen's DPI as the program sees it.
UINT awareScreenDpi() {
  seePhysicalPixels();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

SIZE sizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }

bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

class HighDpi : public EndToEnd {
 protected:
  int scaled(int designed) const { return MulDiv(designed, static_cast<int>(dpi), 96); }
  const UINT dpi = awareScreenDpi();
  const std::wstring suffix = std::to_wstring(dpi);
};

TEST_F(HighDpi, TheBarTheListThePanelAndTheSettingsWindowTakeTheScreensDpi) {
  wipeDataFolder();
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const RECT bar = tavolin.barRect();
  EXPECT_EQ(sizeOf(bar).cx, scaled(140));
  EXPECT_EQ(sizeOf(bar).cy, scaled(36));
  EXPECT_EQ(bar.left, 1920 / 2 - scaled(140) / 2) << "the default place is centred at any DPI";
  EXPECT_EQ(bar.top, 1080 - 2 * scaled(36));
  EXPECT_TRUE(saveScreenshot(L"dpi_" + suffix + L"_bar"));

  // The list: 350 + 10 × 9 wide for the default width step, four seed rows of 23 under a 24-pixel strip.
  ASSERT_TRUE(leftClick({bar.left + scaled(50), bar.top + scaled(18)}));
  HWND list = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (list = tavolin.shownList()) != nullptr; })) << "the list did not open";
  RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(sizeOf(windowRect(list)).cx, scaled(440));
  EXPECT_EQ(sizeOf(windowRect(list)).cy, 4 * scaled(23) + scaled(24) + 2);
  EXPECT_EQ(windowRect(list).bottom, bar.top) << "over the bar in the lower half";
  EXPECT_TRUE(saveScreenshot(L"dpi_" + suffix + L"_list"));
  tapKey(VK_ESCAPE);
  ASSERT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "Esc did not hide the list";

  // The picture button, right of the list button: the box at 103..129 at 96 DPI.
  ASSERT_TRUE(leftClick({bar.left + scaled(116), bar.top + scaled(18)}));
  HWND panel = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    panel = findTopWindow(tavolin.process().pid(), L"TavolinPicturePanel");
    return panel && IsWindowVisible(panel);
  })) << "the picture panel did not open";
  RedrawWindow(panel, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(sizeOf(windowRect(panel)).cx, scaled(178));
  EXPECT_EQ(sizeOf(windowRect(panel)).cy, scaled(460));
  EXPECT_EQ(windowRect(panel).bottom, bar.top) << "over the bar in the lower half";
  EXPECT_TRUE(saveScreenshot(L"dpi_" + suffix + L"_panel"));
  ASSERT_TRUE(leftClick({bar.left + scaled(116), bar.top + scaled(18)}));
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(panel); }));

  ASSERT_TRUE(rightClick(tavolin.barSurface()));
  HWND settings = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    settings = findTopWindow(tavolin.process().pid(), L"TavolinSettings");
    return settings && IsWindowVisible(settings);
  })) << "the settings window did not open";
  RedrawWindow(settings, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Each page, brought up by a click on its tab: its controls inside the tab control, which lies inside the
  // client area; a screenshot of each for a person to look at.
  HWND tabs = findControl(settings, settings_ids::kTabs);
  ASSERT_NE(tabs, nullptr);
  RECT client{};
  GetClientRect(settings, &client);
  MapWindowPoints(settings, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const RECT tabsRect = windowRect(tabs);
  EXPECT_TRUE(inside(tabsRect, client));
  EXPECT_GT(sizeOf(client).cx, scaled(500)) << "the client area follows the content at this DPI";
  const wchar_t* names[] = {L"phrases", L"send", L"list", L"data"};
  for (int page = 0; page < settings_pages::kCount; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(tavolin.showSettingsPage(settings, page));
    HWND shownPage = nullptr;
    for (HWND c = GetWindow(settings, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (c != tabs && IsWindowVisible(c)) shownPage = c;
    ASSERT_NE(shownPage, nullptr);
    EXPECT_TRUE(inside(windowRect(shownPage), tabsRect));
    for (HWND c = GetWindow(shownPage, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      EXPECT_TRUE(inside(windowRect(c), windowRect(shownPage))) << GetDlgCtrlID(c);
    EXPECT_TRUE(saveScreenshot(L"dpi_" + suffix + L"_settings_" + names[page]));
  }
  SendMessageW(settings, WM_CLOSE, 0, 0);
  EXPECT_TRUE(waitUntil([&] { return !IsWindow(settings); }));
}

}  // namespace
}  // namespace e2e
