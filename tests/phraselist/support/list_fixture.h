#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/wait.h"


// Real input at screen coordinates, as a user's mouse gives it.
void movePointerTo(POINT screen);
void pressLeft(), releaseLeft(), clickLeft();
void clickRight();

// A fresh folder of this test with a phrase store "Tvl.edb" in it; removed afterwards.
class StoreFolder {
 public:
  StoreFolder();
  ~StoreFolder();
  StoreFolder(const StoreFolder&) = delete;
  StoreFolder& operator=(const StoreFolder&) = delete;
  const std::wstring& databasePath() const { return database_; }
  void writePhrases(const std::vector<std::wstring>& phrases) const;  // replaces the store
  std::vector<std::wstring> readPhrases() const;

 private:
  std::wstring folder_;
  std::wstring database_;
};

// The window the user is typing in: a top-level edit box of this process, foreground and focused.
class TypingWindow {
 public:
  TypingWindow();
  ~TypingWindow();
  TypingWindow(const TypingWindow&) = delete;
  TypingWindow& operator=(const TypingWindow&) = delete;
  HWND window() const { return window_; }
  bool hasForegroundAndFocus() const;

 private:
  HWND window_ = nullptr;
};

// The list window over a store of the given phrases, at the top left of the screen, shown.
void openListWith(const StoreFolder& store, const std::vector<std::wstring>& phrases, int fontSize = 14);

// Screen point in the middle of a row's visible text area.
POINT rowCentre(int row);

// The list's rows as shown.
std::vector<std::wstring> shownRows();
