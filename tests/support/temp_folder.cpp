/*
 * Names a new folder under the temporary folder from the process id and a per-process counter,
 * deletes any leftover of that name, and creates it. The destructor removes the folder with its
 * contents through the shell. readBytes and writeBytes read and write whole files as raw bytes.
 */
#include "support/temp_folder.h"

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TempFolder::TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int counter = 0;
  path_ = std::wstring(temp) + L"tavolin-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
  // Process ids come round again, and a process that ended early left its folder.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  // pFrom must end in two nulls. The appended L'\0' together with the string's own terminator
  // supplies both.
  std::wstring from = path_ + L'\0';
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
}

std::string readBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  // A missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
