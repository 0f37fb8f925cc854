#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "e2e/support/process.h"

// The program under test and the stand-in chat window, started fresh for each case on a data folder the
// case prepares.
namespace e2e {

std::wstring dataFolderPath();  // %APPDATA%\Tavolin of this (throwaway) Wine prefix
std::wstring settingsPath();    // its Tvl.ini
std::wstring databasePath();    // its Tvl.edb

struct Setting {
  std::wstring section, key, value;
};

// Removes the data folder, so the next start is a first run.
void wipeDataFolder();
// A fresh data folder with the seed phrases and the given settings (code page 936 bytes, as stored).
void prepareDataFolder(const std::vector<Setting>& settings);
// The phrases of the store's default group, read through the program's own store code; empty when it cannot be
// opened.
std::vector<std::wstring> storedPhrases();

// The stand-in chat window and the events it logged.
class ChatStandin {
 public:
  ChatStandin() = default;
  ChatStandin(const ChatStandin&) = delete;
  ChatStandin& operator=(const ChatStandin&) = delete;
  ~ChatStandin();

  // Starts it and waits until it is the foreground window with its edit box focused; `options` are the
  // stand-in's own (see chat_standin.cpp), e.g. L"--send-on-enter". `exe` runs a copy of the stand-in under
  // another name (a second chat program), `place` is its "x y width height".
  bool start(const std::wstring& options = L"", const std::wstring& exe = L"", const std::wstring& place = L"100 100 600 300");
  HWND window() const { return window_; }
  HWND edit() const { return edit_; }
  DWORD pid() const { return process_.pid(); }

  std::wstring text() const;  // the edit box's text, asked from the window itself
  // Log lines from index `from` on; `mark()` is the index the next event will get.
  std::vector<std::string> events(size_t from = 0) const;
  size_t mark() const { return events().size(); }
  // "down 17", "up 86", ... for the key events logged since `from`.
  std::vector<std::string> keyEvents(size_t from) const;
  // What the clipboard offered at each Ctrl+V since `from`: "<format>:<size>:<hash> ..." per paste, the
  // format being a registered name (blanks as "_") or a number; see fnv1aHex for the hash.
  std::vector<std::string> pasteOffers(size_t from) const;
  // Focus or activation losses logged since `from`: empty when the chat window kept both.
  std::vector<std::string> focusLosses(size_t from) const;
  bool hasForegroundAndFocus() const;
  // Clicks into the edit box until the window is the foreground one again.
  bool takeForeground();

 private:
  ProcessGuard process_;
  std::wstring logPath_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

// The 32-bit FNV-1a hash of the bytes in hex, as the chat stand-in reports pasted formats.
std::string fnv1aHex(const void* bytes, size_t size);

// Tavolin.exe, its bar, its phrase list.
class TavolinProcess {
 public:
  // Starts the program and waits for its bar to show.
  bool start();
  ProcessGuard& process() { return process_; }
  HWND bar() const { return bar_; }
  RECT barRect() const;
  POINT listButton() const;     // middle of "快捷文字"
  POINT pictureButton() const;  // middle of "图"
  POINT barSurface() const;     // a point on the bar's own surface, between the buttons

  // The phrase list window while it is shown, else null.
  HWND shownList() const;
  HWND listControl() const;  // the list view inside the list window (shown or hidden), or null
  int rowCount() const;
  int selectedRow() const;
  RECT rowRect(int row) const;  // screen coordinates
  std::wstring rowText(int row) const;
  // Opens the list with the bar's button and waits for it; false when it did not show.
  bool openListWithButton();
  // Points at a row and waits until it is the highlighted one.
  bool hoverRow(int row);

  // The settings window's tab of that page, in screen coordinates; a click on it brings up the page and
  // waits until it shows.
  RECT settingsTabRect(HWND settings, int page) const;
  bool showSettingsPage(HWND settings, int page);

 private:
  ProcessGuard process_;
  HWND bar_ = nullptr;
  mutable HWND list_ = nullptr;  // remembered once seen, so it is found while hidden too
};

}  // namespace e2e
