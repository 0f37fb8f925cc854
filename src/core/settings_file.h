#pragma once
#include <string>
#include <utility>
#include <vector>

// A private-profile (INI) file whose section names, keys and values are code page 936 bytes, as the
// program's existing files hold them. Used for "Tvl.ini" and the picture folder's "Picture.ini".
namespace SettingsFile {

// The stored value, or fallback when the file or the key is missing. Never creates or changes the file.
std::wstring read(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& fallback = L"");

// Stores one key, creating the file and the section when missing; false when the file could not be
// written (the former file is then unchanged).
bool write(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& value);
// Stores several keys of one section in one write of the file: all of them or none.
bool write(const std::wstring& path, const std::wstring& section,
           const std::vector<std::pair<std::wstring, std::wstring>>& keysAndValues);

// Every key of a section with its value, in file order; none when the file or the section is missing.
std::vector<std::pair<std::wstring, std::wstring>> readSection(const std::wstring& path, const std::wstring& section);
// Makes the section hold exactly these keys (none: the section goes) in one write; false when the file could not
// be written.
bool writeSection(const std::wstring& path, const std::wstring& section,
                  const std::vector<std::pair<std::wstring, std::wstring>>& keysAndValues);

// How many writes this process has made (successful ones, to any file): tests count what an action writes.
unsigned long writeCount();

// The stored text read as an integer (its leading integer, else 0) or as a number (its leading number with an optional fraction, else 0).
int readInteger(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& fallback);
double readNumber(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& fallback);

}  // namespace SettingsFile
