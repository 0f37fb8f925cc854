#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Phrases as a spreadsheet keeps them: CSV or TAB-separated text as Excel writes it, with a header row naming
// the group and content columns, or a plain text file with one phrase per line.
//
// Encodings: UTF-8 with a byte order mark, UTF-16 LE or BE with one ("Unicode text"), and without one either
// UTF-8 or the Chinese code page (GB18030, a superset of GBK/936). A file that is valid UTF-8 is read as UTF-8
// unless it holds characters Chinese text rarely has (Cyrillic, Greek, ...) and also reads as GB18030: short
// GBK text is often valid UTF-8 by chance ("谢谢" in GBK is "лл" in UTF-8). Two-byte GBK goes through the
// caller's converter, one run at a time, so a line it cannot convert is named; four-byte GB18030 sequences
// are decoded here.
//
// The header is the first line that is not blank: it names its columns in any order, in Chinese or English
// (分组/组/group, 内容/短语/content/text), separated by commas or TABs, or by a full-width comma. Other
// columns (notes) are ignored. A first line with separators but no content column is refused, naming the
// columns found; a first line without separators makes the file plain text. Fields follow RFC 4180: quoted
// fields may hold separators, line breaks and doubled quotes; line breaks inside fields are kept as they are;
// in TAB-separated text a quote inside an unquoted field is kept as it is.
// Empty lines are skipped. Any broken quoting or encoding refuses the whole file and names the line.
//
// Writing gives UTF-8 with a byte order mark, CRLF line ends, the header, and quotes only where a field
// needs them; reading what was written gives the same rows.
namespace csv_phrases {

struct Row {
  std::string group;    // UTF-8; empty in a plain text file
  std::string content;  // UTF-8
  std::string picture;  // UTF-8 file name of the phrase's picture; empty for none
  bool operator==(const Row&) const = default;
};

enum class Encoding { utf8WithBom, utf8, gbk, utf16le, utf16be };  // gbk: GB18030, a superset
enum class Layout { csv, plainText, tabSeparated };

// Converts one line of GBK bytes (without its line break) to UTF-8; nothing when the bytes are not GBK.
using GbkToUtf8 = std::function<std::optional<std::string>(std::string_view)>;

// Why a file was refused.
enum class ReadError {
  none,
  badUtf16,             // marked as UTF-16 but with a lone surrogate or an odd byte
  badUtf8AfterBom,      // marked as UTF-8 but holding other bytes
  neitherUtf8NorGbk,
  quoteInsideField,     // a quote in a field that does not start with one
  unclosedQuote,        // a quoted field that never ends
  textAfterClosingQuote,
  tooManyColumns,       // more filled columns than the header names
  noContentColumn,
  unknownHeader,        // the first line has separators but names no content column
  unmappedGb18030,      // a four-byte GB18030 sequence that maps to no character
};
inline constexpr ReadError kAllReadErrors[] = {
    ReadError::badUtf16,       ReadError::badUtf8AfterBom, ReadError::neitherUtf8NorGbk,
    ReadError::quoteInsideField, ReadError::unclosedQuote, ReadError::textAfterClosingQuote,
    ReadError::tooManyColumns, ReadError::noContentColumn, ReadError::unknownHeader,
    ReadError::unmappedGb18030};

// The reason in English, for the log.
const char* describe(ReadError error);

struct ReadResult {
  bool ok = false;
  std::vector<Row> rows;
  Encoding encoding = Encoding::utf8;
  Layout layout = Layout::csv;
  size_t errorLine = 0;  // 1-based line of the file where reading stopped, when not ok
  ReadError errorKind = ReadError::none;  // what was wrong there
  std::string error;     // the same in English, for the log
  // With unknownHeader: the first line's cells, trimmed and cut to a few characters each, for the user.
  std::vector<std::string> columnsFound;
};

ReadResult read(std::string_view bytes, const GbkToUtf8& fromGbk);

std::string write(const std::vector<Row>& rows);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace csv_phrases
