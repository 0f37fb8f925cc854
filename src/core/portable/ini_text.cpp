#include "core/portable/ini_text.h"

#include <vector>

namespace ini_text {
namespace {

struct Line {
  size_t begin;     // first byte of the line
  size_t end;       // one past its last byte before the line break
  size_t next;      // first byte of the following line
};

std::vector<Line> splitLines(std::string_view file) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t nl = file.find('\n', pos);
    size_t next = nl == std::string_view::npos ? file.size() : nl + 1;
    size_t end = nl == std::string_view::npos ? file.size() : nl;
    if (end > pos && file[end - 1] == '\r') --end;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Names compare as the profile functions compare them: ASCII letters ignore case. Names with
// double-byte characters compare exactly, since a trail byte may look like an ASCII letter.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (!isAscii(a) || !isAscii(b)) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

struct Located {
  std::optional<size_t> sectionLine;  // index of the section's header line
  std::optional<size_t> keyLine;      // index of the key's line
  size_t lastLineOfSection = 0;       // last non-blank line of the section (header included)
};

Located locate(const std::vector<Line>& lines, std::string_view file, std::string_view section,
               std::string_view key) {
  Located at;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = file.substr(lines[i].begin, lines[i].end - lines[i].begin);
    if (auto name = sectionName(text)) {
      if (inSection) break;  // the first section of that name is the one the profile functions use
      inSection = sameName(*name, section);
      if (inSection) at.sectionLine = at.lastLineOfSection = i;
      continue;
    }
    if (!inSection) continue;
    if (!trim(text).empty()) at.lastLineOfSection = i;
    if (auto kv = keyLine(text); kv && !at.keyLine && sameName(kv->key, key)) at.keyLine = i;
  }
  return at;
}

// Completes the line break after the text so far when its last line has none, or only the "\r" of one: a
// line added after a lone "\r" would otherwise be read as part of the line before it.
void endLine(std::string& out, bool noBreak) {
  if (!out.empty() && out.back() == '\r') out.append("\n");
  else if (noBreak) out.append("\r\n");
}

std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

std::optional<std::string> find(std::string_view file, std::string_view section, std::string_view key) {
  auto lines = splitLines(file);
  Located at = locate(lines, file, section, key);
  if (!at.keyLine) return std::nullopt;
  const Line& line = lines[*at.keyLine];
  return unquoted(keyLine(file.substr(line.begin, line.end - line.begin))->value);
}

std::string set(std::string_view file, std::string_view section, std::string_view key, std::string_view value) {
  auto lines = splitLines(file);
  Located at = locate(lines, file, section, key);
  std::string entry = std::string(key) + "=" + std::string(value);
  std::string out;
  if (at.keyLine) {
    const Line& line = lines[*at.keyLine];
    out.append(file.substr(0, line.begin)).append(entry).append(file.substr(line.end));
    return out;
  }
  if (at.sectionLine) {
    const Line& last = lines[at.lastLineOfSection];
    out.append(file.substr(0, last.next));
    endLine(out, last.next == last.end);
    out.append(entry).append("\r\n").append(file.substr(last.next));
    return out;
  }
  out.append(file);
  endLine(out, !out.empty() && out.back() != '\n');
  out.append("[").append(section).append("]\r\n").append(entry).append("\r\n");
  return out;
}

std::vector<std::pair<std::string, std::string>> entries(std::string_view file, std::string_view section) {
  std::vector<std::pair<std::string, std::string>> out;
  bool inSection = false, seen = false;
  for (const Line& line : splitLines(file)) {
    std::string_view text = file.substr(line.begin, line.end - line.begin);
    if (auto name = sectionName(text)) {
      if (inSection) break;
      inSection = !seen && sameName(*name, section);
      seen = seen || inSection;
      continue;
    }
    if (!inSection) continue;
    auto kv = keyLine(text);
    if (!kv || kv->key.empty()) continue;
    bool again = false;
    for (const auto& [key, value] : out) again = again || sameName(key, kv->key);
    if (!again) out.emplace_back(std::string(kv->key), unquoted(kv->value));
  }
  return out;
}

std::string replaceSection(std::string_view file, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& keysAndValues) {
  std::string body;
  for (const auto& [key, value] : keysAndValues) body.append(key).append("=").append(value).append("\r\n");
  auto lines = splitLines(file);
  // The section's lines: from its header to the line before the next header.
  std::optional<size_t> first, end;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = sectionName(file.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (!name) continue;
    if (first) {
      end = i;
      break;
    }
    if (sameName(*name, section)) first = i;
  }
  std::string out;
  if (!first) {
    out.append(file);
    if (body.empty()) return out;
    if (!out.empty() && out.back() != '\n') out.append("\r\n");
    return out.append("[").append(section).append("]\r\n").append(body);
  }
  const size_t from = lines[*first].begin;
  const size_t to = end ? lines[*end].begin : file.size();
  out.append(file.substr(0, from));
  if (!body.empty()) {
    out.append(file.substr(from, lines[*first].end - from)).append("\r\n").append(body);
    if (end) out.append("\r\n");  // a blank line before the next section, as written by hand
  }
  return out.append(file.substr(to));
}

}  // namespace ini_text
