/*
 * Reads a phrase list file into rows of group, content and picture, and writes rows back out as
 * CSV. read picks the encoding from a byte order mark (UTF-16 in either byte order, or UTF-8).
 * Without one, it counts how many characters unusual in Chinese text the bytes give as UTF-8 and
 * as GB18030, and converts to UTF-8 text. readText finds the first line that is not blank and
 * picks a tab, comma or full-width comma separator from it, or falls back to plain text with one
 * phrase per line. Parser then splits the records by the Header that recognise found. Each failure
 * carries its kind, its description and a 1-based line.
 */
#include "core/portable/csv_phrases.h"

#include <algorithm>
#include <cstdint>

#include "core/portable/gb18030.h"

namespace csv_phrases {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C";  // ，
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr std::string_view kGroupHeader = "\xE5\x88\x86\xE7\xBB\x84";    // 分组
constexpr std::string_view kContentHeader = "\xE5\x86\x85\xE5\xAE\xB9";  // 内容
constexpr std::string_view kPictureHeader = "\xE5\x9B\xBE\xE7\x89\x87";  // 图片

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when there is none.
size_t sequenceLength(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  // The second byte's range narrows for some leads: E0 80 80 is refused because E0 needs a second
  // byte from A0, so no overlong three-byte form passes.
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // The length check comes before any byte past the first is read, so a sequence cut short at the
  // end of the text gives 0. Callers never pass an empty view, since byte(0) is read unchecked.
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The 1-based line holding the first byte that is not well-formed UTF-8, or 0 when all are.
size_t firstBadUtf8Line(std::string_view bytes) {
  // A line feed is a one-byte sequence, so the line count rises only after it has passed; a bad
  // byte is reported on the line that holds it.
  size_t line = 1;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = sequenceLength(bytes.substr(at));
    if (length == 0) return line;
    if (bytes[at] == '\n') ++line;
    at += length;
  }
  return 0;
}

// Fills in errorLine, errorKind and the matching describe text; rows stay empty.
ReadResult failure(size_t line, ReadError kind) {
  ReadResult result;
  result.errorLine = line;
  result.errorKind = kind;
  result.error = describe(kind);
  return result;
}

ReadResult failure(size_t line, ReadError kind, std::vector<std::string> columns) {
  ReadResult result = failure(line, kind);
  result.columnsFound = std::move(columns);
  return result;
}

// Assumes point is at most U+10FFFF. For example, U+4E2D gives E4, then 0x80|0x38 = B8, then
// 0x80|0x2D = AD.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// The code point of a well-formed sequence of the given length.
char32_t codePoint(std::string_view bytes, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
  if (length == 1) return byte(0);
  // The lead byte keeps its low 7 - length bits (0x1F, 0x0F or 0x07). For E4 B8 AD, 0x04 becomes
  // 0x138 and then 0x4E2D.
  char32_t point = byte(0) & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) point = (point << 6) | (byte(i) & 0x3F);
  return point;
}

// Characters a Chinese user's phrases hold: ASCII, Latin-1, punctuation and symbols, CJK, kana, Hangul,
// full-width forms and emoji. A GBK file read as UTF-8 by mistake gives Cyrillic, Greek, C1 controls and
// the like instead.
bool commonInChineseText(char32_t c) {
  return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE00 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x323AF);
}

// How many characters of the text are unusual in Chinese text, read as UTF-8; nothing when it is not UTF-8.
std::optional<size_t> uncommonCharacters(std::string_view text) {
  // ASCII bytes are skipped without a lookup. The first malformed sequence ends the count with
  // nothing, which read takes to mean the text is not UTF-8.
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = sequenceLength(text.substr(at));
    if (length == 0) return std::nullopt;
    if (!commonInChineseText(codePoint(text.substr(at), length))) ++count;
    at += length;
  }
  return count;
}

