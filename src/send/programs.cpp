#include "send/programs.h"

#include <algorithm>

#include "core/handles.h"
#include "core/program_send_keys.h"

namespace {

std::wstring programOfProcess(DWORD processId) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  wchar_t path[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(path));
  if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
  return exeFileName(std::wstring(path, size));
}

BOOL CALLBACK addProgram(HWND window, LPARAM found) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (!IsWindowVisible(window) || processId == GetCurrentProcessId() || GetWindow(window, GW_OWNER)) return TRUE;
  if (std::wstring program = programOfProcess(processId); !program.empty())
    reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(std::move(program));
  return TRUE;
}

}  // namespace

std::wstring programOfWindow(HWND window) {
  DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId)) return {};
  return programOfProcess(processId);
}

std::vector<std::wstring> programsWithWindows() {
  std::vector<std::wstring> found;
  EnumWindows(addProgram, reinterpret_cast<LPARAM>(&found));
  std::sort(found.begin(), found.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  });
  found.erase(std::unique(found.begin(), found.end(), sameProgram), found.end());
  return found;
}
