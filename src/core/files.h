#pragma once
#include <optional>
#include <string>

// Whole-file reads and crash-safe whole-file writes.
namespace files {

bool exists(const std::wstring& path);  // a file or a folder
std::optional<std::string> readAll(const std::wstring& path);

// Writes the bytes to a new file beside path, flushes it to disk, then puts it in place of path in one
// step. A failure at any point leaves the former file as it was.
bool replaceAtomically(const std::wstring& path, const std::string& bytes);

}  // namespace files