// GB18030 to UTF-8, line by line (no byte of a multi-byte sequence is a line feed, so the lines are the
// file's own). Runs of ASCII and two-byte GBK go through the caller's converter; four-byte sequences are
// decoded here.
class Gb18030Decoder {
 public:
  // Keeps a reference to the converter, which must outlive the decoder; errorLine_ and error_
  // record only the failure that stopped decode.
  explicit Gb18030Decoder(const GbkToUtf8& fromGbk) : fromGbk_(fromGbk) {}

  std::optional<std::string> decode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    size_t line = 1;
    // The loop runs while start equals the size, so text ending in a line feed decodes one last
    // empty line: "a\n" gives "a", then "", so the output also ends in "\n".
    for (size_t start = 0; start <= bytes.size(); ++line) {
      size_t end = bytes.find('\n', start);
      const bool last = end == std::string_view::npos;
      if (last) end = bytes.size();
      if (!decodeLine(bytes.substr(start, end - start), out)) {
        errorLine_ = line;
        return std::nullopt;
      }
      if (last) break;
      out += '\n';
      start = end + 1;
    }
    return out;
  }

  size_t errorLine() const { return errorLine_; }
  ReadError error() const { return error_; }

 private:
  bool decodeLine(std::string_view line, std::string& out) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(line[i]); };
    // runStart marks the first byte not yet written. The run stays ASCII until a two-byte pair
    // joins it, and an ASCII run is copied without calling the converter.
    size_t runStart = 0;
    bool runIsAscii = true;
    for (size_t i = 0; i < line.size();) {
      const unsigned char lead = byte(i);
      if (lead < 0x80) {
        ++i;
        continue;
      }
      // 0x80 and 0xFF never lead a sequence, and a lead byte that ends the line has no partner.
      if (lead == 0x80 || lead == 0xFF || i + 1 >= line.size()) return fail(ReadError::neitherUtf8NorGbk);
      const unsigned char second = byte(i + 1);
      if (gb18030::isFourByteSecond(second)) {
        // A four-byte sequence needs its third byte in 81..FE and its fourth in 30..39 before
        // gb18030::fourByteToCodePoint maps it.
        if (i + 3 >= line.size() || byte(i + 2) < 0x81 || byte(i + 2) > 0xFE || byte(i + 3) < 0x30 || byte(i + 3) > 0x39)
          return fail(ReadError::neitherUtf8NorGbk);
        const auto point = gb18030::fourByteToCodePoint(lead, second, byte(i + 2), byte(i + 3));
        if (!point) return fail(ReadError::unmappedGb18030);
        // The pending run is written before the decoded character, so the output keeps the order
        // of the input.
        if (!flush(line.substr(runStart, i - runStart), runIsAscii, out)) return false;
        appendUtf8(out, *point);
        i += 4;
        runStart = i;
        runIsAscii = true;
        continue;
      }
      // A two-byte pair refuses a second byte under 0x40, as well as 0x7F and 0xFF.
      if (second < 0x40 || second == 0x7F || second == 0xFF) return fail(ReadError::neitherUtf8NorGbk);
      runIsAscii = false;
      i += 2;
    }
    // Whatever run is left at the end of the line is written here.
    return flush(line.substr(runStart), runIsAscii, out);
  }

  bool flush(std::string_view run, bool ascii, std::string& out) {
    if (ascii) {
      out += run;
      return true;
    }
    std::optional<std::string> converted;
    // With no converter given, converted stays empty and any non-ASCII run fails as
    // neitherUtf8NorGbk. A converter's result that is not UTF-8 fails the same way.
    if (fromGbk_) converted = fromGbk_(run);
    if (!converted || !isValidUtf8(*converted)) return fail(ReadError::neitherUtf8NorGbk);
    out += *converted;
    return true;
  }

  bool fail(ReadError what) {
    error_ = what;
    return false;
  }

  const GbkToUtf8& fromGbk_;
  size_t errorLine_ = 0;
  ReadError error_ = ReadError::none;
};

