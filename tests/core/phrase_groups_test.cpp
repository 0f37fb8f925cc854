/*
 * Tests PhraseStore's groups and the order of phrases inside each group. The fixture seeds a store
 * in a temporary folder with four phrases, interleaved between the default group and "售后". The
 * helpers reopen the file read-only, so they see what the last close saved. Changes are checked
 * both on the open store and as a fresh read of the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/phrase_store.h"
#include "core/text.h"
#include "support/temp_folder.h"

namespace {

using Rows = std::vector<csv_phrases::Row>;

class PhraseGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PhraseStore::create(path));
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    // An empty group name puts a phrase in kDefaultGroup, and the interleaved import reads back
    // grouped: a1 a2 b1 b2.
    ASSERT_TRUE(store.importRows({{"", "a1"}, {"售后", "b1"}, {"", "a2"}, {"售后", "b2"}}, PhraseStore::ImportMode::merge));
    ASSERT_TRUE(store.close());
  }

  std::vector<PhraseStore::Phrase> phrases() {
    PhraseStore store;
    EXPECT_TRUE(store.open(path, true));
    return store.allPhrases();
  }
  std::vector<std::string> texts() {
    std::vector<std::string> result;
    for (auto& p : phrases()) result.push_back(p.text);
    return result;
  }
  // Returns 0 when no phrase has that text.
  long long idOf(const std::string& text) {
    for (auto& p : phrases())
      if (p.text == text) return p.id;
    return 0;
  }

  TempFolder folder;
  std::wstring path = folder.file(L"Tvl.edb");
};

TEST_F(PhraseGroupsTest, EveryPhraseIsReadInGroupOrder) {
  EXPECT_EQ(texts(), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  const auto groups = store.groups();
  ASSERT_EQ(groups.size(), 2u);
  // The default group is listed first and the imported group second.
  EXPECT_EQ(groups[0].id, PhraseStore::kDefaultGroup);
  EXPECT_EQ(groups[1].name, text::toUtf8(L"售后"));
  for (const auto& p : store.allPhrases())
    EXPECT_EQ(p.groupId, p.text[0] == 'a' ? PhraseStore::kDefaultGroup : groups[1].id) << p.text;
}

TEST_F(PhraseGroupsTest, UsesAreCountedPerPhraseAndSurviveAReorder) {
  const long long a1 = idOf("a1"), a2 = idOf("a2"), b1 = idOf("b1"), b2 = idOf("b2");
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    // Three counts land on b2 alone; the id 99999 counts nothing and reports false.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.countUse(b2));
    EXPECT_FALSE(store.countUse(99999)) << "a phrase that is gone";
    // The list spans both groups, yet groups keep their order; inside each group, phrases take
    // their order from the list, b2 before b1 and a2 before a1.
    ASSERT_TRUE(store.reorder({b2, a2, b1, a1}));
    ASSERT_TRUE(store.close());
  }
  EXPECT_EQ(texts(), (std::vector<std::string>{"a2", "a1", "b2", "b1"})) << "each group keeps its own order";
  for (auto& p : phrases()) EXPECT_EQ(p.useCount, p.id == b2 ? 3 : 0) << p.text;
}

// The deleted phrase's place is left as a gap; the order reads past it, and appends and reorders work around it.
TEST_F(PhraseGroupsTest, DeletingByIdLeavesTheOrderWhole) {
  const long long a1 = idOf("a1");
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  ASSERT_TRUE(store.deletePhrase(a1));
  EXPECT_FALSE(store.phrase(a1).has_value());
  ASSERT_EQ(store.allPhrases().at(0).text, "a2");
  // The new phrase goes after the last phrase of the default group, past the gap a1 left, which is
  // index 1 once only a2 remains.
  ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, "a3").has_value());
  ASSERT_EQ(store.allPhrases().at(1).text, "a3");
  // A reorder naming only a3 puts it first, and the default group's other phrases follow in their
  // former order.
  ASSERT_TRUE(store.reorder({store.allPhrases().at(1).id}));
  ASSERT_TRUE(store.close());
  EXPECT_EQ(texts(), (std::vector<std::string>{"a3", "a2", "b1", "b2"})) << "phrases left out follow in their order";
}

// Orders that move one row far, every row, or rows of both groups at once, over a group with a gap left by
// a deleted phrase; each lands whole.
TEST_F(PhraseGroupsTest, ReordersOfEveryShapeLandWhole) {
  Rows more;
  // This adds a3 to a40 to the default group; after a5 is deleted it holds 39 phrases at indices 0
  // to 38, with b1 and b2 at 39 and 40.
  for (int i = 3; i <= 40; ++i) more.push_back({"", "a" + std::to_string(i)});
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.importRows(more, PhraseStore::ImportMode::merge));
    ASSERT_TRUE(store.close());
  }
  const long long a5 = idOf("a5");
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.deletePhrase(a5));  // a gap among the default group's positions
    ASSERT_TRUE(store.close());
  }
  std::vector<std::string> expected = texts();
  // Texts are turned into ids, the reorder runs through a writable open, and the requested order
  // becomes the expected one, so each shape starts from the result of the one before.
  const auto apply = [&](std::vector<std::string> order) {
    std::vector<long long> ids;
    for (const std::string& t : order) ids.push_back(idOf(t));
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.reorder(ids));
    ASSERT_TRUE(store.close());
    expected = std::move(order);
  };
  struct Shape {
    const char* name;
    std::function<void(std::vector<std::string>&)> change;
  };
  // With the default group at indices 0 to 38, the first rotate moves index 38 to the front. The
  // second moves index 0 to index 38, and the reverse flips that whole group. The last shape swaps
  // two default phrases and swaps b1 with b2.
  const Shape shapes[] = {
      {"last of the group first", [](auto& v) { std::rotate(v.begin(), v.begin() + 38, v.begin() + 39); }},
      {"first to the last", [](auto& v) { std::rotate(v.begin(), v.begin() + 1, v.begin() + 39); }},
      {"every row reversed", [](auto& v) { std::reverse(v.begin(), v.begin() + 39); }},
      {"both groups swapped inside", [](auto& v) {
         std::swap(v[0], v[20]);
         std::swap(v[39], v[40]);
       }},
  };
  for (const Shape& shape : shapes) {
    std::vector<std::string> order = expected;
    shape.change(order);
    apply(order);
    EXPECT_EQ(texts(), expected) << shape.name;
  }
}

// Each group with its phrases in order, as "name: text text ..." and " | " between groups.
std::string layoutOf(const PhraseStore& store) {
  // Groups are taken in store order and every phrase is scanned for each group, so an empty group
  // still shows as "name:".
  std::string out;
  const auto phrases = store.allPhrases();
  for (const auto& group : store.groups()) {
    if (!out.empty()) out += " | ";
    out += group.name + ":";
    for (const auto& p : phrases)
      if (p.groupId == group.id) out += " " + p.text;
  }
  return out;
}

TEST_F(PhraseGroupsTest, GroupsAndPhrasesChangeByIdEachInOneChange) {
  // "默认" is the default group's name as the seeded store holds it.
  const std::string before = "默认: a1 a2 | 售后: b1 b2";
  struct Ids {
    long long a1, a2, b1, b2, sales;
  };
  struct Case {
    const char* name;
    std::function<bool(PhraseStore&, const Ids&)> change;
    bool succeeds;
    std::string after;  // empty: as before
  };
  // Used as an id that no group or phrase has in the seeded store; every case that passes it
  // expects failure.
  static constexpr long long kGone = 99999;
  // Moved phrases, whether from a deleted group or by movePhrase, go after the last phrase of the
  // target group. Renaming a group to its own name succeeds, while deleting the default group or
  // moving a group's phrases into itself fails.
  const Case cases[] = {
      {"add a group", [](PhraseStore& s, const Ids&) { return s.addGroup("新组").has_value(); }, true, before + " | 新组:"},
      {"add a name in use", [](PhraseStore& s, const Ids&) { return s.addGroup("售后").has_value(); }, false, ""},
      {"add an empty name", [](PhraseStore& s, const Ids&) { return s.addGroup("").has_value(); }, false, ""},
      {"rename", [](PhraseStore& s, const Ids& i) { return s.renameGroup(i.sales, "客服"); }, true, "默认: a1 a2 | 客服: b1 b2"},
      {"rename to its own name", [](PhraseStore& s, const Ids& i) { return s.renameGroup(i.sales, "售后"); }, true, ""},
      {"rename to another group's name", [](PhraseStore& s, const Ids& i) { return s.renameGroup(i.sales, "默认"); }, false, ""},
      {"rename the default group", [](PhraseStore& s, const Ids&) { return s.renameGroup(PhraseStore::kDefaultGroup, "常用"); },
       true, "常用: a1 a2 | 售后: b1 b2"},
      {"rename a group that is gone", [](PhraseStore& s, const Ids&) { return s.renameGroup(kGone, "x"); }, false, ""},
      {"delete the default group", [](PhraseStore& s, const Ids& i) { return s.deleteGroup(PhraseStore::kDefaultGroup, i.sales); },
       false, ""},
      {"delete moving the phrases", [](PhraseStore& s, const Ids& i) { return s.deleteGroup(i.sales, PhraseStore::kDefaultGroup); },
       true, "默认: a1 a2 b1 b2"},
      {"delete with the phrases", [](PhraseStore& s, const Ids& i) { return s.deleteGroup(i.sales, std::nullopt); }, true,
       "默认: a1 a2"},
      {"delete moving into itself", [](PhraseStore& s, const Ids& i) { return s.deleteGroup(i.sales, i.sales); }, false, ""},
      {"delete moving into a group that is gone", [](PhraseStore& s, const Ids& i) { return s.deleteGroup(i.sales, kGone); },
       false, ""},
      {"delete moving after a deleted phrase",
       [](PhraseStore& s, const Ids& i) {
         // After a1 is deleted, the moved phrases still follow a2, past the gap.
         return s.deletePhrase(i.a1) && s.deleteGroup(i.sales, PhraseStore::kDefaultGroup);
       },
       true, "默认: a2 b1 b2"},
      {"delete moving after phrases moved in",
       [](PhraseStore& s, const Ids& i) {
         const auto other = s.addGroup("其他");
         // a1 and b1 are moved into the new group first, so deleting "售后" appends b2 after them.
         return other && s.movePhrase(i.a1, *other) && s.movePhrase(i.b1, *other) &&
                s.deleteGroup(i.sales, *other);
       },
       true, "默认: a2 | 其他: a1 b1 b2"},
      {"append to a group", [](PhraseStore& s, const Ids& i) { return s.appendPhrase(i.sales, "b3").has_value(); }, true,
       "默认: a1 a2 | 售后: b1 b2 b3"},
      {"append to the default group", [](PhraseStore& s, const Ids&) { return s.appendPhrase(PhraseStore::kDefaultGroup, "a3").has_value(); },
       true, "默认: a1 a2 a3 | 售后: b1 b2"},
      {"append to a group that is gone", [](PhraseStore& s, const Ids&) { return s.appendPhrase(kGone, "x").has_value(); }, false, ""},
      {"modify", [](PhraseStore& s, const Ids& i) { return s.modifyPhrase(i.b2, "b2x"); }, true, "默认: a1 a2 | 售后: b1 b2x"},
      {"modify in its own group", [](PhraseStore& s, const Ids& i) { return s.modifyPhrase(i.a1, "a1x", PhraseStore::kDefaultGroup); },
       true, "默认: a1x a2 | 售后: b1 b2"},
      {"modify and move", [](PhraseStore& s, const Ids& i) { return s.modifyPhrase(i.b1, "b1x", PhraseStore::kDefaultGroup); }, true,
       "默认: a1 a2 b1x | 售后: b2"},
      {"modify and move into a group that is gone", [](PhraseStore& s, const Ids& i) { return s.modifyPhrase(i.b1, "b1x", kGone); },
       false, ""},
      {"modify a phrase that is gone", [](PhraseStore& s, const Ids&) { return s.modifyPhrase(kGone, "x"); }, false, ""},
      {"move out of the default group", [](PhraseStore& s, const Ids& i) { return s.movePhrase(i.a1, i.sales); }, true,
       "默认: a2 | 售后: b1 b2 a1"},
      {"move into the default group and back",
       [](PhraseStore& s, const Ids& i) { return s.movePhrase(i.b1, PhraseStore::kDefaultGroup) && s.movePhrase(i.a2, i.sales); },
       true, "默认: a1 b1 | 售后: b2 a2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from a freshly seeded file; the store of the previous case was
    // destroyed at the end of its loop pass.
    DeleteFileW(path.c_str());
    SetUp();
    // The sales group's id is taken from the last phrase, b2, because the default group's phrases
    // come first.
    const Ids ids{idOf("a1"), idOf("a2"), idOf("b1"), idOf("b2"), phrases().back().groupId};
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    // The layout is checked before close, so a refused change must also leave the open store's own
    // view unchanged.
    EXPECT_EQ(c.change(store, ids), c.succeeds);
    const std::string after = c.after.empty() ? before : c.after;
    EXPECT_EQ(layoutOf(store), after);
    // A successful change must be saved by close; a refused one may report either way.
    EXPECT_TRUE(store.close() || !c.succeeds) << "a change that succeeded was saved";
    PhraseStore reread;
    ASSERT_TRUE(reread.open(path, true));
    // Read back read-only to confirm the file holds the same layout.
    EXPECT_EQ(layoutOf(reread), after) << "as the file holds it";
  }
}

TEST_F(PhraseGroupsTest, OnePhraseIsReadByItsId) {
  const long long b2 = idOf("b2");
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    // One counted use, saved by close, so the read-only read below sees a useCount of 1.
    ASSERT_TRUE(store.countUse(b2));
    ASSERT_TRUE(store.close());
  }
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  const auto phrase = store.phrase(b2);
  ASSERT_TRUE(phrase.has_value());
  EXPECT_EQ(phrase->id, b2);
  // Index 1 of groups() is "售后", since the default group comes first.
  EXPECT_EQ(phrase->groupId, store.groups().at(1).id);
  EXPECT_EQ(phrase->text, "b2");
  EXPECT_EQ(phrase->useCount, 1);
  EXPECT_FALSE(store.phrase(99999).has_value());
}

}  // namespace
