#pragma once
#include <gtest/gtest.h>

#include "e2e/support/desktop.h"
#include "e2e/support/session.h"

namespace e2e {

// Each case starts from a desktop without the program: an instance left by an earlier case that was cut
// short (a timeout kills the test, not what it started) would make the new start a second instance.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    while (HWND stray = FindWindowW(L"TavolinFloatBar", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(stray, &pid);
      HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
      ASSERT_NE(process, nullptr) << "an earlier instance runs and cannot be ended";
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  }

  // Starts the program, then the chat window, which ends up in the foreground with the focus.
  void startBoth() {
    ASSERT_TRUE(tavolin.start()) << "the floating bar did not appear";
    ASSERT_TRUE(chat.start()) << "the chat stand-in did not get the foreground";
  }

  TavolinProcess tavolin;
  ChatStandin chat;
};

}  // namespace e2e
