/*
 * Maps the build's host paths to paths Wine can open and runs test processes through ProcessGuard.
 * A guard holds one process handle at a time and ends that process before starting another and
 * when the guard goes.
 */
#include "e2e/support/process.h"

namespace e2e {
namespace {

// The build passes host paths ("/work/..."); Wine shows the host's root as drive Z:.
std::wstring windowsPath(const char* hostPath) {
  std::wstring path;
  // Each byte becomes one wchar_t unchanged; a relative path gets backslashes but no drive.
  for (const char* p = hostPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return hostPath[0] == '/' ? L"Z:" + path : path;
}

}  // namespace

std::wstring tavolinExe() { return windowsPath(TAVOLIN_EXE); }
std::wstring chatStandinExe() { return windowsPath(CHAT_STANDIN_EXE); }
std::wstring screenshotFolder() { return windowsPath(SCREENSHOT_DIR); }

bool ProcessGuard::start(const std::wstring& exe, const std::wstring& arguments) {
  terminate();
  // The program's path is quoted as the first word so a path with spaces stays whole.
  std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  pid_ = info.dwProcessId;
  return true;
}

bool ProcessGuard::running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ProcessGuard::waitForExit(DWORD timeoutMs) {
  // Nothing, both when there is no process and when it still runs at the timeout.
  if (!process_ || WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void ProcessGuard::terminate() {
  if (running()) {
    TerminateProcess(process_.get(), 1);
    // Waits up to 10 seconds for the process to end before letting the handle go.
    WaitForSingleObject(process_.get(), 10000);
  }
  process_.reset();
  pid_ = 0;
}

}  // namespace e2e
