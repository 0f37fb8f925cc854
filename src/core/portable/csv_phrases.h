#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Phrases as a spreadsheet keeps them: CSV as Excel writes it, with the header row "分组,内容" (group,
// content), or a plain text file with one phrase per line.
//
// Reading accepts UTF-8 with a byte order mark, and without one either UTF-8 (when the whole file is valid
// UTF-8) or code page 936 (GBK), which Excel writes on a Chinese system. GBK is turned into UTF-8 by the
// caller's converter, one line at a time, so a line it cannot convert is named. Fields follow RFC 4180:
// quoted fields may hold commas, line breaks and doubled quotes; line breaks inside fields are kept as they
// are. Empty lines are skipped. Any broken quoting or encoding refuses the whole file and names the line.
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

enum class Encoding { utf8WithBom, utf8, gbk };
enum class Layout { csv, plainText };

// Converts one line of GBK bytes (without its line break) to UTF-8; nothing when the bytes are not GBK.
using GbkToUtf8 = std::function<std::optional<std::string>(std::string_view)>;

// Why a file was refused.
enum class ReadError {
  none,
  utf16,                // UTF-16 text, which Excel writes as "Unicode text"
  badUtf8AfterBom,      // marked as UTF-8 but holding other bytes
  neitherUtf8NorGbk,
  quoteInsideField,     // a quote in a field that does not start with one
  unclosedQuote,        // a quoted field that never ends
  textAfterClosingQuote,
  tooManyColumns,
  noContentColumn,
};
inline constexpr ReadError kAllReadErrors[] = {ReadError::utf16,           ReadError::badUtf8AfterBom,
                                               ReadError::neitherUtf8NorGbk, ReadError::quoteInsideField,
                                               ReadError::unclosedQuote,   ReadError::textAfterClosingQuote,
                                               ReadError::tooManyColumns,  ReadError::noContentColumn};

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
};

ReadResult read(std::string_view bytes, const GbkToUtf8& fromGbk);

std::string write(const std::vector<Row>& rows);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace csv_phrases
