/*
 * Reads a whole file into memory, and replaces a whole file by writing a sibling named path plus
 * ".new" and moving it over the target. Every handle is held in a UniqueHandle, so each early
 * return closes it. readAll refuses files above 0x7FFFFFFF bytes and returns nothing on any failed
 * or empty read. replaceAtomically deletes the temporary whenever the write, the flush or the move
 * fails.
 */
#include "core/files.h"

#include <windows.h>

#include <algorithm>

#include "core/handles.h"

namespace files {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<std::string> readAll(const std::wstring& path) {
  UniqueHandle file = adoptFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD done = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    // ReadFile takes a DWORD count, so reads go in chunks of at most 1u << 30 bytes; a file of
    // 0x7FFFFFFF bytes takes one full chunk and then the rest.
    DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 30));
    // A read that returns zero bytes before the end means the file got shorter after its size was
    // taken; this returns nothing instead of looping forever.
    if (!ReadFile(file.get(), bytes.data() + at, want, &done, nullptr) || done == 0) return std::nullopt;
    at += done;
  }
  return bytes;
}

bool replaceAtomically(const std::wstring& path, const std::string& bytes) {
  const std::wstring temp = path + L".new";
  {
    // Share mode 0 keeps other openers away from the temporary while it is written, and
    // CREATE_ALWAYS truncates a ".new" left by an earlier failed attempt.
    UniqueHandle file = adoptFileHandle(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    size_t at = 0;
    bool ok = true;
    while (ok && at < bytes.size()) {
      DWORD done = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 30));
      // A short write counts as a failure, so a disk that fills up part way never produces a
      // truncated file.
      ok = WriteFile(file.get(), bytes.data() + at, want, &done, nullptr) && done == want;
      at += done;
    }
    if (!ok || !FlushFileBuffers(file.get())) {
      // The handle was opened without sharing, so it must be closed before DeleteFileW can remove
      // the file.
      file.reset();
      DeleteFileW(temp.c_str());
      return false;
    }
  }
  // The inner block has already closed the handle. MOVEFILE_WRITE_THROUGH makes the call return
  // only once the move has been flushed.
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace files
