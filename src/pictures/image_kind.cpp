/*
 * Tells an image file's kind from its first 16 bytes: readFileHead opens the file for shared
 * reading and reads exactly that many, and detectImageKind matches them with imageKindOf and
 * widens the name. toWidePath converts a code page 936 path to UTF-16, giving empty on failure.
 */
#include "pictures/image_kind.h"

#include <windows.h>

#include "core/handles.h"
#include "pictures/portable/image_signature.h"

std::wstring toWidePath(const std::string& gbkPath) {
  if (gbkPath.empty()) return {};
  constexpr UINT kSimplifiedChinese = 936;
  // With a null buffer and input length -1 this returns the length needed, terminator included:
  // "a.png" gives 6.
  const int length = MultiByteToWideChar(kSimplifiedChinese, 0, gbkPath.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(kSimplifiedChinese, 0, gbkPath.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length) - 1);  // the string keeps its own terminator
  return wide;
}

std::optional<FileHead> readFileHead(const std::wstring& path) {
  UniqueHandle file = adoptFileHandle(CreateFileW(path.c_str(), FILE_GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  FileHead head{};
  DWORD read = 0;
  // A short read, as from a file under 16 bytes, counts as failure.
  if (!ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &read, nullptr) || read != head.size())
    return std::nullopt;
  return head;
}

ImageKind detectImageKind(const std::wstring& path) {
  if (path.empty()) return {};
  const std::optional<FileHead> head = readFileHead(path);
  if (!head) return {};
  const std::string_view kind = imageKindOf(*head);
  return ImageKind(kind.begin(), kind.end());
}
