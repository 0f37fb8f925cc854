#include "pictures/image_decode.h"

std::optional<DecodedImage> decodeImageFile(const std::wstring&) { return std::nullopt; }
