#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The clipboard as a user's programs leave it, and a byte-exact comparison of two states.
namespace e2e {

struct ClipboardFormat {
  UINT id = 0;
  std::wstring name;                 // registered name; empty for the predefined formats
  std::vector<unsigned char> bytes;  // memory formats: the block; bitmaps: their pixels as a 32-bit DIB
  bool operator==(const ClipboardFormat&) const = default;
};

// The private format's name; its bytes contain zeros and high bytes on purpose.
inline constexpr wchar_t kPrivateFormatName[] = L"TavolinTest Private Bytes";

// Puts several formats on the clipboard as another program would: Unicode text with an emoji, an
// "HTML Format" fragment, a small bitmap (CF_DIB) and a private registered format. False when the
// clipboard could not be opened.
bool seedClipboard();

// Every format the clipboard enumerates, in order; empty when it could not be opened.
std::vector<ClipboardFormat> readClipboard();

// Empty when both states hold the same formats with the same bytes; else a description of the first
// differences. The format that keeps content out of clipboard history may be added and is ignored.
std::string clipboardDifferences(const std::vector<ClipboardFormat>& before, const std::vector<ClipboardFormat>& after);

}  // namespace e2e
