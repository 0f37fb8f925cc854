#pragma once
#include <string>

// What the send functions and the picture panel read of the coordinator's state.
struct AppState {
  std::wstring pictureIniPath;
  std::wstring pictureFolder;
  std::wstring databasePath;
  int sendRule = 0;
  int residentList = 0;
};

extern AppState appState;
