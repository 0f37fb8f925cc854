// A process killed in the middle of a change leaves a store that opens and holds the state before or after
// that change, never a mix of the two.
#include <sqlite3.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/handles.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "support/store_files.h"
#include "support/temp_folder.h"

namespace {

// The build passes a host path ("/work/..."); Wine shows the host's root as drive Z:.
std::wstring storeWriterExe() {
  std::wstring path;
  for (const char* p = STORE_WRITER_EXE; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return STORE_WRITER_EXE[0] == '/' ? L"Z:" + path : path;
}

class StoreCrashTest : public ::testing::Test {
 protected:
  // A rollback journal with content: a change is under way (after a commit the journal is emptied).
  bool changeUnderWay() {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    return GetFileAttributesExW((path + L"-journal").c_str(), GetFileExInfoStandard, &info) &&
           (info.nFileSizeLow != 0 || info.nFileSizeHigh != 0);
  }

  // Starts the writer and kills it once a change is under way, plus `extraMs`. True when the change was
  // still under way after the kill, i.e. the kill hit the middle of it.
  bool killWhileWriting(const std::wstring& arguments, DWORD extraMs) {
    std::wstring commandLine = L"\"" + storeWriterExe() + L"\" \"" + path + L"\" " + arguments;
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION info{};
    EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!changeUnderWay() && GetTickCount64() < deadline && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
    }
    if (extraMs) Sleep(extraMs);
    TerminateProcess(process.get(), 9);
    WaitForSingleObject(process.get(), 10000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, 9u) << "the writer ended by itself before it was killed";
    return changeUnderWay();
  }

  // How many records start with the prefix, counted in the database itself (100 000 reads through the
  // store would take long under Wine).
  long long countStartingWith(const std::string& prefix) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(text::toUtf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    SqliteConnection owner(db);
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM phrases WHERE substr(text, 1, ?1) = CAST(?2 AS BLOB)", -1, &raw, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(raw, 1, static_cast<int>(prefix.size()));
    sqlite3_bind_text(raw, 2, prefix.c_str(), -1, SQLITE_TRANSIENT);
    const long long count = sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : -1;
    sqlite3_finalize(raw);
    return count;
  }

  void expectOpensWhole() {
    EXPECT_TRUE(checkStoreIntegrity(path));
    PhraseStore store;
    EXPECT_TRUE(store.open(path)) << "the store opens after the crash";
  }

  TempFolder folder;
  std::wstring path = folder.file(L"Tvl.edb");
};

TEST_F(StoreCrashTest, KilledWhileAppendingManyKeepsEveryAppendWhole) {
  ASSERT_TRUE(createWithSeeds(path));
  killWhileWriting(L"append 100000", 300);
  expectOpensWhole();
  const std::vector<std::string> records = storedRecords(path);
  ASSERT_GE(records.size(), 4u);
  for (size_t i = 4; i < records.size(); ++i) EXPECT_EQ(records[i], "appended " + std::to_string(i - 3)) << "record " << i + 1;
  EXPECT_EQ(records[3], text::toUtf8(seedPhrases()[3]));
}

TEST_F(StoreCrashTest, KilledWhileImportingKeepsNoneOrAllOfTheImport) {
  ASSERT_TRUE(createWithSeeds(path));
  EXPECT_TRUE(killWhileWriting(L"import 200000", 0)) << "the kill came outside the import";
  expectOpensWhole();
  const long long imported = countStartingWith("imported ");
  EXPECT_TRUE(imported == 0 || imported == 200000) << imported << " imported";
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  EXPECT_EQ(store.groups().size(), imported ? 2u : 1u) << "the import's group comes with its phrases";
  const auto phrases = store.allPhrases();
  EXPECT_EQ(std::count_if(phrases.begin(), phrases.end(), [](const auto& p) { return p.groupId == PhraseStore::kDefaultGroup; }), 4)
      << "the seeds stay";
}

TEST_F(StoreCrashTest, KilledWhileReorderingKeepsTheOldOrTheNewOrder) {
  constexpr int kCount = 100000;
  std::vector<std::string> old;
  for (int n = 1; n <= kCount; ++n) old.push_back("phrase " + std::to_string(n));
  writeBytes(path, earlierFormatStore(old));
  {
    PhraseStore migrated;
    ASSERT_TRUE(migrated.open(path, true));
    ASSERT_EQ(migrated.allPhrases().size(), static_cast<size_t>(kCount));
  }
  EXPECT_TRUE(killWhileWriting(L"reorder", 0)) << "the kill came outside the reorder";
  expectOpensWhole();
  std::vector<std::string> stored = storedRecords(path);
  if (!stored.empty() && stored.front() != old.front()) std::reverse(stored.begin(), stored.end());
  EXPECT_TRUE(stored == old) << "neither the old nor the reversed order: a mix";
}

TEST_F(StoreCrashTest, KilledWhileModifyingKeepsTheOldOrTheNewPhrase) {
  const std::string before(8 << 20, 'o');
  writeBytes(path, earlierFormatStore({before, "second"}));
  ASSERT_EQ(storedRecords(path).size(), 2u);
  EXPECT_TRUE(killWhileWriting(L"modify 8388608", 0)) << "the kill came outside the change";
  expectOpensWhole();
  const std::vector<std::string> records = storedRecords(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0] == before || records[0] == std::string(8 << 20, 'n')) << "a mix of " << records[0].substr(0, 20) << "…";
  EXPECT_EQ(records[1], "second");
}

}  // namespace
