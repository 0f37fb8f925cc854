#include "settings/settings_window.h"

HWND settingsWindow() { return nullptr; }
void loadSettingsModal() {}
HWND loadSettingsModeless() { return nullptr; }
