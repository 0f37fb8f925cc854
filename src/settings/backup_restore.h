#pragma once
#include <windows.h>

// The settings window's "备份" and "还原" buttons. restoreData returns true when the data folder was
// replaced (the caller then refreshes its phrase editor).
void backupData(HWND owner);
bool restoreData(HWND owner);
