#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The clipboard as tests fill and read it, shared by the test programs and the clipboard reader helper.

using Bytes = std::vector<unsigned char>;

// Replaces the clipboard's contents by these format/handle pairs (the clipboard owns them afterwards).
void fillClipboard(const std::vector<std::pair<UINT, HANDLE>>& formats);
HGLOBAL globalBlock(const void* bytes, size_t size);
HGLOBAL globalText(const std::wstring& text);
// What the open clipboard holds for one format, comparable across a save and a restore: the memory bytes,
// or for graphics objects their 32-bit pixels, palette entries or metafile bits.
Bytes formatContents(UINT format);
// Every format the clipboard holds with its contents, leaving out the history marker.
std::map<UINT, Bytes> clipboardContents();
std::wstring clipboardText();
// The 32-bit pixels of a bitmap, bottom row first.
Bytes bitmapPixels(HBITMAP bitmap);

// Every format with its contents written to a file and read back: how a second process reports what it
// read from the clipboard. Reading gives nothing for a missing or cut file.
bool writeContentsFile(const std::wstring& path, const std::map<UINT, Bytes>& contents);
std::map<UINT, Bytes> readContentsFile(const std::wstring& path);
