#pragma once
#include <gtest/gtest.h>

#include "e2e/support/desktop.h"
#include "e2e/support/session.h"

namespace e2e {

// Each case starts from a desktop without the program or a chat stand-in: an instance left by an earlier
// case that was cut short (a timeout kills the test, not what it started) would make the new start a second
// instance, or cover the new chat window.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* leftover : {L"TavolinFloatBar", L"TavolinChatStandIn"}) {
      for (int tries = 0; tries < 5; ++tries) {
        HWND stray = FindWindowW(leftover, nullptr);
        if (!stray) break;
        DWORD pid = 0;
        GetWindowThreadProcessId(stray, &pid);
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        ASSERT_NE(process, nullptr) << "a process left by an earlier case cannot be ended";
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
      }
      ASSERT_TRUE(waitUntil([&] { return FindWindowW(leftover, nullptr) == nullptr; }, 5000))
          << "a window left by an earlier case stays";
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
