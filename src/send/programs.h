#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The exe file name of the process that owns the window ("WeChat.exe"); empty when it cannot be read.
std::wstring programOfWindow(HWND window);
// The exe file names of the programs with a visible top-level window now, this one left out, sorted and each once.
std::vector<std::wstring> programsWithWindows();
