#include <gtest/gtest.h>

#include <functional>

#include "core/phrase_library.h"
#include "core/files.h"
#include "core/text.h"
#include "support/store_write_lock.h"
#include "support/temp_folder.h"

namespace {

// What a fresh library reads from the file: the snapshot kept in step must always equal it.
std::vector<std::wstring> describe(const PhraseRows& rows) {
  std::vector<std::wstring> lines;
  for (const PhraseRow& row : rows.rows)
    lines.push_back(text::decimal(row.id) + L" " + rows.groupNames.at(static_cast<size_t>(row.group)) + L" " + row.text +
                    (row.picture ? L" [图]" : L""));
  return lines;
}

// A store of two groups with two phrases each and an empty third group, and a library on it.
struct SeededLibrary : PhraseLibrary::Listener {
  SeededLibrary() {
    EXPECT_TRUE(PhraseStore::create(path));
    PhraseStore store;
    EXPECT_TRUE(store.open(path));
    EXPECT_TRUE(store.importRows({{"", "a1"}, {"售后", "b1"}, {"", "a2"}, {"售后", "b2"}, {"空组", ""}},
                                 PhraseStore::ImportMode::merge));
    EXPECT_TRUE(store.close());
    library.setListener(this);
  }
  void libraryChanged() override { ++notified; }

  long long idOf(const std::wstring& text) {
    for (const PhraseRow& row : library.rows().rows)
      if (row.text == text) return row.id;
    return 0;
  }
  long long groupNamed(const std::wstring& name) {
    for (const auto& group : library.groups())
      if (group.name == name) return group.id;
    return 0;
  }
  // A picture file of the test's own, given to the phrase of that text.
  bool givePicture(const std::wstring& phrase) {
    const std::wstring source = folder.file(L"chosen.png");
    if (!files::exists(source) && !files::replaceAtomically(source, "picture bytes")) return false;
    return library.setPicture(idOf(phrase), source, L".PNG");
  }
  std::wstring pictureOf(const std::wstring& phrase) {
    const auto found = library.phrase(idOf(phrase));
    return found ? found->picture : L"?";
  }
  void expectInStepWithTheFile() {
    PhraseLibrary fresh(path);
    EXPECT_EQ(describe(library.rows()), describe(fresh.rows()));
    EXPECT_EQ(describe(library.rows(PhraseLibrary::Order::mostUsedFirst)),
              describe(fresh.rows(PhraseLibrary::Order::mostUsedFirst)));
  }

