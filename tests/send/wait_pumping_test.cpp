/*
 * Checks that waitPumping lasts at least the requested interval in its unit while still
 * dispatching window messages. A message-only window counts WM_APP messages, and one is posted
 * before each wait. The wait is timed with the performance counter.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/ui.h"
#include "send/send_pipeline.h"

namespace {

// interval is read in unit. The cases use unit 0 for milliseconds (40 gives 40) and unit 1 for
// seconds (1 gives 1000). atLeastMs is the shortest elapsed time accepted.
struct WaitCase {
  const char* name;
  int interval;
  int unit;
  double atLeastMs;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitPumping : public ::testing::TestWithParam<WaitCase> {};

// Reset before each post, so after the wait it counts only what the wait itself dispatched.
int gHandled = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_APP:
      ++gHandled;
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

TEST_P(WaitPumping, LastsTheIntervalInItsUnitAndHandlesMessagesMeanwhile) {
  HWND window = CreateWindowExW(0, ui::registerClass(L"TavolinWaitCounter", countingProc), L"", 0, 0, 0, 0, 0,
                                HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  gHandled = 0;
  PostMessageW(window, WM_APP, 0, 0);

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  EXPECT_TRUE(waitPumping(GetParam().interval, GetParam().unit));
  QueryPerformanceCounter(&end);

  // Ticks divided by ticks per second, in milliseconds. For example, 400000 ticks at 10000000 per
  // second gives 40 ms.
  const double elapsedMs = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
  EXPECT_GE(elapsedMs, GetParam().atLeastMs - 2);  // the timer's own rounding
  // Only a wait that actually lasts must have handled the posted message. A zero or negative
  // interval may return before pumping at all.
  if (GetParam().atLeastMs > 0) {
    EXPECT_EQ(gHandled, 1);
  }
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Units, WaitPumping,
                         ::testing::Values(WaitCase{"FortyMilliseconds", 40, 0, 40}, WaitCase{"OneSecond", 1, 1, 1000},
                                           WaitCase{"Nothing", 0, 0, 0}, WaitCase{"NegativeInterval", -5, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
