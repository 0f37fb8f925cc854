#pragma once
#include <windows.h>

#include <string>

// The window the user is typing in: a top-level edit box of this process, foreground and focused.
class TypingWindow {
 public:
  TypingWindow();
  ~TypingWindow();
  TypingWindow(const TypingWindow&) = delete;
  TypingWindow& operator=(const TypingWindow&) = delete;
  HWND window() const { return window_; }
  bool hasForegroundAndFocus() const;
  std::wstring text() const;

 private:
  HWND window_ = nullptr;
};
