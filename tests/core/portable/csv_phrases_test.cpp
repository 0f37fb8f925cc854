/*
 * Tests how csv_phrases reads and writes phrase files, and how gb18030 decodes four-byte
 * sequences. The read cases pass each file's bytes through csv_phrases::read with fakeGbk as the
 * converter, then compare the rows, the detected encoding and the layout. The refusal cases check
 * that a failed read returns no rows, the line number, the error kind, and exactly the text
 * describe gives for that kind. The write tests check the exact output bytes and that read returns
 * the same rows from them.
 */
#include "core/portable/csv_phrases.h"

#include <gtest/gtest.h>

#include <map>

#include "core/portable/gb18030.h"

namespace {

using csv_phrases::Encoding;
using csv_phrases::Layout;
using csv_phrases::Row;

// When read sees these three bytes at the start, it reports Encoding::utf8WithBom, and
// csv_phrases::write always puts them first.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = "\xE5\x88\x86\xE7\xBB\x84,\xE5\x86\x85\xE5\xAE\xB9";  // 分组,内容
const std::string kHello = "\xE4\xBD\xA0\xE5\xA5\xBD";                          // 你好
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kGbkHeader = "\xB7\xD6\xD7\xE9,\xC4\xDA\xC8\xDD";  // 分组,内容 in GBK
const std::string kGbkHello = "\xC4\xE3\xBA\xC3";                    // 你好 in GBK
// Both readings of these bytes are valid, so the header-less case GbkThatIsAlsoValidUtf8 shows
// that read picks GBK here, while plain UTF-8 Chinese stays UTF-8.
const std::string kGbkThanks = "\xD0\xBB\xD0\xBB";  // 谢谢 in GBK, which is also UTF-8 "лл"
// fakeGbk has no entry for four-byte sequences and refuses them, so the cases that use these
// constants pass only if read decodes such sequences itself.
const std::string kGbEmoji = "\x94\x39\xFC\x36";    // 😀 (U+1F600) in GB18030's four bytes
const std::string kGbExtA = "\x81\x39\xEE\x39";     // 㐀 (U+3400)

// Text as Excel's "Unicode text" holds it: UTF-16 with a byte order mark (ASCII and BMP characters only).
std::string utf16(std::u16string_view text, bool bigEndian) {
  // Writes the byte order mark, then each code unit as two bytes in the chosen order: unit 0x1234
  // becomes 12 34 big-endian and 34 12 little-endian. A character outside the BMP arrives as two
  // surrogate units, and each unit is written the same way.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    // Converting to char keeps only the low eight bits, so the shift gives the high byte and the
    // mask gives the low byte.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

// Stands in for the system's code page 936 conversion: knows the characters these tests use and refuses
// anything else that is not ASCII.
std::optional<std::string> fakeGbk(std::string_view line) {
  // Maps each two-byte sequence the tests use to its UTF-8 bytes; the static map is built once and
  // shared by every call.
  static const std::map<std::string, std::string> known = {
      {"\xB7\xD6", "\xE5\x88\x86"}, {"\xD7\xE9", "\xE7\xBB\x84"}, {"\xC4\xDA", "\xE5\x86\x85"},
      {"\xC8\xDD", "\xE5\xAE\xB9"}, {"\xC4\xE3", "\xE4\xBD\xA0"}, {"\xBA\xC3", "\xE5\xA5\xBD"},
      {"\xD0\xBB", "\xE8\xB0\xA2"},
  };
  std::string out;
  for (size_t i = 0; i < line.size();) {
    // ASCII bytes are copied one at a time; any other byte must start a pair the map knows.
    if (static_cast<unsigned char>(line[i]) < 0x80) {
      out += line[i++];
      continue;
    }
    // At the end of the line, substr returns a single byte, which never matches a key, so a lone
    // lead byte refuses the line.
    const auto found = known.find(std::string(line.substr(i, 2)));
    // Refusing one unknown pair refuses the whole line; the NeitherUtf8NorGbk refusal case depends
    // on this.
    if (found == known.end()) return std::nullopt;
    out += found->second;
    i += 2;
  }
  return out;
}

// One file to read, with the rows, encoding and layout it must give; the name becomes the test's
// suffix through the lambda at the end of the instantiation.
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
  // The converter is a callback that read uses for GBK; the write tests pass nullptr because their
  // files are UTF-8 with a byte order mark.
  const auto result = csv_phrases::read(c.bytes, fakeGbk);
  // ASSERT stops the test before the comparisons, so a refused file reports only its line and
  // message.
  ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
  EXPECT_EQ(result.rows, c.rows);
  EXPECT_EQ(result.encoding, c.encoding);
  EXPECT_EQ(result.layout, c.layout);
}

// The header row is never returned, blank lines are skipped, and a header cell may be in Chinese
// or English, in either order, padded, with a full-width comma, or beside an ignored notes column.
// A file without a header is plain text, with one phrase per line and an empty group. An empty
// file reads as UTF-8 plain text with no rows.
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
        ReadCase{"EmptyFile", "", {}, Encoding::utf8, Layout::plainText},
        // Headers as people write them, and what spreadsheets add around them.
        ReadCase{"BlankLinesBeforeHeader", "\r\n \r\n,,\r\n" + kHeader + "\r\na,1\r\n", {{"a", "1"}}, Encoding::utf8, Layout::csv},
        ReadCase{"EnglishHeader", "group,content\r\ng,\"x, y\"\r\n", {{"g", "x, y"}}, Encoding::utf8, Layout::csv},
        ReadCase{"ReversedHeader", "内容,分组\r\n你好,售后\r\n再见\r\n", {{"售后", "你好"}, {"", "再见"}}, Encoding::utf8, Layout::csv},
        ReadCase{"HeaderWithSpacesAndCapitals", " Group , Text\u3000\r\ng,1\r\n", {{"g", "1"}}, Encoding::utf8, Layout::csv},
        ReadCase{"ShortHeaderNames", "组,短语\r\ng,1\r\n", {{"g", "1"}}, Encoding::utf8, Layout::csv},
        ReadCase{"FullWidthCommaInHeader", "分组，内容\r\ng,你好，再见\r\n", {{"g", "你好，再见"}}, Encoding::utf8, Layout::csv},
        ReadCase{"NotesColumnIgnored", "备注,分组,内容,\r\n随便,g,1\r\n,h,\"2\n3\",\r\n", {{"g", "1"}, {"h", "2\n3"}}, Encoding::utf8, Layout::csv},
        ReadCase{"ContentColumnAlone", "内容,备注\r\n你好,x\r\n", {{"", "你好"}}, Encoding::utf8, Layout::csv},
        ReadCase{"TabSeparatedAsExcelSavesText", "分组\t内容\r\ng\tx, \"y\"\r\nh\t\"a\tb\r\nc \"\"q\"\"\"\r\n",
                 {{"g", "x, \"y\""}, {"h", "a\tb\r\nc \"q\""}}, Encoding::utf8, Layout::tabSeparated},
        ReadCase{"Utf16LeAsExcelSavesUnicodeText", utf16(u"分组\t内容\r\n售后\t你好\r\n\t\"a\r\nb\"\r\n", false),
                 {{"售后", "你好"}, {"", "a\r\nb"}}, Encoding::utf16le, Layout::tabSeparated},
        ReadCase{"Utf16BeWithSurrogatePair", utf16(u"group,content\r\ng,\U0001F600\r\n", true), {{"g", kEmoji}}, Encoding::utf16be, Layout::csv},
        ReadCase{"Utf16PlainText", "\xFF\xFE" + std::string("a\0b\0", 4), {{"", "ab"}}, Encoding::utf16le, Layout::plainText},
        // Header-less files: which encoding.
        ReadCase{"GbkThatIsAlsoValidUtf8", kGbkThanks + "\r\n", {{"", "谢谢"}}, Encoding::gbk, Layout::plainText},
        ReadCase{"Utf8ChineseThatIsAlsoValidGbk", "你好\r\n", {{"", "你好"}}, Encoding::utf8, Layout::plainText},
        ReadCase{"Utf8LatinAndEmoji", "café " + kEmoji + "\n", {{"", "café " + kEmoji}}, Encoding::utf8, Layout::plainText},
        ReadCase{"Utf8CyrillicThatIsNotGbk", "привет\n", {{"", "привет"}}, Encoding::utf8, Layout::plainText},
        // GB18030's four-byte characters among GBK ones, in a header file and a plain one.
        ReadCase{"Gb18030FourByte", kGbkHeader + "\r\n" + kGbkHello + "," + kGbkHello.substr(0, 2) + kGbEmoji + kGbkHello.substr(2) + kGbExtA + "\r\n",
                 {{"你好", "你" + kEmoji + "好㐀"}}, Encoding::gbk, Layout::csv},
        ReadCase{"Gb18030PlainText", kGbEmoji + "\n" + kGbkThanks, {{"", kEmoji}, {"", "谢谢"}}, Encoding::gbk, Layout::plainText}),
    [](const auto& info) { return std::string(info.param.name); });