  TempFolder folder;
  std::wstring path = folder.file(L"Tvl.edb");
  PhraseLibrary library{path};
  int notified = 0;
};

// Each change is made on a snapshot read before it, then the snapshot is compared with the file.
TEST(PhraseLibraryChanges, EveryChangeKeepsTheSnapshotEqualToTheFile) {
  struct Case {
    const char* name;
    std::function<bool(SeededLibrary&)> change;
  };
  const Case cases[] = {
      {"add to the first group", [](auto& t) { return t.library.add(PhraseStore::kDefaultGroup, L"a3 新").has_value(); }},
      {"add to the last group", [](auto& t) { return t.library.add(t.groupNamed(L"空组"), L"c1").has_value(); }},
      {"add with a zero character", [](auto& t) { return t.library.add(t.groupNamed(L"售后"), std::wstring(L"前\0后", 3)).has_value(); }},
      {"modify in place", [](auto& t) { return t.library.modify(t.idOf(L"a1"), L"a1 改\r\n第二行"); }},
      {"modify into another group", [](auto& t) { return t.library.modify(t.idOf(L"a1"), L"a1", t.groupNamed(L"售后")); }},
      {"modify into the empty group", [](auto& t) { return t.library.modify(t.idOf(L"b2"), L"b2", t.groupNamed(L"空组")); }},
      {"remove", [](auto& t) { return t.library.remove(t.idOf(L"b1")); }},
      {"reorder across groups", [](auto& t) { return t.library.reorder({t.idOf(L"b2"), t.idOf(L"a2"), t.idOf(L"b1")}); }},
      {"count sends", [](auto& t) { return t.library.countSend(t.idOf(L"b2")) && t.library.countSend(t.idOf(L"a2")) && t.library.countSend(t.idOf(L"b2")); }},
      {"add a group", [](auto& t) { return t.library.addGroup(L"新组").has_value(); }},
      {"rename a group", [](auto& t) { return t.library.renameGroup(t.groupNamed(L"售后"), L"售前"); }},
      {"delete a group moving its phrases", [](auto& t) { return t.library.deleteGroup(t.groupNamed(L"售后"), PhraseStore::kDefaultGroup); }},
      {"import", [](auto& t) { return t.library.importRows({{"售后", "b3"}, {"", "a9"}}, PhraseStore::ImportMode::merge); }},
      {"give a picture", [](auto& t) { return t.givePicture(L"b1"); }},
      {"take a picture away", [](auto& t) { return t.givePicture(L"a2") && t.library.clearPicture(t.idOf(L"a2")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededLibrary t;
    (void)t.library.rows(PhraseLibrary::Order::mostUsedFirst);
    const unsigned long long before = t.library.generation(PhraseLibrary::Order::mostUsedFirst);
    const int notifiedBefore = t.notified;
    ASSERT_TRUE(c.change(t));
    EXPECT_GT(t.library.generation(PhraseLibrary::Order::mostUsedFirst), before);
    EXPECT_GT(t.notified, notifiedBefore);
    t.expectInStepWithTheFile();
  }
}

class PhraseLibraryTest : public ::testing::Test, protected SeededLibrary {};

// A counted send changes the order of use only: a list in the stored order needs no refill.
TEST_F(PhraseLibraryTest, MostUsedFirstLeadsWithTheMostSentTiesInListOrder) {
  const unsigned long long stored = library.generation(PhraseLibrary::Order::stored);
  ASSERT_TRUE(library.countSend(idOf(L"b2")));
  ASSERT_TRUE(library.countSend(idOf(L"b2")));
  ASSERT_TRUE(library.countSend(idOf(L"a2")));
  std::vector<std::wstring> texts;
  for (const PhraseRow& row : library.rows(PhraseLibrary::Order::mostUsedFirst).rows) texts.push_back(row.text);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"b2", L"a2", L"a1", L"b1"}));
  EXPECT_EQ(library.generation(PhraseLibrary::Order::stored), stored);
}

// A change the store refuses reaches neither the file nor the snapshot, and the next read shows the file.
TEST_F(PhraseLibraryTest, AChangeTheStoreRefusesLeavesTheSnapshotAsTheFile) {
  (void)library.rows();
  EXPECT_FALSE(library.modify(987654, L"gone"));
  EXPECT_FALSE(library.remove(987654));
  EXPECT_FALSE(library.modify(idOf(L"a1"), L"a1", 424242));  // no such group
  expectInStepWithTheFile();
  {
    const StoreWriteLock held(path);  // another access holds the file
    EXPECT_FALSE(library.add(PhraseStore::kDefaultGroup, L"while held"));
  }
  expectInStepWithTheFile();
  EXPECT_EQ(idOf(L"while held"), 0);
}

// A restore replaces the file under the library: the rows come from the new file.
TEST_F(PhraseLibraryTest, AReplacedStoreIsReadAgain) {
  (void)library.rows();
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  ASSERT_TRUE(library.ensureStore());  // seeded anew
  std::vector<std::wstring> texts;
  for (const PhraseRow& row : library.rows().rows) texts.push_back(row.text);
  EXPECT_EQ(texts, seedPhrases());
  library.storeReplaced();
  expectInStepWithTheFile();
}

// A phrase's picture is a copy in the data folder's Picture\\phrases named by the phrase; the copy goes with
// the phrase, with its group, when the picture is taken away or replaced, and a failed copy keeps the former.
TEST_F(PhraseLibraryTest, APicturesCopyLivesAndGoesWithItsPhrase) {
  ASSERT_TRUE(givePicture(L"a1"));
  const std::wstring copy = pictureOf(L"a1");
  EXPECT_EQ(copy, folder.file(L"Picture\\phrases\\") + text::decimal(idOf(L"a1")) + L".PNG");
  EXPECT_EQ(files::readAll(copy).value_or(""), "picture bytes");
  ASSERT_TRUE(library.setPicture(idOf(L"a1"), folder.file(L"chosen.png"), L".GIF"));  // another kind replaces it
  const std::wstring replaced = pictureOf(L"a1");
  EXPECT_NE(replaced, copy);
  EXPECT_FALSE(files::exists(copy)) << "the former copy goes";
  EXPECT_FALSE(library.setPicture(idOf(L"a1"), folder.file(L"missing.png"), L".PNG"));
  EXPECT_EQ(pictureOf(L"a1"), replaced) << "a failed copy keeps the picture";
  EXPECT_TRUE(files::exists(replaced));
  // Reordered, moved and sent, the phrase keeps its picture.
  ASSERT_TRUE(library.reorder({idOf(L"a2"), idOf(L"a1")}));
  ASSERT_TRUE(library.modify(idOf(L"a1"), L"a1", groupNamed(L"售后")));
  EXPECT_EQ(PhraseLibrary(path).phrase(idOf(L"a1"))->picture, replaced);
  ASSERT_TRUE(library.remove(idOf(L"a1")));
  EXPECT_FALSE(files::exists(replaced)) << "deleting the phrase deletes its copy";

  ASSERT_TRUE(givePicture(L"b1"));
  const std::wstring groupCopy = pictureOf(L"b1");
  ASSERT_TRUE(givePicture(L"a2"));
  ASSERT_TRUE(library.clearPicture(idOf(L"a2")));
  EXPECT_EQ(pictureOf(L"a2"), L"");
  ASSERT_TRUE(library.deleteGroup(groupNamed(L"售后"), std::nullopt));
  EXPECT_FALSE(files::exists(groupCopy)) << "a group deleted with its phrases takes their copies";
  expectInStepWithTheFile();

  // An imported file may name one picture for two phrases: the copy goes with the last of them.
  ASSERT_TRUE(files::replaceAtomically(library.pictureFolder() + L"\\shared.PNG", "shared"));
  ASSERT_TRUE(library.importRows({{"", "s1", "shared.PNG"}, {"", "s2", "shared.PNG"}}, PhraseStore::ImportMode::merge));
  const std::wstring shared = pictureOf(L"s1");
  ASSERT_EQ(shared, pictureOf(L"s2"));
  ASSERT_TRUE(library.remove(idOf(L"s1")));
  EXPECT_TRUE(files::exists(shared)) << "s2 still sends it";
  ASSERT_TRUE(library.clearPicture(idOf(L"s2")));
  EXPECT_FALSE(files::exists(shared));
}

}  // namespace
