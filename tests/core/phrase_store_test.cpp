#include "core/phrase_store.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "core/text.h"
#include "support/store_files.h"
#include "support/store_write_lock.h"
#include "support/temp_folder.h"

namespace {

class PhraseStoreTest : public ::testing::Test {
 protected:
  std::vector<std::string> readAllRecords() {
    EXPECT_TRUE(PhraseStore().open(path, true));
    return storedRecords(path);
  }

  // Runs SQL on the file past the store, as another program could.
  void alter(const std::wstring& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(text::toUtf8(file).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    SqliteConnection owner(db);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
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

TEST_F(PhraseStoreTest, DeletingTheSecondOfFourMovesTheLaterOnesUp) {
  ASSERT_TRUE(createWithSeeds(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  EXPECT_TRUE(store.deletePhrase(store.allPhrases().at(1).id));
  EXPECT_EQ(store.allPhrases().size(), 3u);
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
    for (const std::string& phrase : {chinese, withZero, std::string()})
      ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, phrase).has_value());
    ASSERT_TRUE(store.close());
  }
  EXPECT_EQ(readAllRecords(), (std::vector<std::string>{chinese, "before", ""}));
  EXPECT_NE(readBytes(path).find(withZero), std::string::npos) << "the bytes after the zero are kept";
}

TEST_F(PhraseStoreTest, EmptyStoreHasNoPhraseToChange) {
  ASSERT_TRUE(PhraseStore::create(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  EXPECT_TRUE(store.allPhrases().empty());
  EXPECT_FALSE(store.phrase(1).has_value());
  EXPECT_FALSE(store.modifyPhrase(1, "x"));
  EXPECT_FALSE(store.deletePhrase(1));
}

TEST_F(PhraseStoreTest, ReadOnlyAccessChangesNothing) {
  ASSERT_TRUE(createWithSeeds(path));
  const std::string before = readBytes(path);
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  const long long first = store.allPhrases().at(0).id;
  EXPECT_FALSE(store.appendPhrase(PhraseStore::kDefaultGroup, "x").has_value());
  EXPECT_FALSE(store.modifyPhrase(first, "x"));
  EXPECT_FALSE(store.deletePhrase(first));
  EXPECT_TRUE(store.close());
  EXPECT_EQ(readBytes(path), before);
}

TEST_F(PhraseStoreTest, ClosedStoreDoesNothing) {
  PhraseStore store;
  EXPECT_FALSE(store.open(path)) << "no file";
  EXPECT_TRUE(store.allPhrases().empty());
  EXPECT_FALSE(store.appendPhrase(PhraseStore::kDefaultGroup, "x").has_value());
  EXPECT_FALSE(store.phrase(1).has_value());
  EXPECT_TRUE(store.close());
}

void expectRefusedAndUntouched(const std::wstring& path, const std::string& what) {
  const std::string bytes = readBytes(path);
  PhraseStore store;
  EXPECT_FALSE(store.open(path)) << what;
  EXPECT_FALSE(store.open(path, true)) << what;
  EXPECT_FALSE(checkStoreIntegrity(path)) << what;
  EXPECT_FALSE(createWithSeeds(path)) << what;
  EXPECT_EQ(readBytes(path), bytes) << what << ": the file must stay byte for byte";
  EXPECT_EQ(GetFileAttributesW((path + L".v1").c_str()), INVALID_FILE_ATTRIBUTES) << what << ": nothing was migrated";
}

TEST_F(PhraseStoreTest, DamagedFilesAreRefusedAndLeftAsTheyAre) {
  ASSERT_TRUE(createWithSeeds(path));
  const std::string database = readBytes(path);
  const std::string earlier = earlierFormatStore({"one", "two"});
  std::string pageCount = database;
  pageCount[31] = static_cast<char>(pageCount[31] + 1);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"database header", std::string("XQL") + database.substr(3)},
      {"page count in the header", pageCount},
      {"database cut short", database.substr(0, database.size() / 2)},
      {"database grown", database + std::string(4096, '\0')},
      {"earlier format header", std::string("XVL") + earlier.substr(3)},
      {"earlier format body", earlier.substr(0, 30) + static_cast<char>(earlier[30] ^ 1) + earlier.substr(31)},
      {"earlier format cut short", earlier.substr(0, earlier.size() / 2)},
      {"empty", ""},
      {"foreign", "[窗口位置]\r\nX坐标=1\r\n"},
  };
  for (const auto& c : cases) {
    writeBytes(path, c.bytes);
    expectRefusedAndUntouched(path, c.what);
  }
}

// Databases that are sound but not ours, or of a later program version, are refused just the same.
TEST_F(PhraseStoreTest, OtherDatabasesAreRefusedAndLeftAsTheyAre) {
  const struct {
    const char* what;
    const char* sql;
  } cases[] = {
      {"another program's", "CREATE TABLE phrases(text); INSERT INTO phrases VALUES ('x');"},
      {"ours without its table", "DROP TABLE vacant_positions;"},
      {"a later version of ours", "PRAGMA user_version = 99;"},
  };
  for (const auto& c : cases) {
    const std::wstring file = folder.file(text::fromUtf8(c.what) + L".edb");
    if (std::string_view(c.what) != "another program's") {
      ASSERT_TRUE(createWithSeeds(file));
    }
    alter(file, c.sql);
    expectRefusedAndUntouched(file, c.what);
  }
}

// Damage inside the file that opening alone need not touch: the full check refuses it, and the first open
// of a path in a process runs that check.
TEST_F(PhraseStoreTest, TheFullCheckFindsDamageInsideTheFile) {
  std::vector<std::string> many;
  for (int n = 0; n < 400; ++n) many.push_back(std::string(200, static_cast<char>('a' + n % 26)));
  writeBytes(path, earlierFormatStore(many));
  ASSERT_TRUE(checkStoreIntegrity(path));
  ASSERT_EQ(readAllRecords().size(), 400u);
  std::string damaged = readBytes(path);
  const size_t pageSize = (static_cast<unsigned char>(damaged[16]) << 8) | static_cast<unsigned char>(damaged[17]);
  ASSERT_GT(damaged.size(), 6 * pageSize);
  damaged[5 * pageSize] = '\x7f';  // no valid b-tree page starts so
  const std::wstring fresh = folder.file(L"never-opened.edb");
  writeBytes(fresh, damaged);
  expectRefusedAndUntouched(fresh, "a damaged page");
  writeBytes(path, damaged);
  EXPECT_FALSE(checkStoreIntegrity(path));
  EXPECT_EQ(readBytes(path), damaged);
}

// The store as the program wrote it before: opening it (also read-only, as a restore does) copies it into a
// database and keeps the old file beside it.
TEST_F(PhraseStoreTest, EarlierFormatIsMigratedOnOpenAndKeptBeside) {
  const std::vector<std::string> phrases = {
      text::toUtf8(L"您好，请稍等"), text::toUtf8(L"第一行\r\n第二行"), text::toUtf8(L"谢谢😀"), "", "plain",
  };
  const std::string earlier = earlierFormatStore(phrases);
  for (bool readOnly : {false, true}) {
    writeBytes(path, earlier);
    DeleteFileW((path + L".v1").c_str());
    {
      PhraseStore store;
      ASSERT_TRUE(store.open(path, readOnly)) << "read-only " << readOnly;
      EXPECT_EQ(store.allPhrases().size(), 5u);
    }
    EXPECT_EQ(readAllRecords(), phrases) << "read-only " << readOnly;
    EXPECT_EQ(readBytes(path).substr(0, 15), "SQLite format 3");
    EXPECT_EQ(readBytes(path + L".v1"), earlier) << "the earlier file is kept as it was";
    EXPECT_TRUE(checkStoreIntegrity(path));
  }
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  EXPECT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, "sixth").has_value());
  ASSERT_TRUE(store.close());
  EXPECT_EQ(readAllRecords().size(), 6u);
  EXPECT_EQ(readBytes(path + L".v1"), earlier) << "a second open migrates nothing";
}

// A change the file cannot take (here: another program holds the database's write lock) fails, close reports
// it, and the store keeps the state before the change.
TEST_F(PhraseStoreTest, AChangeThatCannotBeSavedKeepsThePreviousStore) {
  ASSERT_TRUE(createWithSeeds(path));
  const std::vector<std::string> before = readAllRecords();
  {
    StoreWriteLock otherWriter(path);
    ASSERT_TRUE(otherWriter.held());
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    const auto phrases = store.allPhrases();
    ASSERT_EQ(phrases.size(), 4u);
    EXPECT_FALSE(store.appendPhrase(PhraseStore::kDefaultGroup, "new phrase").has_value());
    EXPECT_FALSE(store.modifyPhrase(phrases[0].id, "changed"));
    EXPECT_FALSE(store.deletePhrase(phrases[1].id));
    EXPECT_EQ(store.allPhrases().size(), 4u);
    EXPECT_FALSE(store.close());
  }
  EXPECT_EQ(readAllRecords(), before);

  // A crash while a store was being built left the unfinished file behind: it is ignored and replaced.
  writeBytes(path + L".building", "SQLite format 3");
  const std::wstring other = folder.file(L"other.edb");
  writeBytes(other + L".building", "SQLite format 3");
  EXPECT_TRUE(createWithSeeds(other));
  EXPECT_EQ(storedRecords(other).size(), 4u);
}

// Deleting leaves gaps in a group's positions and appending goes past the last one: the list order must
// stay the plain list's through many of each, checked every few changes, and through a reorder over the gaps.
TEST_F(PhraseStoreTest, PhrasesStayInOrderThroughManyDeletesAppendsAndRewrites) {
  std::vector<std::string> expected;
  for (int n = 0; n < 3000; ++n) expected.push_back("phrase " + std::to_string(n));
  writeBytes(path, earlierFormatStore(expected));
  std::mt19937 random(7);
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  std::vector<long long> ids;  // of the expected phrases, in the same order
  for (const PhraseStore::Phrase& p : store.allPhrases()) ids.push_back(p.id);
  ASSERT_EQ(ids.size(), expected.size());
  auto expectSame = [&](int round) {
    std::vector<std::string> texts;
    std::vector<long long> order;
    for (PhraseStore::Phrase& p : store.allPhrases()) {
      texts.push_back(std::move(p.text));
      order.push_back(p.id);
    }
    ASSERT_EQ(texts, expected) << "after round " << round;
    ASSERT_EQ(order, ids) << "after round " << round;
  };
  for (int round = 0; round < 1400; ++round) {
    for (int deleted = 0; deleted < (round % 3 == 0 ? 2 : 1); ++deleted) {
      const size_t m = random() % expected.size();
      ASSERT_TRUE(store.deletePhrase(ids[m]));
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(m));
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(m));
    }
    if (round % 50 == 0) {
      const auto added = store.appendPhrase(PhraseStore::kDefaultGroup, "added " + std::to_string(round));
      ASSERT_TRUE(added.has_value());
      expected.push_back("added " + std::to_string(round));
      ids.push_back(*added);
      const size_t n = random() % expected.size();
      ASSERT_TRUE(store.modifyPhrase(ids[n], "changed " + std::to_string(round)));
      expected[n] = "changed " + std::to_string(round);
    }
    if (round % 20 == 19) expectSame(round);  // a whole read costs more than the changes between two of them
  }
  ASSERT_TRUE(store.close());
  EXPECT_EQ(storedRecords(path), expected);
  {
    PhraseStore reordering;
    ASSERT_TRUE(reordering.open(path));
    std::vector<long long> reversed;
    for (const PhraseStore::Phrase& p : reordering.allPhrases()) reversed.push_back(p.id);
    std::reverse(reversed.begin(), reversed.end());
    ASSERT_TRUE(reordering.reorder(reversed));
    ASSERT_TRUE(reordering.close());
  }
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(storedRecords(path), expected);
  EXPECT_TRUE(checkStoreIntegrity(path));
}

