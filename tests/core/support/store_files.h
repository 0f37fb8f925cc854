#pragma once
#include <string>
#include <vector>

// A store file in the earlier single-file format, as the program wrote it before the store became a database.
std::string earlierFormatStore(const std::vector<std::string>& records);

// The phrases of the store's default group in order, read through PhraseStore; nothing when it does not open.
std::vector<std::string> storedRecords(const std::wstring& path);
