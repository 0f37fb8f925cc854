/*
 * Turns the per-program section's lines into send-key rules and answers which send key a program
 * gets. Parsing keeps only the first valid line for each exe name, compared without regard to
 * case, so sendKeyFor can stop at its first match. Writing lays the rules back out as decimal
 * SendKey values and replaces the whole section through SettingsFile.
 */
#include "core/program_send_keys.h"

#include <windows.h>

#include <algorithm>

#include "core/settings_file.h"
#include "core/text.h"

namespace {

// Strips spaces and tabs at both ends only, e.g. " a b\t" gives "a b"; a string of nothing else
// gives empty.
std::wstring trimmed(const std::wstring& s) {
  const size_t first = s.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

std::wstring exeFileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return trimmed(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// Exe names compare as Windows compares file names: without regard to case, Chinese names included.
bool sameProgram(const std::wstring& a, const std::wstring& b) {
  const std::wstring x = exeFileName(a), y = exeFileName(b);
  // An empty name never matches, not even another empty one, so a path ending in a separator names
  // no program.
  return !x.empty() && CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

ProgramSendKeys parseProgramSendKeys(const std::vector<std::pair<std::wstring, std::wstring>>& lines) {
  ProgramSendKeys rules;
  for (const auto& [program, value] : lines) {
    const std::wstring v = trimmed(value);
    // Only a single character from 0 to 3 counts, so "10" or "" are dropped; its distance from '0'
    // is the SendKey value.
    if (v.size() != 1 || v[0] < L'0' || v[0] > L'3' || exeFileName(program).empty()) continue;
    // A later line naming an exe already kept, in any case, is skipped, so the first one wins.
    const bool named = std::any_of(rules.begin(), rules.end(), [&](const ProgramSendKey& r) { return sameProgram(r.program, program); });
    if (!named) rules.push_back({exeFileName(program), static_cast<SendKey>(v[0] - L'0')});
  }
  return rules;
}

SendKey sendKeyFor(const ProgramSendKeys& rules, const std::wstring& program, SendKey general) {
  for (const ProgramSendKey& r : rules)
    if (sameProgram(r.program, program)) return r.key;
  return general;
}

ProgramSendKeys readProgramSendKeys(const std::wstring& ini) {
  return parseProgramSendKeys(SettingsFile::readSection(ini, kProgramSendKeysSection));
}

bool writeProgramSendKeys(const std::wstring& ini, const ProgramSendKeys& rules) {
  std::vector<std::pair<std::wstring, std::wstring>> lines;
  for (const ProgramSendKey& r : rules) lines.emplace_back(r.program, text::decimal(static_cast<int>(r.key)));
  return SettingsFile::writeSection(ini, kProgramSendKeysSection, lines);
}
