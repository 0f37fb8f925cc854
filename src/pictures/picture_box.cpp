#include "pictures/picture_box.h"

HWND createPictureBox(HWND, int, int, int, int, int, COLORREF) { return nullptr; }
void setPictureBoxFile(HWND, const std::wstring&) {}
