#pragma once
#include <windows.h>

#include <string>

// The user's roaming application data folder with a trailing "\", looked up afresh each time; empty
// when the system cannot say (the data paths then become relative).
std::wstring appDataFolder();
// appDataFolder() + "Tavolin": the folder of all the program's data.
std::wstring dataFolder();

// The floating bar's creation: refuses a second instance, prepares the data folder, places the bar,
// registers F4 and loads the settings. Returns false when another instance runs (the bar is destroyed).
bool startUp(HWND bar);

// Registers F4 for the bar; each registration takes the next identifier from 33001 on.
void registerF4();

// Centres the bar horizontally, 72 pixels above the bottom of the screen.
void placeBarDefault(HWND bar);

// Puts the bar at the place stored in the settings file, or the default place (off-screen test).
void restoreBarPosition(HWND bar);

// The name of the event that marks a running instance.
inline constexpr wchar_t kInstanceEventName[] = L"5SDF54SP";
