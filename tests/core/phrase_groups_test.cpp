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
  long long idOf(const std::string& text) {
    for (auto& p : phrases())
      if (p.text == text) return p.id;
    return 0;
  }

  TempFolder folder;
  std::wstring path = folder.file(L"Tvl.edb");
};

TEST_F(PhraseGroupsTest, EveryPhraseIsReadInGroupOrderAndTheRecordsStayTheDefaultGroups) {
  EXPECT_EQ(texts(), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  const long long a2 = idOf("a2"), b1 = idOf("b1");
  PhraseStore store;
  ASSERT_TRUE(store.open(path, true));
  ASSERT_EQ(store.groups().size(), 2u);
  EXPECT_EQ(store.groups()[1].name, text::toUtf8(L"售后"));
  EXPECT_EQ(store.recordCount(), 2) << "the records are the default group's";
  store.goTo(2);
  EXPECT_EQ(store.read(), "a2");
  EXPECT_EQ(store.recordOf(a2), 2);
  EXPECT_EQ(store.recordOf(b1), 0);
}

TEST_F(PhraseGroupsTest, UsesAreCountedPerPhraseAndSurviveAReorder) {
  const long long a1 = idOf("a1"), a2 = idOf("a2"), b1 = idOf("b1"), b2 = idOf("b2");
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.countUse(b2));
    EXPECT_FALSE(store.countUse(99999)) << "a phrase that is gone";
    ASSERT_TRUE(store.reorder({b2, a2, b1, a1}));
    ASSERT_TRUE(store.close());
  }
  EXPECT_EQ(texts(), (std::vector<std::string>{"a2", "a1", "b2", "b1"})) << "each group keeps its own order";
  for (auto& p : phrases()) EXPECT_EQ(p.useCount, p.id == b2 ? 3 : 0) << p.text;
}

TEST_F(PhraseGroupsTest, DeletingByIdKeepsTheRecordNumbersRight) {
  const long long a1 = idOf("a1");
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  ASSERT_TRUE(store.deletePhrase(a1));
  EXPECT_EQ(store.recordCount(), 1);
  store.goTo(1);
  EXPECT_EQ(store.read(), "a2");
  ASSERT_TRUE(store.append("a3"));
  ASSERT_TRUE(store.reorder({store.allPhrases().at(1).id}));
  ASSERT_TRUE(store.close());
  EXPECT_EQ(texts(), (std::vector<std::string>{"a3", "a2", "b1", "b2"})) << "phrases left out follow in their order";
}

// Orders that move one row far, every row, or rows of both groups at once; each lands whole, and the
// records (the default group's) follow it.
TEST_F(PhraseGroupsTest, ReordersOfEveryShapeLandWhole) {
  Rows more;
  for (int i = 3; i <= 40; ++i) more.push_back({"", "a" + std::to_string(i)});
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.importRows(more, PhraseStore::ImportMode::merge));
    ASSERT_TRUE(store.close());
  }
  std::vector<std::string> expected = texts();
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
  const Shape shapes[] = {
      {"last of the group first", [](auto& v) { std::rotate(v.begin(), v.begin() + 39, v.begin() + 40); }},
      {"first to the last", [](auto& v) { std::rotate(v.begin(), v.begin() + 1, v.begin() + 40); }},
      {"every row reversed", [](auto& v) { std::reverse(v.begin(), v.begin() + 40); }},
      {"both groups swapped inside", [](auto& v) {
         std::swap(v[0], v[20]);
         std::swap(v[40], v[41]);
       }},
  };
  for (const Shape& shape : shapes) {
    std::vector<std::string> order = expected;
    shape.change(order);
    apply(order);
    EXPECT_EQ(texts(), expected) << shape.name;
    PhraseStore store;
    ASSERT_TRUE(store.open(path, true));
    ASSERT_EQ(store.recordCount(), 40) << shape.name;
    store.goTo(40);
    EXPECT_EQ(store.read(), expected[39]) << shape.name;
  }
}

}  // namespace
