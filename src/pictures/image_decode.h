#pragma once
#include <optional>
#include <string>

#include "pictures/portable/decoded_image.h"

// Decodes an image file of any kind the picture boxes show (BMP, JPEG, PNG, GIF, icon, cursor, PCX), told
// by its contents. PNG goes through libpng, GIF and PCX through our own decoders, the others through the
// Windows Imaging Component; of an icon or cursor with several images the largest is taken. An animated
// GIF gives its first frame and its playback (see DecodedImage).
// Nothing when the file cannot be read, is of another kind (TIFF among them), is damaged, or is too large
// to be sensible (see kMaxPicturePixels).
std::optional<DecodedImage> decodeImageFile(const std::wstring& path);
