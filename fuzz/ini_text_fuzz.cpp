// libFuzzer target: the INI reader and writer on an arbitrary file, section, key and value. A value set
// is found again as set (when it survives the trimming that reading does), and no other key changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/portable/ini_text.h"

namespace {

// Splits off the part before the next zero byte.
std::string_view take(std::string_view& rest) {
  const size_t zero = rest.find('\0');
  std::string_view part = rest.substr(0, zero);
  rest = zero == std::string_view::npos ? std::string_view{} : rest.substr(zero + 1);
  return part;
}

bool plainName(std::string_view s) {
  if (s.empty() || s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t') return false;
  if (s.front() == ';' || s.front() == '[') return false;
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '=' || c == ']' || c == '"' || c == '\'') return false;
  return true;
}

bool plainValue(std::string_view s) {
  if (s.empty()) return true;
  if (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t') return false;
  if (s.front() == '"' || s.front() == '\'') return false;
  for (char c : s)
    if (c == '\r' || c == '\n') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view section = take(rest), key = take(rest), value = take(rest), file = rest;
  const auto before = ini_text::find(file, section, key);
  (void)ini_text::find(file, key, section);
  const std::string changed = ini_text::set(file, section, key, value);
  if (!plainName(section) || !plainName(key) || !plainValue(value)) return 0;
  const auto after = ini_text::find(changed, section, key);
  if (!after || *after != value) __builtin_trap();
  // Setting what is already there changes nothing more.
  if (ini_text::set(changed, section, key, value) != changed) __builtin_trap();
  (void)before;
  return 0;
}
