#pragma once
#include <windows.h>

// The settings window "设置".
HWND settingsWindow();     // null unless loaded
void loadSettingsModal();  // returns when the window has closed
HWND loadSettingsModeless();