// UTF-16 (after its byte order mark) to UTF-8; a lone surrogate or an odd last byte names its line.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian, size_t* badLine) {
  std::string out;
  out.reserve(bytes.size());
  size_t line = 1;
  const auto unit = [&](size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  // Steps two bytes at a time; a last single byte is an odd byte and fails on its line.
  for (size_t at = 0; at < bytes.size(); at += 2) {
    if (at + 1 >= bytes.size()) {
      *badLine = line;
      return std::nullopt;
    }
    char32_t point = unit(at);
    // A high surrogate joins the following low one: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600. Both units are then consumed.
    if (point >= 0xD800 && point <= 0xDBFF && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (point >= 0xD800 && point <= 0xDFFF) {
      *badLine = line;
      return std::nullopt;
    }
    if (point == '\n') ++line;
    appendUtf8(out, point);
  }
  return out;
}

// Splits UTF-8 text into records of fields by RFC 4180, with LF, CRLF or a lone CR ending a record.
class Parser {
 public:
  // The start offset and line let a Parser begin at the header line rather than at the start of
  // the text.
  Parser(std::string_view text, char separator, size_t at = 0, size_t line = 1)
      : text_(text), separator_(separator), at_(at), line_(line) {}

  // The next record's fields; false at the end of the text or on an error (then error() is set).
  bool next(std::vector<std::string>& fields, size_t& startLine) {
    fields.clear();
    if (at_ >= text_.size()) return false;
    startLine = line_;
    std::string field;
    for (;;) {
      // A field that opens with a quote is read whole by quoted, separators and line breaks
      // included.
      if (at_ < text_.size() && text_[at_] == '"') {
        if (!quoted(field)) return false;
      } else {
        while (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\r' && text_[at_] != '\n') {
          // TAB-separated text from other programs leaves quotes inside fields as they are.
          if (text_[at_] == '"' && separator_ != '\t') return fail(ReadError::quoteInsideField);
          field += text_[at_++];
        }
      }
      fields.push_back(std::move(field));
      field.clear();
      // Text that ends without a line break still ends the record; "a," ends as two fields, "a"
      // and "".
      if (at_ >= text_.size()) return true;
      const char c = text_[at_++];
      if (c == separator_) continue;
      // CRLF is taken as one record end, so the line count rises once.
      if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
      ++line_;
      return true;
    }
  }

  size_t errorLine() const { return errorLine_; }
  ReadError error() const { return error_; }

 private:
  bool quoted(std::string& field) {
    // An unclosed quote is reported on the line where it opened, not at the end of the text.
    const size_t openedOn = line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) {
        line_ = openedOn;
        return fail(ReadError::unclosedQuote);
      }
      const char c = text_[at_++];
      if (c == '"') {
        // A doubled quote inside a quoted field stands for one quote character.
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
          continue;
        }
        // After the closing quote only a separator, a line break or the end of the text may
        // follow.
        if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\r' && text_[at_] != '\n')
          return fail(ReadError::textAfterClosingQuote);
        return true;
      }
      // Line breaks inside quoted fields still count lines; CR then LF counts once, at the LF.
      if (c == '\n' || (c == '\r' && (at_ >= text_.size() || text_[at_] != '\n'))) ++line_;
      field += c;
    }
  }

  bool fail(ReadError what) {
    errorLine_ = line_;
    error_ = what;
    return false;
  }

  std::string_view text_;
  char separator_;
  size_t at_;
  size_t line_;
  size_t errorLine_ = 0;
  ReadError error_ = ReadError::none;
};

// True when there are no fields from index from on, which holds whenever from is at or past the
// size.
bool allEmpty(const std::vector<std::string>& fields, size_t from) {
  for (size_t i = from; i < fields.size(); ++i)
    if (!fields[i].empty()) return false;
  return true;
}

// Strips ASCII spaces, tabs and ideographic spaces from both ends, repeating because they may come
// in any mix.
std::string_view trimmed(std::string_view cell) {
  for (;;) {
    if (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) {
      cell.remove_prefix(1);
    } else if (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) {
      cell.remove_suffix(1);
    } else if (cell.starts_with(kIdeographicSpace)) {
      cell.remove_prefix(kIdeographicSpace.size());
    } else if (cell.ends_with(kIdeographicSpace)) {
      cell.remove_suffix(kIdeographicSpace.size());
    } else {
      return cell;
    }
  }
}

