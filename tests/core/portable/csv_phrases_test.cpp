#include "core/portable/csv_phrases.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using csv_phrases::Encoding;
using csv_phrases::Layout;
using csv_phrases::Row;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = "\xE5\x88\x86\xE7\xBB\x84,\xE5\x86\x85\xE5\xAE\xB9";  // 分组,内容
const std::string kHello = "\xE4\xBD\xA0\xE5\xA5\xBD";                          // 你好
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kGbkHeader = "\xB7\xD6\xD7\xE9,\xC4\xDA\xC8\xDD";  // 分组,内容 in GBK
const std::string kGbkHello = "\xC4\xE3\xBA\xC3";                    // 你好 in GBK

// Stands in for the system's code page 936 conversion: knows the characters these tests use and refuses
// anything else that is not ASCII.
std::optional<std::string> fakeGbk(std::string_view line) {
  static const std::map<std::string, std::string> known = {
      {"\xB7\xD6", "\xE5\x88\x86"}, {"\xD7\xE9", "\xE7\xBB\x84"}, {"\xC4\xDA", "\xE5\x86\x85"},
      {"\xC8\xDD", "\xE5\xAE\xB9"}, {"\xC4\xE3", "\xE4\xBD\xA0"}, {"\xBA\xC3", "\xE5\xA5\xBD"},
  };
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (static_cast<unsigned char>(line[i]) < 0x80) {
      out += line[i++];
      continue;
    }
    const auto found = known.find(std::string(line.substr(i, 2)));
    if (found == known.end()) return std::nullopt;
    out += found->second;
    i += 2;
  }
  return out;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Row> rows;
  Encoding encoding;
  Layout layout;
};

class CsvRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvRead, GivesTheRows) {
  const ReadCase& c = GetParam();
  const auto result = csv_phrases::read(c.bytes, fakeGbk);
  ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
  EXPECT_EQ(result.rows, c.rows);
  EXPECT_EQ(result.encoding, c.encoding);
  EXPECT_EQ(result.layout, c.layout);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvRead,
    ::testing::Values(
        ReadCase{"Utf8WithBom", kBom + kHeader + "\r\n" + "g," + kHello + "\r\n", {{"g", kHello}}, Encoding::utf8WithBom, Layout::csv},
        ReadCase{"Utf8WithoutBom", kHeader + "\n" + "," + kEmoji + "\n", {{"", kEmoji}}, Encoding::utf8, Layout::csv},
        ReadCase{"GbkAsExcelWritesIt", kGbkHeader + "\r\n" + kGbkHello + "," + kGbkHello + "\r\n", {{kHello, kHello}}, Encoding::gbk, Layout::csv},
        ReadCase{"QuotedWithLineBreaksCommasAndQuotes",
                 kBom + kHeader + "\r\n" + "\"a,b\",\"line 1\r\nline 2\nsaid \"\"hi\"\"\"\r\n" + "x,\"\"\r\n",
                 {{"a,b", "line 1\r\nline 2\nsaid \"hi\""}, {"x", ""}}, Encoding::utf8WithBom, Layout::csv},
        ReadCase{"EmptyLinesSkippedLastLineWithoutBreak", kBom + kHeader + "\r\n\r\n" + "a,1\r\n\r\n\n" + "b,2", {{"a", "1"}, {"b", "2"}},
                 Encoding::utf8WithBom, Layout::csv},
        ReadCase{"TrailingEmptyColumnsAsExcelLeavesThem", kHeader + ",,\r\n" + "a,1,,\r\n", {{"a", "1"}}, Encoding::utf8, Layout::csv},
        ReadCase{"HeaderOnly", kBom + kHeader + "\r\n", {}, Encoding::utf8WithBom, Layout::csv},
        ReadCase{"PlainTextOnePhrasePerLine", kHello + "\r\nsay \"hi\", then go\r\n\r\n" + kEmoji, {{"", kHello}, {"", "say \"hi\", then go"}, {"", kEmoji}},
                 Encoding::utf8, Layout::plainText},
        ReadCase{"PlainTextInGbk", kGbkHello + "\nabc\n", {{"", kHello}, {"", "abc"}}, Encoding::gbk, Layout::plainText},
        ReadCase{"EmptyFile", "", {}, Encoding::utf8, Layout::plainText}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  std::string bytes;
  size_t line;
  csv_phrases::ReadError kind;
};

class CsvRefuse : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CsvRefuse, NamesTheLineAndTheKind) {
  const BrokenCase& c = GetParam();
  const auto result = csv_phrases::read(c.bytes, fakeGbk);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.errorLine, c.line) << result.error;
  EXPECT_EQ(result.errorKind, c.kind) << result.error;
  EXPECT_EQ(result.error, csv_phrases::describe(c.kind));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvRefuse,
    ::testing::Values(
        BrokenCase{"QuoteNeverClosed", kHeader + "\r\na,1\r\nb,\"open\r\nstill open\r\n", 3, csv_phrases::ReadError::unclosedQuote},
        BrokenCase{"TextAfterClosingQuote", kHeader + "\r\na,\"x\r\ny\"z\r\n", 3, csv_phrases::ReadError::textAfterClosingQuote},
        BrokenCase{"QuoteInsideUnquotedField", kHeader + "\r\na,1\r\na,b\"c\r\n", 3, csv_phrases::ReadError::quoteInsideField},
        BrokenCase{"RowWithoutContent", kHeader + "\r\nonly\r\n", 2, csv_phrases::ReadError::noContentColumn},
        BrokenCase{"ThirdColumnFilled", kHeader + "\r\na,b,c\r\n", 2, csv_phrases::ReadError::tooManyColumns},
        BrokenCase{"BadUtf8AfterBom", kBom + kHeader + "\r\na,1\r\nb,\xC3\x28\r\n", 3, csv_phrases::ReadError::badUtf8AfterBom},
        BrokenCase{"NeitherUtf8NorGbk", kGbkHeader + "\r\na," + kGbkHello + "\r\nb,\x81\x30\r\n", 3, csv_phrases::ReadError::neitherUtf8NorGbk},
        BrokenCase{"Utf16", "\xFF\xFE" + std::string("a\0b\0", 4), 1, csv_phrases::ReadError::utf16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvUtf8, RefusesMalformedSequences) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},        {kHello + kEmoji, true},  {"\xC0\xAF", false},          {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xE4\xBD", false},       {"\x80", false},
      {"\xF4\x8F\xBF\xBF", true}, {std::string("\0", 1), true},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_phrases::isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(CsvWrite, QuotesOnlyWhereNeededWithBomAndCrlf) {
  const std::string written = csv_phrases::write({{"g", "plain"}, {"a,b", "say \"hi\""}, {"", "1\r\n2"}});
  EXPECT_EQ(written, kBom + kHeader + "\r\n" + "g,plain\r\n" + "\"a,b\",\"say \"\"hi\"\"\"\r\n" + ",\"1\r\n2\"\r\n");
}

// The picture column is written only when a phrase has a picture, named 图片, and reads back; without its
// header a third column is still refused.
TEST(CsvWrite, ThePictureColumnRoundTrips) {
  const std::string kPictureHeader = ",\xE5\x9B\xBE\xE7\x89\x87";  // ,图片
  const std::vector<Row> rows = {{"g", "text", "12.PNG"}, {"", "no picture", ""}, {"g", "a,b", "x y.GIF"}};
  const std::string written = csv_phrases::write(rows);
  EXPECT_EQ(written, kBom + kHeader + kPictureHeader + "\r\ng,text,12.PNG\r\n,no picture,\r\ng,\"a,b\",x y.GIF\r\n");
  const auto result = csv_phrases::read(written, nullptr);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.rows, rows);
  EXPECT_EQ(csv_phrases::write({{"g", "text"}}), kBom + kHeader + "\r\ng,text\r\n");
  const auto fourth = csv_phrases::read(kHeader + kPictureHeader + "\r\na,b,c,d\r\n", nullptr);
  EXPECT_EQ(fourth.errorKind, csv_phrases::ReadError::tooManyColumns);
}

// Every kind of character and position, many times over: what is written reads back as the same rows.
TEST(CsvWrite, TenThousandRowsReadBackTheSame) {
  const std::string pieces[] = {"", ",", "\"", "\r\n", "\n", "\r", kHello, kEmoji, " x ", "\"\"", "a,\"b\"", "\xE5\x88\x86\xE7\xBB\x84"};
  constexpr size_t kPieces = sizeof(pieces) / sizeof(pieces[0]);
  std::vector<Row> rows;
  for (size_t n = 0; n < 10000; ++n) {
    Row row;
    row.group = n % 3 == 0 ? std::string() : pieces[n % kPieces] + std::to_string(n % 7);
    row.content = pieces[(n / kPieces) % kPieces] + std::to_string(n) + pieces[(n * 7) % kPieces];
    rows.push_back(row);
  }
  rows.push_back({"", ""});
  const auto result = csv_phrases::read(csv_phrases::write(rows), nullptr);
  ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
  EXPECT_EQ(result.encoding, Encoding::utf8WithBom);
  ASSERT_EQ(result.rows.size(), rows.size());
  EXPECT_EQ(result.rows, rows);
}

}  // namespace
