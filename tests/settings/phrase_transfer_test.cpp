/*
 * Tests importInto and exportFrom, which move phrases between a file and the PhraseStore database
 * in a temporary folder. The fixture's SetUp seeds the store with two rows and closes it, so each
 * import opens the database itself; stored() then reopens it to read back every row in the store's
 * own order. Import cases cover encodings, CSV quoting, headers, merge against replace and the
 * picture column. The refusal tests check that a broken file reports its line and reason in
 * Chinese, logs only the line and an English reason, and leaves the store unchanged.
 */
#include "settings/phrase_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <set>

#include "core/diagnostics.h"
#include "core/text.h"
#include "support/library_transfer.h"
#include "support/temp_folder.h"

namespace {

using Mode = PhraseStore::ImportMode;
using Rows = std::vector<csv_phrases::Row>;

// Gives the UTF-8 bytes that csv_phrases::Row fields and the store use, so wide literals can be
// written in the expected rows.
std::string u8(const wchar_t* wide) { return text::toUtf8(wide); }

class PhraseTransferTest : public ::testing::Test {
 protected:
  // The seeded row with an empty group is listed afterwards under kDefault, as the `before` rows
  // show. Closing at the end leaves the database free for importInto to open.
  void SetUp() override {
    ASSERT_TRUE(PhraseStore::create(database));
    PhraseStore store;
    ASSERT_TRUE(store.open(database));
    ASSERT_TRUE(store.importRows({{"", "old"}, {u8(L"售后"), u8(L"退货")}}, Mode::merge));
    ASSERT_TRUE(store.close());
  }
  // Opens a new store on each call, so each check sees what the import left on disk, with rows in
  // the order exportRows gives.
  Rows stored() {
    PhraseStore store;
    EXPECT_TRUE(store.open(database, true));
    return store.exportRows();
  }