// A file written when deletes were recorded in vacant_positions: its gaps and that table's rows are read
// past, every change works around them, and the file still passes the check.
TEST_F(PhraseStoreTest, AStoreWithRecordedVacanciesReadsAndChangesInOrder) {
  ASSERT_TRUE(createWithSeeds(path));
  alter(path,
        "UPDATE phrases SET position = -position; UPDATE phrases SET position = -position * 2;"
        "INSERT INTO vacant_positions(group_id, position) VALUES (1, 1), (1, 3), (1, 5), (1, 7);");
  std::vector<std::string> expected;
  for (const auto& seed : seedPhrases()) expected.push_back(text::toUtf8(seed));
  EXPECT_EQ(readAllRecords(), expected);
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    const auto phrases = store.allPhrases();
    ASSERT_EQ(phrases.size(), 4u);
    ASSERT_TRUE(store.deletePhrase(phrases[1].id));
    ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, "added").has_value());
    ASSERT_TRUE(store.reorder({phrases[3].id}));
    ASSERT_TRUE(store.close());
  }
  EXPECT_EQ(readAllRecords(), (std::vector<std::string>{expected[3], expected[0], expected[2], "added"}));
  EXPECT_TRUE(checkStoreIntegrity(path));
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
  first.appendPhrase(PhraseStore::kDefaultGroup, "x");
  first.close();
  other.join();
  EXPECT_TRUE(opened);
}

}  // namespace

