#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "core/handles.h"

namespace e2e {

// The programs under test and the screenshot folder, as paths the Windows side can open.
std::wstring tavolinExe();
std::wstring chatStandinExe();
std::wstring screenshotFolder();

// A process started by a test. The guard terminates it when it goes, whatever the test did meanwhile, so
// a failed case leaves nothing running that could disturb the next one.
class ProcessGuard {
 public:
  ProcessGuard() = default;
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;
  ~ProcessGuard() { terminate(); }

  bool start(const std::wstring& exe, const std::wstring& arguments = L"");
  DWORD pid() const { return pid_; }
  HANDLE handle() const { return process_.get(); }
  bool running() const;
  // The exit code, or nothing when the process still runs after timeoutMs.
  std::optional<DWORD> waitForExit(DWORD timeoutMs);
  void terminate();

 private:
  UniqueHandle process_;
  DWORD pid_ = 0;
};

}  // namespace e2e