  // The two paths are initialised from folder, so folder must stay declared first.
  TempFolder folder;
  std::wstring database = folder.file(L"Tvl.edb");
  std::wstring file = folder.file(L"in.csv");
};

// The default group's name, which rows with no group are stored under and which exports write out.
const std::string kDefault = u8(L"默认");

// Excel's "Unicode text": UTF-16 LE with a byte order mark.
std::string unicodeText(std::wstring_view text) {
  // Each UTF-16 unit goes out low byte first after the mark, so L"\t" (0x0009) becomes the bytes
  // 09 00; a character outside the BMP goes out as two units.
  std::string out = "\xFF\xFE";
  for (wchar_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(PhraseTransferTest, ImportsEachKindOfFile) {
  // 10 000 rows spread over the seven groups g0 to g6 by i % 7.
  std::string tenThousand = kBom + u8(L"分组,内容\r\n");
  Rows tenThousandRows;
  for (int i = 0; i < 10000; ++i) {
    tenThousand += "g" + std::to_string(i % 7) + ",p" + std::to_string(i) + "\r\n";
    tenThousandRows.push_back({"g" + std::to_string(i % 7), "p" + std::to_string(i)});
  }
  tenThousandRows.push_back({u8(L"默认"), ""});  // the default group, left without phrases, is named too
  struct Case {
    const char* name;
    std::string bytes;
    Mode mode;
    Rows added;  // after the store's own rows on merge; the whole store on replace
  };
  // What SetUp left in the store, in the store's order.
  const Rows before = {{kDefault, "old"}, {u8(L"售后"), u8(L"退货")}};
  // In "duplicates on merge", rows the store already holds and rows repeated in the file are each
  // dropped, so only one 新组 row is added.
  const Case cases[] = {
      {"UTF-8 with BOM", kBom + u8(L"分组,内容\r\n售后,您好\r\n新组,稍等\r\n"), Mode::merge,
       {{u8(L"售后"), u8(L"您好")}, {u8(L"新组"), u8(L"稍等")}}},
      {"code page 936", text::toGbk(L"分组,内容\r\n售后,您好\r\n"), Mode::merge, {{u8(L"售后"), u8(L"您好")}}},
      {"quoted multi-line fields", kBom + u8(L"分组,内容\r\n售后,\"第一行\r\n第二行, \"\"引号\"\"\"\r\n"), Mode::merge,
       {{u8(L"售后"), u8(L"第一行\r\n第二行, \"引号\"")}}},
      {"empty lines", kBom + u8(L"分组,内容\r\n\r\n售后,甲\r\n\r\n\r\n售后,乙\r\n"), Mode::merge,
       {{u8(L"售后"), u8(L"甲")}, {u8(L"售后"), u8(L"乙")}}},
      {"duplicates on merge", kBom + u8(L"分组,内容\r\n售后,退货\r\n新组,退货\r\n新组,退货\r\n默认,old\r\n"), Mode::merge,
       {{u8(L"新组"), u8(L"退货")}}},
      {"plain text", u8(L"一行\r\n二行\r\n"), Mode::merge, {{kDefault, u8(L"一行")}, {kDefault, u8(L"二行")}}},
      {"replace", kBom + u8(L"分组,内容\r\n新组,甲\r\n默认,乙\r\n"), Mode::replace, {{u8(L"新组"), u8(L"甲")}, {kDefault, u8(L"乙")}}},
      {"groups without phrases on merge", kBom + u8(L"分组,内容\r\n空组,\r\n售后,\r\n"), Mode::merge, {{u8(L"空组"), ""}}},
      {"groups without phrases on replace", kBom + u8(L"分组,内容\r\n空组,\r\n默认,乙\r\n售后,\r\n"), Mode::replace,
       {{u8(L"空组"), ""}, {kDefault, u8(L"乙")}, {u8(L"售后"), ""}}},
      {"10 000 rows", tenThousand, Mode::replace, tenThousandRows},
      // What spreadsheets save besides CSV, and headers written by hand.
      {"Unicode text (UTF-16, TAB-separated)", unicodeText(L"分组\t内容\r\n售后\t您好, \U0001F600\r\n"), Mode::merge,
       {{u8(L"售后"), u8(L"您好, \U0001F600")}}},
      {"GB18030 four-byte characters", text::toGbk(L"分组,内容\r\n售后,您") + "\x94\x39\xFC\x36" + text::toGbk(L"好\r\n"), Mode::merge,
       {{u8(L"售后"), u8(L"您\U0001F600好")}}},
      {"GBK bytes that are also UTF-8", text::toGbk(L"谢谢\r\n"), Mode::merge, {{kDefault, u8(L"谢谢")}}},
      {"English header in another order, with notes", "\r\nContent,Group,Notes\r\nhi,g,x\r\n", Mode::merge, {{"g", "hi"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(database.c_str());
    // Deleting the database and running SetUp again gives each case the same starting store.
    SetUp();  // a fresh store for each case
    writeBytes(file, c.bytes);
    const auto outcome = importInto(database, file, c.mode);
    ASSERT_TRUE(outcome.ok) << text::toUtf8(outcome.message);
    // A merge keeps the seeded rows ahead of the new ones; a replace leaves only what the file
    // brought.
    Rows expected = c.mode == Mode::merge ? before : Rows{};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    // The store lists its groups in order: on merge the default group, then 售后, then new groups.
    if (c.mode == Mode::merge)
      std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        // The stable sort keeps file order inside each rank; for "duplicates on merge" the list is
        // already default, 售后, 新组 and stays as it is.
        auto rank = [](const std::string& g) { return g == kDefault ? 0 : g == u8(L"售后") ? 1 : 2; };
        return rank(a.group) < rank(b.group);
      });
    else if (c.name == std::string("10 000 rows"))
      std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.group < b.group; });
    // Equality compares order too. For 10 000 rows the group sort puts g0 to g6 before kDefault,
    // because std::string compares bytes as unsigned char and kDefault's UTF-8 bytes are all above
    // 0x7F.
    EXPECT_EQ(stored(), expected);
  }
}

// Both files fail on their third line, under merge and under replace, and each failure must leave
// the rows captured before the loop untouched.
TEST_F(PhraseTransferTest, ABrokenFileIsRefusedWithItsLineAndReasonInChineseAndChangesNothing) {
  const struct {
    const char* name;
    std::string bytes;
    csv_phrases::ReadError kind;
  } broken[] = {
      {"bad quoting", kBom + u8(L"分组,内容\r\n售后,好\r\n售后,\"没有结束\r\n"), csv_phrases::ReadError::unclosedQuote},
      {"bad encoding", std::string("a,b\r\nc,d\r\n\xFF\xFF,e\r\n"), csv_phrases::ReadError::neitherUtf8NorGbk},
  };
  const Rows before = stored();
  for (const auto& c : broken) {
    SCOPED_TRACE(c.name);
    writeBytes(file, c.bytes);
    for (Mode mode : {Mode::merge, Mode::replace}) {
      const auto outcome = importInto(database, file, mode);
      EXPECT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.line, 3u);
      EXPECT_EQ(text::toUtf8(outcome.message),
                text::toUtf8(L"文件第 3 行无法读取（" + phrase_transfer::refusalReason(c.kind) + L"），未导入任何内容。"));
      EXPECT_EQ(stored(), before);
    }
  }
}

TEST_F(PhraseTransferTest, AnUnknownHeaderIsRefusedNamingTheColumnsFound) {
  const Rows before = stored();
  writeBytes(file, text::toGbk(L"\r\n名称,正文\r\n售后,好\r\n"));
  const auto outcome = importInto(database, file, Mode::merge);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.line, 2u);
  EXPECT_EQ(text::toUtf8(outcome.message),
            text::toUtf8(L"文件第 2 行无法读取（" + phrase_transfer::refusalReason(csv_phrases::ReadError::unknownHeader) +
                         L"，找到的列：“名称”、“正文”），未导入任何内容。"));
  EXPECT_EQ(stored(), before);
}

