#pragma once
#include <string>

#include "pictures/picture_panel.h"

// Pastes a slot's picture into the window that has the keyboard focus, the way a phrase is pasted: the
// user's clipboard is saved, the picture put on it, Ctrl+V and the send key pressed, the clipboard put back.

// The left click on a filled slot. An empty slot (hidden "×" or empty record) does nothing. When the
// picture cannot be put on the clipboard no key is pressed and the user's clipboard stays as it was.
// Afterwards the panel hides unless the list is resident.
void sendSlotPicture(PictureSlot slot);

// Puts the picture on the clipboard as a browser puts a copied image there: "HTML Format" with an <img>
// naming the file (so programs that read HTML show an animated GIF animated), the first frame as CF_DIB
// and as "PNG". False when the file cannot be read as a picture or the clipboard cannot be opened or
// filled; the clipboard is then untouched or empty.
bool copyPictureToClipboard(const std::wstring& path);

// The "file:" URL of a local path: forward slashes, every byte outside letters, digits and "-._~/:"
// percent-encoded from the UTF-8 form.
std::string pictureFileUrl(const std::wstring& path);

// The "HTML Format" clipboard text (UTF-8, without a terminating zero) for a fragment holding one <img>
// of the file: the description header with the byte offsets of the document and of the fragment.
std::string htmlClipboardText(const std::wstring& picturePath);