// line is the expected line number, counting from 1 with blank lines included, at which read
// reports the fault.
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
  // A failed read gives no partial rows, even when earlier lines were fine.
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.errorLine, c.line) << result.error;
  EXPECT_EQ(result.errorKind, c.kind) << result.error;
  // The message is always the fixed text for the kind, with no details about the row.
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
        BrokenCase{"Utf16OddByte", "\xFF\xFE" + std::string("a\0\n\0b", 5), 2, csv_phrases::ReadError::badUtf16},
        BrokenCase{"Utf16LoneSurrogate", utf16(std::u16string(u"a\nb") + char16_t{0xD800} + u"c", false), 2, csv_phrases::ReadError::badUtf16},
        BrokenCase{"TabSeparatedThirdColumnFilled", "分组\t内容\r\na\tb\tc\r\n", 2, csv_phrases::ReadError::tooManyColumns},
        BrokenCase{"UnknownEnglishHeader", "name,body\r\nx,y\r\n", 1, csv_phrases::ReadError::unknownHeader},
        BrokenCase{"HeaderWithoutContentColumn", "\r\n\r\n分组,备注\r\nx,y\r\n", 3, csv_phrases::ReadError::unknownHeader},
        BrokenCase{"PlainTextWithCommaOnFirstLine", "好的,马上\r\n谢谢\r\n", 1, csv_phrases::ReadError::unknownHeader},
        BrokenCase{"TabOnFirstLine", kGbkHello + "\t" + kGbkHello + "\r\n", 1, csv_phrases::ReadError::unknownHeader},
        BrokenCase{"HeaderWithBrokenQuote", "a\"b,c\r\n", 1, csv_phrases::ReadError::unknownHeader},
        BrokenCase{"Gb18030PastBmpTable", kGbkHeader + "\r\na,\x84\x31\xA5\x30\r\n", 2, csv_phrases::ReadError::unmappedGb18030},
        BrokenCase{"Gb18030PastU10FFFF", kGbkHello + "\r\n\xE3\x32\x9A\x36\r\n", 2, csv_phrases::ReadError::unmappedGb18030},
        BrokenCase{"Gb18030FourByteCutShort", kGbkHello + "\r\n" + kGbkHello + "\x81\x30\x81", 2, csv_phrases::ReadError::neitherUtf8NorGbk}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user is shown of a header that names no content column: the cells, trimmed, long ones cut.