// The reader's own (English) reason goes to the log, with the line but none of the file's text.
TEST_F(PhraseTransferTest, ARefusedFileLeavesItsLineAndReasonInTheLog) {
  writeBytes(file, kBom + u8(L"分组,内容\r\n售后,好\r\n售后,\"秘密\r\n"));
  // Logging goes to the temporary folder only for this one import.
  diagnostics::setLogFolder(folder.path());
  EXPECT_FALSE(importInto(database, file, Mode::merge).ok);
  // Cleared again so later tests write no log there.
  diagnostics::setLogFolder(L"");
  const std::string log = readBytes(folder.file(diagnostics::kLogName));
  EXPECT_NE(log.find("[import] line 3: a quoted field is never closed"), std::string::npos) << log;
  // The unclosed field's text must not appear anywhere in the log.
  EXPECT_EQ(log.find(u8(L"秘密")), std::string::npos) << log;
}

// Each way a file can be refused has its own reason for the user, in Chinese: the only Latin letters are
// the names of the encodings and the format.
TEST(RefusalReason, EveryKindHasItsOwnChineseReason) {
  // A reason already in the set makes insert return false, which catches two kinds that share a
  // text.
  std::set<std::wstring> seen;
  for (const csv_phrases::ReadError kind : csv_phrases::kAllReadErrors) {
    const std::wstring reason = phrase_transfer::refusalReason(kind);
    SCOPED_TRACE(csv_phrases::describe(kind));
    EXPECT_TRUE(seen.insert(reason).second) << "shared by two kinds: " << text::toUtf8(reason);
    // 0x4E00 to 0x9FFF is the CJK Unified Ideographs block, so each reason must hold at least one
    // Chinese character.
    EXPECT_TRUE(std::any_of(reason.begin(), reason.end(), [](wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }))
        << text::toUtf8(reason);
    std::wstring latin = reason;
    for (const wchar_t* name : {L"UTF-16", L"UTF-8", L"GBK", L"CSV"})
      for (size_t at; (at = latin.find(name)) != std::wstring::npos;) latin.erase(at, wcslen(name));
    EXPECT_TRUE(std::none_of(latin.begin(), latin.end(), [](wchar_t c) { return iswalpha(c) && c < 0x80; }))
        << text::toUtf8(reason);
  }
}