namespace {

// The schema the program created before phrases had pictures, byte for byte as its create code ran it.
constexpr char kSchemaOne[] =
    "CREATE TABLE groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL, position INTEGER NOT NULL);"
    "INSERT INTO groups(id, name, position) VALUES (1, '默认', 1);"
    "CREATE TABLE phrases(id INTEGER PRIMARY KEY,"
    " group_id INTEGER NOT NULL DEFAULT 1 REFERENCES groups(id),"
    " position INTEGER NOT NULL,"
    " text BLOB NOT NULL,"
    " use_count INTEGER NOT NULL DEFAULT 0);"
    "CREATE UNIQUE INDEX phrases_in_order ON phrases(group_id, position);"
    "CREATE TABLE vacant_positions(group_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " PRIMARY KEY(group_id, position)) WITHOUT ROWID;"
    "PRAGMA application_id = 1417047150;"
    "PRAGMA user_version = 1;";

long long askNumber(const std::wstring& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(text::toUtf8(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection owner(db);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return -1;
  SqliteStatement statement(raw);
  return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : -1;
}

}  // namespace

// A store of the schema before pictures opens (also read-only, as a restore's check does) and is brought to
// schema 2 in one step: the column is there, every phrase, group, position and count is kept.
TEST_F(PhraseStoreTest, SchemaOneIsMigratedOnOpenKeepingEveryPhrase) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    DeleteFileW(path.c_str());
    alter(path, kSchemaOne);
    alter(path,
          "INSERT INTO groups(id, name, position) VALUES (7, '售后', 2);"
          "INSERT INTO phrases(id, group_id, position, text, use_count) VALUES"
          " (3, 1, 5, CAST('您好' AS BLOB), 4), (9, 7, 2, CAST('谢谢' AS BLOB), 0), (4, 1, 9, CAST('' AS BLOB), 1);");
    ASSERT_EQ(askNumber(path, "PRAGMA user_version"), 1);
    {
      PhraseStore store;
      ASSERT_TRUE(store.open(path, readOnly));
      const auto phrases = store.allPhrases();
      ASSERT_EQ(phrases.size(), 3u);
      EXPECT_EQ(phrases[0].id, 3);
      EXPECT_EQ(phrases[0].text, text::toUtf8(L"您好"));
      EXPECT_EQ(phrases[0].useCount, 4);
      EXPECT_EQ(phrases[1].id, 4);
      EXPECT_EQ(phrases[2].groupId, 7);
      for (const auto& phrase : phrases) EXPECT_EQ(phrase.picture, "");
    }
    EXPECT_EQ(askNumber(path, "PRAGMA user_version"), 2);
    EXPECT_EQ(askNumber(path, "SELECT count(*) FROM pragma_table_info('phrases') WHERE name = 'picture'"), 1);
    EXPECT_EQ(askNumber(path, "SELECT position FROM phrases WHERE id = 9"), 2);
    EXPECT_TRUE(checkStoreIntegrity(path));
  }
}

