#include "pictures/picture_panel.h"

HWND picturePanelWindow() { return nullptr; }
void loadPicturePanel() {}
void placePicturePanel() {}
