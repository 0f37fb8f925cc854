#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "pictures/portable/decoded_image.h"

// A picture box: a bordered child window with a plain background that shows an image file stretched to
// its size (animated GIFs play). It never takes the focus; mouse button releases are passed to the parent
// as WM_LBUTTONUP / WM_RBUTTONUP notifications through WM_PARENTNOTIFY-free WM_COMMAND:
//   WM_COMMAND, MAKEWPARAM(id, kPictureBoxLeftClick or kPictureBoxRightClick), (LPARAM)box
// It answers WM_PRINTCLIENT with what it shows.
inline constexpr WORD kPictureBoxLeftClick = 1;
inline constexpr WORD kPictureBoxRightClick = 2;

HWND createPictureBox(HWND parent, int id, int x, int y, int width, int height, COLORREF background);
// Shows the whole contents of the file; an empty path or a file it cannot show leaves the box empty.
void setPictureBoxFile(HWND box, const std::wstring& path);
// Shows a picture already decoded; nothing leaves the box empty.
void setPictureBoxImage(HWND box, std::optional<DecodedImage> image);