// A migration that cannot be written (another program holds the file) changes nothing: the file stays schema 1
// byte for byte, and is migrated once it can be.
TEST_F(PhraseStoreTest, AMigrationThatCannotBeWrittenLeavesSchemaOne) {
  alter(path, kSchemaOne);
  alter(path, "INSERT INTO phrases(group_id, position, text) VALUES (1, 1, CAST('kept' AS BLOB));");
  const std::string bytes = readBytes(path);
  {
    const StoreWriteLock held(path);
    ASSERT_TRUE(held.held());
    EXPECT_FALSE(PhraseStore().open(path, true));
  }
  EXPECT_EQ(readBytes(path), bytes);
  EXPECT_EQ(askNumber(path, "PRAGMA user_version"), 1);
  EXPECT_EQ(readAllRecords(), std::vector<std::string>{"kept"});
  EXPECT_EQ(askNumber(path, "PRAGMA user_version"), 2);
}

// A file that says schema 2 without the column is no store of ours; one of a later schema stays refused.
TEST_F(PhraseStoreTest, ASchemaTwoFileWithoutTheColumnIsRefused) {
  alter(path, kSchemaOne);
  alter(path, "PRAGMA user_version = 2;");
  expectRefusedAndUntouched(path, "schema 2 claimed without its column");
}

