#pragma once
#include <windows.h>

#include <functional>

// Handles this thread's window messages until the condition holds or the time is up; true when it held.
// A WM_QUIT posted by a test's windows closing does not end the wait.
bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);