// A line of only spaces, tabs, ASCII commas and full-width commas counts as blank, so ",,," before
// the header is skipped like an empty line.
bool isBlank(std::string_view line) {
  for (size_t at = 0; at < line.size();) {
    if (line[at] == ' ' || line[at] == '\t' || line[at] == ',') {
      ++at;
    } else if (line.substr(at).starts_with(kIdeographicSpace)) {
      at += kIdeographicSpace.size();
    } else if (line.substr(at).starts_with(kFullWidthComma)) {
      at += kFullWidthComma.size();
    } else {
      return false;
    }
  }
  return true;
}

// Only A-Z change, so multi-byte UTF-8 sequences pass through unchanged.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool namesGroup(std::string_view cell) {
  // Header cells match after trimming and ASCII lowercasing, so " Group " names the group column.
  const std::string name = asciiLower(trimmed(cell));
  return name == "\xE5\x88\x86\xE7\xBB\x84" || name == "\xE7\xBB\x84" || name == "group";  // 分组, 组
}

bool namesContent(std::string_view cell) {
  const std::string name = asciiLower(trimmed(cell));
  return name == "\xE5\x86\x85\xE5\xAE\xB9" || name == "\xE7\x9F\xAD\xE8\xAF\xAD" || name == "content" ||
         name == "text";  // 内容, 短语
}

bool namesPicture(std::string_view cell) {
  const std::string name = asciiLower(trimmed(cell));
  return name == kPictureHeader || name == "picture";
}

struct Header {
  size_t group = SIZE_MAX;    // column index; SIZE_MAX when the file names no group column
  size_t content = SIZE_MAX;  // SIZE_MAX when it names no content column
  size_t picture = SIZE_MAX;  // the file name of a phrase's picture; SIZE_MAX when there is no such column
  size_t width = 0;           // up to the last named column: cells past it must stay empty
};

// Each cell fills at most one column, tried as group, then content, then picture; only the first
// match of each column counts. width is one past the last non-blank cell, named or not:
// ["分组","内容","note"] gives group 0, content 1, width 3.
Header recognise(const std::vector<std::string>& cells) {
  Header header;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (header.group == SIZE_MAX && namesGroup(cells[i])) header.group = i;
    else if (header.content == SIZE_MAX && namesContent(cells[i])) header.content = i;
    else if (header.picture == SIZE_MAX && namesPicture(cells[i])) header.picture = i;
    if (!trimmed(cells[i]).empty()) header.width = i + 1;
  }
  return header;
}

// Always gives at least one cell, and a trailing separator adds an empty last cell: "a，b，" gives
// "a", "b", "".
std::vector<std::string> splitOn(std::string_view line, std::string_view separator) {
  std::vector<std::string> cells;
  for (;;) {
    const size_t end = line.find(separator);
    cells.emplace_back(line.substr(0, end));
    if (end == std::string_view::npos) return cells;
    line.remove_prefix(end + separator.size());
  }
}

// The header's cells as the user may see them: trimmed, the long ones cut, not too many.
std::vector<std::string> shownColumns(const std::vector<std::string>& cells) {
  // Caps the list at eight cells plus an ellipsis, and each cell at twelve characters, counting a
  // malformed byte as one character.
  constexpr size_t kMostColumns = 8, kMostCharacters = 12;
  std::vector<std::string> shown;
  for (const std::string& cell : cells) {
    if (shown.size() == kMostColumns) {
      shown.push_back("\xE2\x80\xA6");  // …
      break;
    }
    const std::string_view name = trimmed(cell);
    size_t at = 0, characters = 0;
    while (at < name.size() && characters < kMostCharacters) {
      const size_t length = sequenceLength(name.substr(at));
      at += length == 0 ? 1 : length;
      ++characters;
    }
    shown.emplace_back(name.substr(0, at));
    if (at < name.size()) shown.back() += "\xE2\x80\xA6";
  }
  return shown;
}