// The picture's file name is kept with its phrase through changes, moves, export and import.
TEST_F(PhraseStoreTest, APicturesNameStaysWithItsPhrase) {
  ASSERT_TRUE(createWithSeeds(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  const long long first = store.allPhrases().front().id;
  EXPECT_TRUE(store.setPicture(first, "12.PNG"));
  EXPECT_FALSE(store.setPicture(987654, "x.PNG")) << "a phrase that is gone";
  const auto group = store.addGroup("售后");
  ASSERT_TRUE(group);
  ASSERT_TRUE(store.modifyPhrase(first, "改过", *group));
  EXPECT_EQ(store.phrase(first)->picture, "12.PNG");
  const auto rows = store.exportRows();
  const auto withPicture = std::find_if(rows.begin(), rows.end(), [](const csv_phrases::Row& r) { return r.content == "改过"; });
  ASSERT_NE(withPicture, rows.end());
  EXPECT_EQ(withPicture->picture, "12.PNG");
  ASSERT_TRUE(store.importRows(rows, PhraseStore::ImportMode::replace));
  EXPECT_EQ(store.exportRows(), rows);
  const auto phrases = store.allPhrases();
  const auto imported = std::find_if(phrases.begin(), phrases.end(), [](const auto& p) { return p.text == "改过"; });
  ASSERT_NE(imported, phrases.end());
  EXPECT_EQ(imported->picture, "12.PNG");
  EXPECT_TRUE(store.setPicture(imported->id, ""));
  EXPECT_EQ(store.phrase(imported->id)->picture, "");
  EXPECT_TRUE(store.close());
}
