#include "core/phrase_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/text.h"
#include "support/temp_folder.h"

namespace {

class PhraseStoreTest : public ::testing::Test {
 protected:
  std::vector<std::string> readAllRecords() {
    PhraseStore store;
    EXPECT_TRUE(store.open(path, true));
    std::vector<std::string> out;
    for (int n = 1; n <= store.recordCount(); ++n) {
      store.goTo(n);
      out.push_back(store.read());
    }
    store.close();
    return out;
  }

  TempFolder folder;
  std::wstring path = folder.file(L"Tvl.edb");
};

TEST_F(PhraseStoreTest, NewStoreHoldsTheFourSeedsInOrder) {
  ASSERT_TRUE(createWithSeeds(path));
  std::vector<std::string> expected;
  for (const auto& seed : seedPhrases()) expected.push_back(text::toUtf8(seed));
  EXPECT_EQ(readAllRecords(), expected);
  EXPECT_EQ(expected[0], text::toUtf8(L"【F4键】快捷键，打开关闭列表"));
  EXPECT_FALSE(createWithSeeds(path)) << "an existing store is never replaced";
}

TEST_F(PhraseStoreTest, DeletingRecordTwoOfFourMovesTheLaterOnesUp) {
  ASSERT_TRUE(createWithSeeds(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  store.goTo(2);
  EXPECT_TRUE(store.markDeleted());
  EXPECT_EQ(store.recordCount(), 4) << "a marked record counts until purged";
  EXPECT_TRUE(store.purge());
  EXPECT_EQ(store.recordCount(), 3);
  ASSERT_TRUE(store.close());
  auto records = readAllRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], text::toUtf8(seedPhrases()[2]));
}

TEST_F(PhraseStoreTest, KeepsEveryCharacterAndStopsReadingAtAZeroByte) {
  ASSERT_TRUE(PhraseStore::create(path));
  const std::string chinese = text::toUtf8(L"您好，请稍等😀\r\n第二行");
  const std::string withZero("before\0after", 12);
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    store.append(chinese);
    store.append(withZero);
    store.append("");
    ASSERT_TRUE(store.close());
  }
  EXPECT_EQ(readAllRecords(), (std::vector<std::string>{chinese, "before", ""}));
  EXPECT_NE(readBytes(path).find(withZero), std::string::npos) << "the bytes after the zero are kept";
}

