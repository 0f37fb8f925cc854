/*
 * Writes timestamped one-line reports to the debugger output and, once a log folder is set,
 * appends them as UTF-8 to a log file there. One SRW lock guards the log path and keeps appends
 * from interleaving, since reports may come from several threads. Before each write, the file is
 * renamed to a ".1" sibling when the new line would take it past kLogCap.
 */
#include "core/diagnostics.h"

#include <windows.h>

#include <cstdio>

#include "core/text.h"

namespace diagnostics {
namespace {

SRWLOCK gLock = SRWLOCK_INIT;  // sends and the clipboard's owner may report from other threads
std::wstring gLogPath;

// Line breaks become spaces so that each report stays on one log line.
std::wstring oneLine(std::wstring_view part) {
  std::wstring line(part);
  for (wchar_t& c : line)
    if (c == L'\r' || c == L'\n') c = L' ';
  return line;
}

unsigned long long sizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A file that cannot be queried counts as empty, so a missing log is simply created.
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<unsigned long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// Opened and closed per line: a handle kept open would stop a restore from exchanging the data folder.
// A line that cannot be written is lost; reporting that would only loop.
void append(const std::wstring& path, const std::string& bytes) {
  // The rename replaces any older ".1" file; if it fails, the line is still appended to the
  // oversized file.
  if (sizeOf(path) + bytes.size() > kLogCap)
    MoveFileExW(path.c_str(), (path + L".1").c_str(), MOVEFILE_REPLACE_EXISTING);
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

std::wstring formatLine(const LocalTime& at, std::wstring_view where, std::wstring_view what, unsigned long error) {
  wchar_t stamp[32];
  swprintf(stamp, 32, L"%04d-%02d-%02d %02d:%02d:%02d.%03d", at.year, at.month, at.day, at.hour, at.minute, at.second,
           at.millisecond);
  std::wstring line = std::wstring(stamp) + L" [" + oneLine(where) + L"] " + oneLine(what);
  // A zero error adds nothing; any other is appended in decimal, so error 5 gives " (error 5)".
  if (error != 0) line += L" (error " + std::to_wstring(error) + L")";
  return line;
}

void setLogFolder(const std::wstring& folder) {
  AcquireSRWLockExclusive(&gLock);
  // An empty folder turns file logging off; reports then reach only the debugger.
  gLogPath = folder.empty() ? std::wstring() : folder + L"\\" + kLogName;
  ReleaseSRWLockExclusive(&gLock);
}

std::wstring logPath() {
  AcquireSRWLockExclusive(&gLock);
  std::wstring path = gLogPath;
  ReleaseSRWLockExclusive(&gLock);
  return path;
}

void report(const wchar_t* where, const std::wstring& what, unsigned long error) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::wstring line = formatLine({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds},
                                       where ? where : L"", what, error);
  OutputDebugStringW((L"Tavolin: " + line + L"\n").c_str());
  AcquireSRWLockExclusive(&gLock);
  if (!gLogPath.empty()) append(gLogPath, text::toUtf8(line + L"\r\n"));
  ReleaseSRWLockExclusive(&gLock);
}

void report(const wchar_t* where, const char* what, unsigned long error) {
  report(where, text::fromUtf8(what ? what : ""), error);
}

void report(const wchar_t* where, const std::string& what, unsigned long error) { report(where, text::fromUtf8(what), error); }

}  // namespace diagnostics
