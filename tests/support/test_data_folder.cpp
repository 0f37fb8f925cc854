/*
 * Names a data folder under the temporary folder from the process id and a per-process counter,
 * and creates it only when create is true. The destructor removes it with its contents through the
 * shell. The store at databasePath() is written and read through the shared store helpers.
 */
#include "support/test_data_folder.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "support/phrase_store_files.h"

TestDataFolder::TestDataFolder(bool create) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int counter = 0;
  path_ = std::wstring(temp) + L"tavolin-data-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  if (create) CreateDirectoryW(path_.c_str(), nullptr);
}

TestDataFolder::~TestDataFolder() {
  // The appended L'\0' and the string's terminator form the double null that pFrom needs.
  std::wstring from = path_ + L'\0';
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
}

void TestDataFolder::writePhrases(const std::vector<std::wstring>& phrases) const {
  writeStorePhrases(databasePath(), phrases);
}

std::vector<std::wstring> TestDataFolder::readPhrases() const { return readStorePhrases(databasePath()); }
