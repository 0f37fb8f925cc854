#pragma once
#include <windows.h>

// The always-on-top bar: the program's first window and the one that receives F4.
inline constexpr int kBarWidth = 140;
inline constexpr int kBarHeight = 36;
inline constexpr int kIdListButton = 1001;
inline constexpr int kIdPictureButton = 1002;

// Creates the bar; its creation runs the start-up. Null when another instance runs.
HWND createFloatBar();
// The bar's window, null before it exists and after it is destroyed.
HWND floatBarWindow();

void toggleList();
void togglePicturePanel();
void openSettings();
void onHotkey(int id);
void saveBarPosition();

// Shows a window without taking the activation, or hides it.
void setShownQuietly(HWND window, bool shown);
