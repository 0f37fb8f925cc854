/*
 * Reads and writes this program's value under the current user's Run key. Each call opens the key
 * afresh through openRunKey, which creates it when absent and wraps it so that it closes on every
 * return path. setEnabled stores command()'s quoted module path or deletes the value, leaving the
 * registry status in GetLastError for its caller.
 */
#include "core/autostart.h"

#include <windows.h>

#include <memory>
#include <type_traits>

namespace autostart {
namespace {

struct KeyCloser {
  void operator()(HKEY key) const {
    if (key) RegCloseKey(key);
  }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

UniqueKey openRunKey(REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, access, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) {
    // Registry calls return their status instead of setting it, so it is copied where callers read
    // errors.
    SetLastError(static_cast<DWORD>(status));
    return nullptr;
  }
  return UniqueKey(key);
}

}  // namespace

std::wstring command() {
  std::wstring path(MAX_PATH, L'\0');
  // A result equal to the buffer size means the path was cut short, so the buffer doubles and the
  // call repeats: 260, 520, 1040.
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return L"\"" + path + L"\"";
}

bool enabled() {
  const UniqueKey key = openRunKey(KEY_QUERY_VALUE);
  return key && RegQueryValueExW(key.get(), kValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool setEnabled(bool on) {
  const UniqueKey key = openRunKey(KEY_SET_VALUE | KEY_QUERY_VALUE);
  if (!key) return false;
  LSTATUS status = ERROR_SUCCESS;
  if (on) {
    const std::wstring value = command();
    status = RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  } else {
    status = RegDeleteValueW(key.get(), kValueName);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;  // not there is what was asked
  }
  SetLastError(static_cast<DWORD>(status));
  return status == ERROR_SUCCESS;
}

}  // namespace autostart
