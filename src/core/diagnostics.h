#pragma once
#include <string>
#include <string_view>

// What went wrong where no one can be told at once: one line per event in "Tavolin.log" in the data folder
// (and the debugger's output). A line names the place, what failed and the Windows error code; never a
// phrase, clipboard content or anything else the user typed or copied.
namespace diagnostics {

// A log that reaches this size becomes "Tavolin.log.1" (replacing the older one) before the next line.
inline constexpr unsigned long long kLogCap = 256 * 1024;
inline constexpr wchar_t kLogName[] = L"Tavolin.log";

// From now on lines go to "<folder>\Tavolin.log"; an empty folder stops the file (the debugger's output
// only, as before the start names the data folder).
void setLogFolder(const std::wstring& folder);
std::wstring logPath();  // the current log file; empty when there is none

// `error`: a Windows error code, 0 when none applies. Callers take GetLastError() into a local first: building
// the text may change it.
void report(const wchar_t* where, const std::wstring& what, unsigned long error = 0);
void report(const wchar_t* where, const char* what, unsigned long error = 0);  // UTF-8
void report(const wchar_t* where, const std::string& what, unsigned long error = 0);  // UTF-8

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
// "2026-12-13 14:05:09.042 [bar place] Tvl.ini could not be written (error 32)", without a line end; line
// breaks inside the parts become spaces, so one event is always one line.
std::wstring formatLine(const LocalTime& at, std::wstring_view where, std::wstring_view what, unsigned long error);

}  // namespace diagnostics