TEST(CsvHeader, AnUnknownHeaderNamesTheColumnsFound) {
  // Cells are trimmed and unquoted, an empty cell is kept as "", and a 14-character cell is cut to
  // its first 12 characters followed by "…".
  const auto result = csv_phrases::read(" Name ,\"正文\",,一二三四五六七八九十甲乙丙丁\r\nx,y\r\n", fakeGbk);
  ASSERT_EQ(result.errorKind, csv_phrases::ReadError::unknownHeader);
  EXPECT_EQ(result.columnsFound, (std::vector<std::string>{"Name", "正文", "", "一二三四五六七八九十甲乙…"}));
  // Ten tab-separated cells give the first eight plus a single "…" entry.
  const auto many = csv_phrases::read("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n", fakeGbk);
  EXPECT_EQ(many.columnsFound, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "…"}));
}

// Points on the edges of the runs, checked against the standard's tables.
TEST(Gb18030, FourByteSequencesMapToTheStandardsCodePoints) {
  // value_or(0) turns a refused sequence into 0, so each entry with point 0 expects
  // fourByteToCodePoint to return nothing.
  const struct {
    const char* bytes;
    char32_t point;  // 0: maps to nothing
  } cases[] = {
      {"\x81\x30\x81\x30", 0x80},    {"\x81\x39\xEE\x39", 0x3400}, {"\x82\x35\x87\x38", 0x4DB5},
      {"\x84\x30\xB2\x33", 0xFB01},  {"\x84\x31\xA4\x39", 0xFFFF}, {"\x84\x31\xA5\x30", 0},
      {"\x8F\x39\xFE\x39", 0},       {"\x90\x30\x81\x30", 0x10000}, {"\x94\x39\xFC\x36", 0x1F600},
      {"\x95\x32\x82\x36", 0x20000}, {"\xE3\x32\x9A\x35", 0x10FFFF}, {"\xE3\x32\x9A\x36", 0},
      {"\xFE\x39\xFE\x39", 0},       {"\x81\x30\x80\x30", 0},      {"\x81\x3A\x81\x30", 0},
  };
  for (const auto& c : cases) {
    // Reading through unsigned char keeps bytes from 0x80 up as positive values instead of
    // negative ones.
    const auto b = [&](int i) { return static_cast<unsigned char>(c.bytes[i]); };
    const auto point = gb18030::fourByteToCodePoint(b(0), b(1), b(2), b(3));
    EXPECT_EQ(point.value_or(0), c.point) << std::hex << int{b(0)} << int{b(1)} << int{b(2)} << int{b(3)};
  }
}

