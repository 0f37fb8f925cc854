#pragma once
#include <optional>
#include <string>

#include "core/preferences.h"
#include "send/clipboard.h"

// Pastes a picture into the window that has the keyboard focus, through the same send as a phrase: the
// user's clipboard saved, the picture promised on it, Ctrl+V, the send key, the clipboard given back.

// True when the paste ran; false when the file cannot be read as a picture or the send was refused, in
// which case no key was pressed and the user's clipboard is as it was.
bool sendPicture(const std::wstring& picturePath, SendKey key);

// The picture as a browser puts a copied image on the clipboard: "HTML Format" with an <img> naming the
// file (so programs that read HTML show an animated GIF animated), then the first frame as "PNG" and as
// CF_DIB (laid on white), each encoded only when a program asks for it. Nothing when the file cannot be
// read as a picture.
std::optional<ClipboardContent> pictureContent(const std::wstring& picturePath);

// The "file:" URL of a local path: forward slashes, every byte outside letters, digits and "-._~/:"
// percent-encoded from the UTF-8 form.
std::string pictureFileUrl(const std::wstring& path);

// The "HTML Format" clipboard text (UTF-8, without a terminating zero) for a fragment holding one <img>
// of the file: the description header with the byte offsets of the document and of the fragment.
std::string htmlClipboardText(const std::wstring& picturePath);

