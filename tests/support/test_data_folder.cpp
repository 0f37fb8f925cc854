#include "support/test_data_folder.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "core/text.h"

TestDataFolder::TestDataFolder(bool create) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int counter = 0;
  path_ = std::wstring(temp) + L"tavolin-data-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  if (create) CreateDirectoryW(path_.c_str(), nullptr);
}

TestDataFolder::~TestDataFolder() {
  std::wstring from = path_ + L'\0';
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
}

void TestDataFolder::writePhrases(const std::vector<std::wstring>& phrases) const {
  const std::wstring database = databasePath();
  DeleteFileW(database.c_str());
  ASSERT_TRUE(PhraseStore::create(database));
  PhraseStore store;
  ASSERT_TRUE(store.open(database));
  for (const auto& p : phrases) store.append(text::toUtf8(p));
  ASSERT_TRUE(store.close());
}

std::vector<std::wstring> TestDataFolder::readPhrases() const {
  std::vector<std::wstring> phrases;
  PhraseStore store;
  if (!store.open(databasePath(), true)) return phrases;
  for (int n = 1; n <= store.recordCount(); ++n) {
    store.goTo(n);
    phrases.push_back(text::fromUtf8(store.read()));
  }
  return phrases;
}
