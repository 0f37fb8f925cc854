#pragma once
#include <string>
#include <vector>

// A fresh phrase store at path holding these phrases, in order (a failure fails the test).
void writeStorePhrases(const std::wstring& path, const std::vector<std::wstring>& phrases);
// The phrases of the store's default group, in order; empty when it cannot be opened.
std::vector<std::wstring> readStorePhrases(const std::wstring& path);