// The cases cover ASCII, multi-byte text with an emoji, sequences that must be refused (among them
// a truncated one and a stray continuation byte), and an embedded NUL, which counts as valid.
TEST(CsvUtf8, RefusesMalformedSequences) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},        {kHello + kEmoji, true},  {"\xC0\xAF", false},          {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xE4\xBD", false},       {"\x80", false},
      {"\xF4\x8F\xBF\xBF", true}, {std::string("\0", 1), true},
  };
  // The NUL case keeps its byte only because it is built with an explicit length of 1.
  for (const auto& c : cases) EXPECT_EQ(csv_phrases::isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(CsvWrite, QuotesOnlyWhereNeededWithBomAndCrlf) {
  // Only fields with a comma, quote or line break are quoted, with inner quotes doubled; an empty
  // group is written as nothing before the comma, and every record ends in CRLF after the byte
  // order mark and the header.
  const std::string written = csv_phrases::write({{"g", "plain"}, {"a,b", "say \"hi\""}, {"", "1\r\n2"}});
  EXPECT_EQ(written, kBom + kHeader + "\r\n" + "g,plain\r\n" + "\"a,b\",\"say \"\"hi\"\"\"\r\n" + ",\"1\r\n2\"\r\n");
}

// The picture column is written only when a phrase has a picture, named 图片, and reads back; without its
// header a third column is still refused.
TEST(CsvWrite, ThePictureColumnRoundTrips) {
  // The third header cell is added only when some row has a picture; rows without one get an empty
  // third field.
  const std::string kPictureHeader = ",\xE5\x9B\xBE\xE7\x89\x87";  // ,图片
  const std::vector<Row> rows = {{"g", "text", "12.PNG"}, {"", "no picture", ""}, {"g", "a,b", "x y.GIF"}};
  const std::string written = csv_phrases::write(rows);
  EXPECT_EQ(written, kBom + kHeader + kPictureHeader + "\r\ng,text,12.PNG\r\n,no picture,\r\ng,\"a,b\",x y.GIF\r\n");
  const auto result = csv_phrases::read(written, nullptr);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.rows, rows);
  // A row given only a group and content makes write leave out the picture header entirely.
  EXPECT_EQ(csv_phrases::write({{"g", "text"}}), kBom + kHeader + "\r\ng,text\r\n");
  // Even with the picture header present, a fourth filled column is refused as tooManyColumns.
  const auto fourth = csv_phrases::read(kHeader + kPictureHeader + "\r\na,b,c,d\r\n", nullptr);
  EXPECT_EQ(fourth.errorKind, csv_phrases::ReadError::tooManyColumns);
}

// Every kind of character and position, many times over: what is written reads back as the same rows.
TEST(CsvWrite, TenThousandRowsReadBackTheSame) {
  // The pieces include separators, quotes, each line-break style, padded text, and the bytes of
  // kHeader's first cell, so cells that look like a header or CSV syntax must still read back as
  // data.
  const std::string pieces[] = {"", ",", "\"", "\r\n", "\n", "\r", kHello, kEmoji, " x ", "\"\"", "a,\"b\"", "\xE5\x88\x86\xE7\xBB\x84"};
  constexpr size_t kPieces = sizeof(pieces) / sizeof(pieces[0]);
  std::vector<Row> rows;
  for (size_t n = 0; n < 10000; ++n) {
    Row row;
    // Every third group is empty; the others join a piece with a digit from 0 to 6.
    row.group = n % 3 == 0 ? std::string() : pieces[n % kPieces] + std::to_string(n % 7);
    // The content mixes two pieces around the row number, so it is unique. For n = 13, with 12
    // pieces: the index (13/12)%12 = 1 picks ",", then comes "13", and (91)%12 = 7 picks kEmoji.
    row.content = pieces[(n / kPieces) % kPieces] + std::to_string(n) + pieces[(n * 7) % kPieces];
    rows.push_back(row);
  }
  // A row with both fields empty must read back as a row, not be skipped as a blank line.
  rows.push_back({"", ""});
  const auto result = csv_phrases::read(csv_phrases::write(rows), nullptr);
  ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
  // write always prefixes the byte order mark, so read must report Encoding::utf8WithBom.
  EXPECT_EQ(result.encoding, Encoding::utf8WithBom);
  ASSERT_EQ(result.rows.size(), rows.size());
  EXPECT_EQ(result.rows, rows);
}

}  // namespace
