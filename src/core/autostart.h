#pragma once
#include <string>

// Starting with Windows: the value "Tavolin" under the user's Run key (HKCU, kRunKey) holding this program's
// quoted path. The registry is the one record of it.
namespace autostart {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kValueName[] = L"Tavolin";

// The value as Windows runs it: this program's path in quotes.
std::wstring command();
// Whether the Run key names this program (any path: the program may have been moved since).
bool enabled();
// Writes or removes the value; false when the registry refused (the error is in GetLastError()).
bool setEnabled(bool on);

}  // namespace autostart
