/*
 * Looks up the system's user folders and makes each end in exactly one backslash, giving empty
 * text whenever a lookup fails.
 */
#include "core/shell_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace {

std::wstring withSeparator(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring knownFolder(int id) {
  wchar_t path[MAX_PATH] = {};
  // On failure the result is "", not a lone separator, because withSeparator leaves empty text
  // empty.
  if (FAILED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
  return withSeparator(path);
}

}  // namespace

namespace shell_folders {

std::wstring appData() { return knownFolder(CSIDL_APPDATA); }
std::wstring desktop() { return knownFolder(CSIDL_DESKTOPDIRECTORY); }

std::wstring temp() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  // GetTempPathW returns 0 on failure and the needed size when the path does not fit; both give
  // "".
  return n == 0 || n > MAX_PATH ? L"" : withSeparator(path);
}

}  // namespace shell_folders

std::wstring dataFolder() { return shell_folders::appData() + L"Tavolin"; }
