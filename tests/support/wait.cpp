/*
 * Drains every queued message, then checks the condition, then sleeps until input arrives or the
 * wait slice ends.
 */
#include "support/wait.h"

bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (condition()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // The sleep is capped at 10 ms so the condition is rechecked without messages; with 3 ms left
    // it sleeps 3 ms.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}
