#include "core/app_state.h"

AppState appState;

void initState() { appState = AppState{}; }

void shutdown() {
  appState.pictureIniPath.clear();
  appState.pictureFolder.clear();
  appState.databasePath.clear();
  appState.settingsPath.clear();
  appState.hoverScratch = HoverHook{};
  appState.hoverHooks.clear();
}
