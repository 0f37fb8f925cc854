#pragma once
#include <windows.h>

// The pop-up list of phrases beside the bar.
HWND phraseListWindow();  // null until first loaded
void loadPhraseList();    // creates the window (fill, place, background, hover) and shows it without activation
void refillPhraseList();
void placePhraseList();
void setListBackground();
