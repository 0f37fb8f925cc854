/*
 * Creates a visible multiline edit window, brings it to the foreground with focus, and waits up to
 * pumpUntil's default time for both to hold; text reads the contents back.
 */
#include "support/typing_window.h"

#include "support/wait.h"

TypingWindow::TypingWindow() {
  window_ = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE, 900, 500, 400, 300,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window_);
  SetFocus(window_);
  pumpUntil([this] { return hasForegroundAndFocus(); });
}

TypingWindow::~TypingWindow() { DestroyWindow(window_); }

bool TypingWindow::hasForegroundAndFocus() const {
  GUITHREADINFO info{sizeof(info)};
  GetGUIThreadInfo(0, &info);
  return GetForegroundWindow() == window_ && info.hwndFocus == window_;
}

std::wstring TypingWindow::text() const {
  // The buffer gets one extra slot for the terminating null, and the string is then trimmed to the
  // count GetWindowTextW actually copied.
  std::wstring typed(static_cast<size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
  typed.resize(static_cast<size_t>(GetWindowTextW(window_, typed.data(), static_cast<int>(typed.size()))));
  return typed;
}
