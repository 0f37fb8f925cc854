#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A window registered for hover tracking: its previous window procedure and its enter/leave routines.
struct HoverHook {
  HWND window = nullptr;
  WNDPROC previousProc = nullptr;
  void (*enter)() = nullptr;
  void (*leave)() = nullptr;
};

// The one program-wide record. Every field is used on the user-interface thread, except phraseCount,
// which the store rewrite also sets from its worker thread.
struct AppState {
  std::wstring pictureIniPath;
  std::wstring pictureFolder;
  int sendRule = 0;
  int residentList = 0;
  std::wstring databasePath;
  int phrasesChanged = 0;
  std::wstring settingsPath;
  int hotkeyId = 0;
  int listLayoutChanged = 0;
  volatile LONG phraseCount = 0;
  int listWidth = 0;
  int listFontSize = 0;
  int menuItemIndex = 0;
  int reorderMode = 0;
  int dragActive = 0;
  HoverHook hoverScratch;
  std::vector<HoverHook> hoverHooks;
  HWND hoverLastWindow = nullptr;
  int hoverLastIndex = 0;
  int pointerInside = 0;
};

extern AppState appState;

void initState();
void shutdown();