TEST_F(PhraseTransferTest, ExportThenImportGivesTheSamePhrasesGroupsAndOrder) {
  // The quoted fields hold a line break and a comma, which the export must quote again for the
  // round trip to match.
  writeBytes(file, kBom + u8(L"分组,内容\r\n乙组,\"多\r\n行\"\r\n默认,一\r\n乙组,\"二, 逗号\"\r\n甲组,三\r\n"));
  ASSERT_TRUE(importInto(database, file, Mode::replace).ok);
  {
    // Groups without phrases: one made empty in the middle, one new at the end.
    PhraseStore store;
    ASSERT_TRUE(store.open(database));
    const auto phrases = store.allPhrases();
    // Index 2 of allPhrases is the default group's 一, as `before` shows, so deleting it leaves
    // that group with no phrase.
    ASSERT_TRUE(store.deletePhrase(phrases.at(2).id));
    ASSERT_TRUE(store.addGroup(u8(L"空组")).has_value());
    ASSERT_TRUE(store.close());
  }
  const Rows before = stored();
  // Groups keep the order in which the file first named them, and the added group comes last.
  ASSERT_EQ(before, (Rows{{u8(L"乙组"), u8(L"多\r\n行")}, {u8(L"乙组"), u8(L"二, 逗号")}, {kDefault, ""}, {u8(L"甲组"), u8(L"三")},
                          {u8(L"空组"), ""}}));
  const std::wstring exported = folder.file(L"快捷文字.csv");
  ASSERT_TRUE(exportFrom(database, exported));
  EXPECT_TRUE(readBytes(exported).starts_with(kBom + u8(L"分组,内容"))) << "Excel needs the mark to read UTF-8";
  ASSERT_TRUE(importInto(database, exported, Mode::replace).ok);
  EXPECT_EQ(stored(), before);
  PhraseStore store;
  ASSERT_TRUE(store.open(database, true));
  // 乙组, the default group, 甲组 and 空组.
  EXPECT_EQ(store.groups().size(), 4u) << "the empty groups are there once each";
  EXPECT_EQ(store.allPhrases().size(), 3u) << "and hold no phrase";
}

// A phrase's picture leaves as its file name in the column 图片; an import keeps the names whose file the
// data folder has and drops the others; a replace deletes the copies no imported phrase names.
TEST_F(PhraseTransferTest, ThePictureColumnGoesOutAndComesBackWhenItsFileIsThere) {
  // The picture files sit under the data folder that holds the database.
  const std::wstring pictures = folder.file(L"Picture\\phrases");
  ASSERT_TRUE(CreateDirectoryW(folder.file(L"Picture").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(pictures.c_str(), nullptr));
  for (const wchar_t* name : {L"\\5.PNG", L"\\6.GIF", L"\\orphan.BMP"}) writeBytes(pictures + name, "bytes");
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(database));
    const auto phrases = store.allPhrases();
    // Index 1 is 售后's 退货, the row exported with 5.PNG below.
    ASSERT_TRUE(store.setPicture(phrases.at(1).id, "5.PNG"));
    ASSERT_TRUE(store.close());
  }
  const std::wstring exported = folder.file(L"out.csv");
  ASSERT_TRUE(exportFrom(database, exported));
  // Rows without a picture still get an empty third field.
  EXPECT_EQ(readBytes(exported), kBom + u8(L"分组,内容,图片\r\n默认,old,\r\n售后,退货,5.PNG\r\n"));

  // 6.GIF and 5.PNG exist, 7.PNG does not, and ..\Tvl.edb names a file outside the picture folder;
  // only the first two keep their name.
  writeBytes(file, kBom + u8(L"分组,内容,图片\r\n默认,有图,6.GIF\r\n默认,缺图,7.PNG\r\n售后,退货,5.PNG\r\n默认,越界,..\\Tvl.edb\r\n"));
  const auto outcome = importInto(database, file, Mode::replace);
  ASSERT_TRUE(outcome.ok) << text::toUtf8(outcome.message);
  EXPECT_EQ(stored(), (Rows{{kDefault, u8(L"有图"), "6.GIF"}, {kDefault, u8(L"缺图"), ""}, {kDefault, u8(L"越界"), ""},
                            {u8(L"售后"), u8(L"退货"), "5.PNG"}}));
  EXPECT_TRUE(std::filesystem::exists(pictures + L"\\5.PNG"));
  EXPECT_TRUE(std::filesystem::exists(pictures + L"\\6.GIF"));
  // After the replace, 5.PNG and 6.GIF are named and stay.
  EXPECT_FALSE(std::filesystem::exists(pictures + L"\\orphan.BMP")) << "no phrase names it after the replace";

  // A file of two columns, as every earlier export, still reads.
  writeBytes(file, kBom + u8(L"分组,内容\r\n默认,二列\r\n"));
  // A merge onto the three-column store still accepts this file.
  EXPECT_TRUE(importInto(database, file, Mode::merge).ok);
}

}  // namespace
