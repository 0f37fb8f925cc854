#pragma once
#include <windows.h>

// The panel of ten picture slots beside the bar.
HWND picturePanelWindow();  // null until first loaded
void loadPicturePanel();    // creates the panel and shows it without activation
void placePicturePanel();