// Starts the parser at the header line and reads past the header first, so line numbers stay those
// of the file.
ReadResult readRecords(std::string_view text, char separator, size_t at, size_t line, const Header& header) {
  ReadResult result;
  Parser parser(text, separator, at, line);
  std::vector<std::string> fields;
  size_t recordLine = 0;
  parser.next(fields, recordLine);  // the header, read already
  while (parser.next(fields, recordLine)) {
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    // A row too short to reach the content column fails, even when the group column fits.
    if (fields.size() <= header.content) return failure(recordLine, ReadError::noContentColumn);
    // Cells past the header's width must be empty; trailing empty cells from extra commas are
    // allowed.
    if (!allEmpty(fields, header.width)) return failure(recordLine, ReadError::tooManyColumns);
    std::string group = header.group < fields.size() ? std::move(fields[header.group]) : std::string();
    std::string picture = header.picture < fields.size() ? std::move(fields[header.picture]) : std::string();
    result.rows.push_back({std::move(group), std::move(fields[header.content]), std::move(picture)});
  }
  // next returns false both at the end and on an error, so the error is checked only after the
  // loop.
  if (parser.error() != ReadError::none) return failure(parser.errorLine(), parser.error());
  result.ok = true;
  result.layout = separator == '\t' ? Layout::tabSeparated : Layout::csv;
  return result;
}

// Each non-empty line becomes a row with no group. Empty lines are dropped, but a line of only
// spaces is still a row. CR, LF and CRLF each end a line.
ReadResult readPlainText(std::string_view text) {
  ReadResult result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) result.rows.push_back({std::string(), std::string(text.substr(start, end - start))});
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  result.ok = true;
  result.layout = Layout::plainText;
  return result;
}

// Finds the header on the first line that is not blank and reads the rest by it.
ReadResult readText(std::string_view text) {
  // Skips blank lines, counting them, so the header's line number is the file's own. If every line
  // is blank, first stays empty and plain-text reading finds no rows.
  size_t at = 0, line = 1;
  std::string_view first;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    first = text.substr(at, end - at);
    if (!isBlank(first)) break;
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    ++line;
    first = {};
  }
  char separator;
  // A tab anywhere on the header line wins over commas, and an ASCII comma wins over a full-width
  // one.
  if (first.find('\t') != std::string_view::npos) {
    separator = '\t';
  } else if (first.find(',') != std::string_view::npos) {
    separator = ',';
  } else if (first.find(kFullWidthComma) != std::string_view::npos) {
    // Typed by hand, "分组，内容" is a header; any other line with a full-width comma is a phrase.
    const Header header = recognise(splitOn(first, kFullWidthComma));
    if (header.content == SIZE_MAX) return readPlainText(text.substr(at));
    // Only the header is split on the full-width comma; the rows below it are parsed with the
    // ASCII comma.
    return readRecords(text, ',', at, line, header);
  } else {
    return readPlainText(text.substr(at));
  }
  Parser parser(text, separator, at, line);
  std::vector<std::string> cells;
  size_t headerLine = 0;
  // When the header line itself fails to parse, for example on an unclosed quote, the raw line is
  // split instead so the error can show its columns.
  if (!parser.next(cells, headerLine)) cells = splitOn(first, std::string_view(&separator, 1));
  const Header header = recognise(cells);
  // A header that fails to parse is reported as unknownHeader, at the header's line, like one
  // naming no content column.
  if (parser.error() != ReadError::none || header.content == SIZE_MAX)
    return failure(line, ReadError::unknownHeader, shownColumns(cells));
  return readRecords(text, separator, at, line, header);
}

// A tab is not quoted, since write uses the comma as its only separator.
bool needsQuotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

