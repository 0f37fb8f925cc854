#pragma once
#include <string>

// Where the picture panel keeps its pictures, as the coordinator sets it.
struct AppState {
  std::wstring pictureIniPath;
  std::wstring pictureFolder;
};

extern AppState appState;
