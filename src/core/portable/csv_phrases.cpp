#include "core/portable/csv_phrases.h"

#include <algorithm>

namespace csv_phrases {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kGroupHeader = "\xE5\x88\x86\xE7\xBB\x84";    // 分组
constexpr std::string_view kContentHeader = "\xE5\x86\x85\xE5\xAE\xB9";  // 内容
constexpr std::string_view kPictureHeader = "\xE5\x9B\xBE\xE7\x89\x87";  // 图片

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when there is none.
size_t sequenceLength(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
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
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The 1-based line holding the first byte that is not well-formed UTF-8, or 0 when all are.
size_t firstBadUtf8Line(std::string_view bytes) {
  size_t line = 1;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = sequenceLength(bytes.substr(at));
    if (length == 0) return line;
    if (bytes[at] == '\n') ++line;
    at += length;
  }
  return 0;
}

ReadResult failure(size_t line, ReadError kind) {
  ReadResult result;
  result.errorLine = line;
  result.errorKind = kind;
  result.error = describe(kind);
  return result;
}

// Converts line by line (a GBK trail byte is never a line feed, so the lines are the file's own).
std::optional<std::string> gbkToUtf8(std::string_view bytes, const GbkToUtf8& fromGbk, size_t* badLine) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  size_t line = 1;
  for (size_t start = 0; start <= bytes.size(); ++line) {
    size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::optional<std::string> converted;
    if (fromGbk) converted = fromGbk(bytes.substr(start, end - start));
    if (!converted || !isValidUtf8(*converted)) {
      *badLine = line;
      return std::nullopt;
    }
    out += *converted;
    if (last) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// Splits UTF-8 text into records of fields by RFC 4180, with LF, CRLF or a lone CR ending a record.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The next record's fields; false at the end of the text or on an error (then error() is set).
  bool next(std::vector<std::string>& fields, size_t& startLine) {
    fields.clear();
    if (at_ >= text_.size()) return false;
    startLine = line_;
    std::string field;
    for (;;) {
      if (at_ < text_.size() && text_[at_] == '"') {
        if (!quoted(field)) return false;
      } else {
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n') {
          if (text_[at_] == '"') return fail(ReadError::quoteInsideField);
          field += text_[at_++];
        }
      }
      fields.push_back(std::move(field));
      field.clear();
      if (at_ >= text_.size()) return true;
      const char c = text_[at_++];
      if (c == ',') continue;
      if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
      ++line_;
      return true;
    }
  }

  size_t errorLine() const { return errorLine_; }
  ReadError error() const { return error_; }

 private:
  bool quoted(std::string& field) {
    const size_t openedOn = line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) {
        line_ = openedOn;
        return fail(ReadError::unclosedQuote);
      }
      const char c = text_[at_++];
      if (c == '"') {
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
          continue;
        }
        if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n')
          return fail(ReadError::textAfterClosingQuote);
        return true;
      }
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
  size_t at_ = 0;
  size_t line_ = 1;
  size_t errorLine_ = 0;
  ReadError error_ = ReadError::none;
};

bool startsWithHeader(std::string_view text) {
  Parser parser(text);
  std::vector<std::string> fields;
  size_t line = 0;
  return parser.next(fields, line) && fields.size() >= 2 && fields[0] == kGroupHeader && fields[1] == kContentHeader;
}

bool allEmpty(const std::vector<std::string>& fields, size_t from) {
  for (size_t i = from; i < fields.size(); ++i)
    if (!fields[i].empty()) return false;
  return true;
}

ReadResult readCsv(std::string_view text) {
  ReadResult result;
  Parser parser(text);
  std::vector<std::string> fields;
  size_t line = 0;
  bool header = true;
  size_t columns = 2;  // three when the header names the picture column
  while (parser.next(fields, line)) {
    if (header) {  // checked by startsWithHeader
      header = false;
      if (fields.size() >= 3 && fields[2] == kPictureHeader) columns = 3;
      if (!allEmpty(fields, columns)) return failure(line, ReadError::tooManyColumns);
      continue;
    }
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    if (fields.size() < 2) return failure(line, ReadError::noContentColumn);
    if (!allEmpty(fields, columns)) return failure(line, ReadError::tooManyColumns);
    std::string picture = columns == 3 && fields.size() >= 3 ? std::move(fields[2]) : std::string();
    result.rows.push_back({std::move(fields[0]), std::move(fields[1]), std::move(picture)});
  }
  if (parser.error() != ReadError::none) return failure(parser.errorLine(), parser.error());
  result.ok = true;
  result.layout = Layout::csv;
  return result;
}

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

bool needsQuotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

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
    case ReadError::utf16: return "UTF-16 text; save the file as CSV UTF-8 or CSV";
    case ReadError::badUtf8AfterBom: return "bytes that are not UTF-8 in a file marked as UTF-8";
    case ReadError::neitherUtf8NorGbk: return "bytes that are neither UTF-8 nor GBK";
    case ReadError::quoteInsideField: return "a quote inside a field that does not start with one";
    case ReadError::unclosedQuote: return "a quoted field is never closed";
    case ReadError::textAfterClosingQuote: return "text after the closing quote of a field";
    case ReadError::tooManyColumns: return "more than two columns";
    case ReadError::noContentColumn: return "a row without the content column";
  }
  return "";
}

bool isValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = sequenceLength(bytes.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

ReadResult read(std::string_view bytes, const GbkToUtf8& fromGbk) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return failure(1, ReadError::utf16);
  Encoding encoding;
  std::string converted;
  std::string_view text;
  if (bytes.starts_with(kBom)) {
    encoding = Encoding::utf8WithBom;
    text = bytes.substr(kBom.size());
    if (const size_t line = firstBadUtf8Line(text)) return failure(line, ReadError::badUtf8AfterBom);
  } else if (isValidUtf8(bytes)) {
    encoding = Encoding::utf8;
    text = bytes;
  } else {
    encoding = Encoding::gbk;
    size_t badLine = 0;
    auto utf8 = gbkToUtf8(bytes, fromGbk, &badLine);
    if (!utf8) return failure(badLine, ReadError::neitherUtf8NorGbk);
    converted = std::move(*utf8);
    text = converted;
  }
  ReadResult result = startsWithHeader(text) ? readCsv(text) : readPlainText(text);
  result.encoding = encoding;
  return result;
}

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