TEST_F(PhraseStoreTest, GoToClampsToTheRecords) {
  ASSERT_TRUE(createWithSeeds(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  const struct {
    int target;
    std::wstring expected;
  } cases[] = {{1, seedPhrases()[0]}, {4, seedPhrases()[3]}, {99, seedPhrases()[3]}, {0, seedPhrases()[0]}, {-5, seedPhrases()[0]}};
  for (const auto& c : cases) {
    store.goTo(c.target);
    EXPECT_EQ(store.read(), text::toUtf8(c.expected)) << "goTo " << c.target;
  }
}

TEST_F(PhraseStoreTest, EmptyStoreHasNoCurrentRecord) {
  ASSERT_TRUE(PhraseStore::create(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  store.goTo(1);
  EXPECT_EQ(store.read(), "");
  EXPECT_FALSE(store.modify("x"));
  EXPECT_FALSE(store.markDeleted());
  EXPECT_EQ(store.recordCount(), 0);
}

TEST_F(PhraseStoreTest, ReadOnlyAccessChangesNothing) {
  ASSERT_TRUE(createWithSeeds(path));
  const std::string before = readBytes(path);
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  EXPECT_FALSE(store.append("x"));
  EXPECT_FALSE(store.modify("x"));
  EXPECT_FALSE(store.markDeleted());
  EXPECT_TRUE(store.close());
  EXPECT_EQ(readBytes(path), before);
}

TEST_F(PhraseStoreTest, ClosedStoreDoesNothing) {
  PhraseStore store;
  EXPECT_FALSE(store.open(path)) << "no file";
  EXPECT_EQ(store.recordCount(), 0);
  EXPECT_FALSE(store.append("x"));
  EXPECT_EQ(store.read(), "");
  EXPECT_TRUE(store.close());
}

TEST_F(PhraseStoreTest, DamagedFilesAreRefusedAndLeftAsTheyAre) {
  ASSERT_TRUE(createWithSeeds(path));
  const std::string good = readBytes(path);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"header", std::string("XVL") + good.substr(3)},
      {"body", good.substr(0, 30) + static_cast<char>(good[30] ^ 1) + good.substr(31)},
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"foreign", "[窗口位置]\r\nX坐标=1\r\n"},
  };
  for (const auto& c : cases) {
    writeBytes(path, c.bytes);
    PhraseStore store;
    EXPECT_FALSE(store.open(path)) << c.what;
    EXPECT_FALSE(createWithSeeds(path)) << c.what;
    EXPECT_EQ(rewriteRecords(path, {L"a", L"b"}, currentStoreGeneration()), 0) << c.what;
    EXPECT_EQ(readBytes(path), c.bytes) << c.what << ": the file must stay byte for byte";
  }
}

// A save that cannot complete leaves the former store readable, whichever step fails.
TEST_F(PhraseStoreTest, InterruptedSavesKeepThePreviousStore) {
  ASSERT_TRUE(createWithSeeds(path));
  const std::string before = readBytes(path);
  auto changeAndClose = [&] {
    PhraseStore store;
    EXPECT_TRUE(store.open(path));
    store.append("new phrase");
    return store.close();
  };

  // The new file cannot be written: a folder stands where it would go.
  ASSERT_TRUE(CreateDirectoryW((path + L".new").c_str(), nullptr));
  EXPECT_FALSE(changeAndClose());
  EXPECT_EQ(readBytes(path), before);
  RemoveDirectoryW((path + L".new").c_str());

  // The replace fails: another program holds the store open without sharing deletion.
  {
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(changeAndClose());
    CloseHandle(held);
  }
  EXPECT_EQ(readBytes(path), before);

  // A crash in the middle of writing left a partial new file behind: it is ignored and replaced.
  writeBytes(path + L".new", before.substr(0, 10));
  EXPECT_EQ(readAllRecords().size(), 4u);
  EXPECT_TRUE(changeAndClose());
  EXPECT_EQ(readAllRecords().size(), 5u);
}

TEST_F(PhraseStoreTest, OneAccessAtATime) {
  ASSERT_TRUE(createWithSeeds(path));
  PhraseStore first;
  ASSERT_TRUE(first.open(path));
  PhraseStore nested;
  EXPECT_FALSE(nested.open(path)) << "a second access on the same thread fails at once";

  std::atomic<bool> opened{false};
  std::thread other([&] {
    PhraseStore store;
    opened = store.open(path);
    store.close();
  });
  Sleep(100);
  EXPECT_FALSE(opened) << "another thread waits until the first access is closed";
  first.append("x");
  first.close();
  other.join();
  EXPECT_TRUE(opened);
}

TEST_F(PhraseStoreTest, RewriteKeepsTheStoresCount) {
  ASSERT_TRUE(createWithSeeds(path));
  EXPECT_EQ(rewriteRecords(path, {L"C", L"A", L"B"}, currentStoreGeneration()), 4);
  EXPECT_EQ(readAllRecords(), (std::vector<std::string>{"C", "A", "B", ""}));
  EXPECT_EQ(rewriteRecords(path, {L"1", L"2", L"3", L"4", L"5"}, currentStoreGeneration()), 4);
  EXPECT_EQ(readAllRecords(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// An order taken from the list before a restore belongs to the file the restore replaced: writing it into
// the restored store would mix the two.
TEST_F(PhraseStoreTest, RewritePreparedBeforeAReplacementWritesNothing) {
  ASSERT_TRUE(createWithSeeds(path));
  const unsigned before = currentStoreGeneration();
  {
    PhraseStore restoring;
    ASSERT_TRUE(restoring.open(path, true));
    restoring.markReplaced();
  }
  const std::vector<std::string> restored = readAllRecords();
  EXPECT_EQ(rewriteRecords(path, {L"old order"}, before), 0);
  EXPECT_EQ(readAllRecords(), restored);
  EXPECT_EQ(rewriteRecords(path, {L"new order"}, currentStoreGeneration()), 4);
}

}  // namespace