// Quotes only when needed, doubling every quote inside: a"b becomes "a""b".
void appendField(std::string& out, std::string_view field) {
  if (!needsQuotes(field)) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

const char* describe(ReadError error) {
  switch (error) {
    case ReadError::none: return "";
    case ReadError::badUtf16: return "a lone surrogate or an odd byte in a file marked as UTF-16";
    case ReadError::badUtf8AfterBom: return "bytes that are not UTF-8 in a file marked as UTF-8";
    case ReadError::neitherUtf8NorGbk: return "bytes that are neither UTF-8 nor GBK";
    case ReadError::quoteInsideField: return "a quote inside a field that does not start with one";
    case ReadError::unclosedQuote: return "a quoted field is never closed";
    case ReadError::textAfterClosingQuote: return "text after the closing quote of a field";
    case ReadError::tooManyColumns: return "more filled columns than the header names";
    case ReadError::noContentColumn: return "a row without the content column";
    case ReadError::unknownHeader: return "the first line has separators but names no content column";
    case ReadError::unmappedGb18030: return "a four-byte GB18030 sequence that maps to no character";
  }
  return "";
}

// Walks the whole text with sequenceLength; empty text is valid.
bool isValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = sequenceLength(bytes.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

ReadResult read(std::string_view bytes, const GbkToUtf8& fromGbk) {
  Encoding encoding;
  std::string converted;
  std::string_view text;
  // The first two bytes pick the byte order; FE FF means big-endian.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    const bool bigEndian = bytes[0] == '\xFE';
    encoding = bigEndian ? Encoding::utf16be : Encoding::utf16le;
    size_t badLine = 0;
    auto utf8 = utf16ToUtf8(bytes.substr(2), bigEndian, &badLine);
    if (!utf8) return failure(badLine, ReadError::badUtf16);
    converted = std::move(*utf8);
    text = converted;
  } else if (bytes.starts_with(kBom)) {
    encoding = Encoding::utf8WithBom;
    text = bytes.substr(kBom.size());
    if (const size_t line = firstBadUtf8Line(text)) return failure(line, ReadError::badUtf8AfterBom);
  } else {
    // UTF-8 unless the text is unusual as UTF-8 and reads as GB18030 with fewer unusual characters.
    const std::optional<size_t> uncommonAsUtf8 = uncommonCharacters(bytes);
    std::optional<std::string> gb;
    Gb18030Decoder decoder(fromGbk);
    // The comparison with 0 is true when the count is nothing or nonzero, so clean UTF-8 skips the
    // GB18030 decode entirely.
    if (uncommonAsUtf8 != 0) gb = decoder.decode(bytes);
    // Valid UTF-8 wins unless GB18030 decodes with strictly fewer unusual characters: 3 against 3
    // keeps UTF-8. The dereference holds because the decoder writes only valid UTF-8.
    if (uncommonAsUtf8 && (!gb || *uncommonCharacters(*gb) >= *uncommonAsUtf8)) {
      encoding = Encoding::utf8;
      text = bytes;
    } else if (gb) {
      encoding = Encoding::gbk;
      converted = std::move(*gb);
      text = converted;
    } else {
      // Reached only when the bytes are not UTF-8 and GB18030 decoding failed too; the decoder's
      // line and kind are reported.
      return failure(decoder.errorLine(), decoder.error());
    }
  }
  ReadResult result = readText(text);
  result.encoding = encoding;
  return result;
}

// Emits a UTF-8 byte order mark and a header, then one CRLF-ended record per row, in the rows'
// order.
std::string write(const std::vector<Row>& rows) {
  std::string out(kBom);
  out += kGroupHeader;
  out += ',';
  out += kContentHeader;
  // The picture column only when a phrase has a picture, so a file without any stays as it always was.
  const bool pictures = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return !row.picture.empty(); });
  if (pictures) {
    out += ',';
    out += kPictureHeader;
  }
  out += "\r\n";
  for (const Row& row : rows) {
    appendField(out, row.group);
    out += ',';
    appendField(out, row.content);
    if (pictures) {
      out += ',';
      appendField(out, row.picture);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace csv_phrases
