/*
 * Reads and writes INI files by loading the whole file as bytes and converting names and values to
 * and from code page 936 around the ini_text helpers. Each write reads the current bytes, applies
 * every change in memory, then replaces the file in one step through files::replaceAtomically, so
 * a failed write leaves the former file. Only a successful replacement bumps the process-wide
 * counter. readInteger and readNumber parse the text that read returns, so a fallback is parsed
 * exactly like stored text.
 */
#include "core/settings_file.h"

#include <atomic>

#include "core/files.h"
#include "core/portable/ini_text.h"
#include "core/portable/number_text.h"
#include "core/text.h"

namespace SettingsFile {
namespace {

// The profile functions read values into a 10240-byte buffer.
constexpr size_t kMaxValueBytes = 10239;

// Atomic, so writes from any thread are counted without a lock.
std::atomic<unsigned long> gWrites{0};

}  // namespace

std::wstring read(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& fallback) {
  auto file = files::readAll(path);
  if (!file) return fallback;
  auto value = ini_text::find(*file, text::toGbk(section), text::toGbk(key));
  if (!value) return fallback;
  // A longer value is cut to the length the profile functions' buffer holds, one byte of the 10240
  // being left for its terminator.
  if (value->size() > kMaxValueBytes) value->resize(kMaxValueBytes);
  return text::fromGbk(*value);
}

bool write(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  return write(path, section, {{key, value}});
}

bool write(const std::wstring& path, const std::wstring& section,
           const std::vector<std::pair<std::wstring, std::wstring>>& keysAndValues) {
  // When readAll gives nothing, the edit starts from empty bytes, so the write creates a file
  // holding only these keys.
  std::string bytes = files::readAll(path).value_or(std::string());
  for (const auto& [key, value] : keysAndValues)
    bytes = ini_text::set(bytes, text::toGbk(section), text::toGbk(key), text::toGbk(value));
  if (!files::replaceAtomically(path, bytes)) return false;
  ++gWrites;
  return true;
}

std::vector<std::pair<std::wstring, std::wstring>> readSection(const std::wstring& path, const std::wstring& section) {
  std::vector<std::pair<std::wstring, std::wstring>> out;
  auto file = files::readAll(path);
  if (!file) return out;
  for (const auto& [key, value] : ini_text::entries(*file, text::toGbk(section)))
    out.emplace_back(text::fromGbk(key), text::fromGbk(value));
  return out;
}

bool writeSection(const std::wstring& path, const std::wstring& section,
                  const std::vector<std::pair<std::wstring, std::wstring>>& keysAndValues) {
  std::vector<std::pair<std::string, std::string>> bytes;
  for (const auto& [key, value] : keysAndValues) bytes.emplace_back(text::toGbk(key), text::toGbk(value));
  // Built from the current bytes, or from empty when none are read, and written in one
  // replacement.
  const std::string file = ini_text::replaceSection(files::readAll(path).value_or(std::string()), text::toGbk(section), bytes);
  if (!files::replaceAtomically(path, file)) return false;
  ++gWrites;
  return true;
}

unsigned long writeCount() { return gWrites; }

int readInteger(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& fallback) {
  // Converted back to code page 936 bytes because the number_text parsers read bytes; a missing
  // key parses the fallback, e.g. "4" gives 4.
  return number_text::truncateToInt(static_cast<double>(number_text::leadingInteger(text::toGbk(read(path, section, key, fallback)))));
}

double readNumber(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& fallback) {
  return number_text::leadingNumber(text::toGbk(read(path, section, key, fallback)));
}

}  // namespace SettingsFile
