/*
 * Packs a folder into a ZIP file and unpacks one into a folder, on top of zip_format's Writer and
 * Reader. zipCompress walks the folder through addContents and streams bytes through FileSink into
 * a ".part" file, which is moved over the archive only after everything is written and flushed.
 * zipExtract reads the whole archive into memory and checks its structure. It then decodes and
 * checks the names and extracts every entry once as a dry run. Only after all of that passes does
 * it create folders and write files, checking each path against short-name aliases.
 */
#include "settings/zip_archive.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/files.h"
#include "core/handles.h"
#include "core/text.h"
#include "settings/portable/zip_format.h"

namespace {

// Converts the UTC write time to local wall-clock fields; if either conversion fails, the
// Timestamp's default value is returned.
zip_format::Timestamp localTime(const FILETIME& written) {
  FILETIME local{};
  SYSTEMTIME t{};
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &t)) return {};
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// Collects the archive in a buffer and hands it to the file in large writes.
class FileSink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  bool put(std::string_view bytes) {
    buffer_.append(bytes);
    // Writes only once the buffer reaches 1 MiB (1 << 20 = 1,048,576 bytes), so a single put of 3
    // MiB leaves in one WriteFile.
    return buffer_.size() < (1u << 20) || flush();
  }
  bool flush() {
    DWORD done = 0;
    // An empty buffer counts as success and a short write counts as failure; the buffer is cleared
    // in both cases.
    const bool ok =
        buffer_.empty() || (WriteFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &done, nullptr) &&
                            done == buffer_.size());
    buffer_.clear();
    return ok;
  }

 private:
  HANDLE file_;
  std::string buffer_;
};

// The contents of folder under the name prefix: its files in listed order, then each sub-folder as an
// entry followed by its own contents. Linked folders (junctions) are not followed.
bool addContents(zip_format::Writer& writer, const std::wstring& folder, const std::string& prefix) {
  WIN32_FIND_DATAW found{};
  HANDLE search =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  // A search that finds nothing counts as an empty folder, and any other error fails the whole
  // pack.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // Entries are collected first and the search is closed before recursing, so only one find handle
  // is open at a time.
  std::vector<WIN32_FIND_DATAW> filesFound, foldersFound;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      filesFound.push_back(found);
    else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      foldersFound.push_back(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);

  for (const auto& file : filesFound) {
    // Each file is read whole into memory; a bad_alloc is caught in zipCompress.
    const auto bytes = files::readAll(folder + L"\\" + file.cFileName);
    if (!bytes || !writer.addFile(prefix + text::toUtf8(file.cFileName), *bytes, localTime(file.ftLastWriteTime)))
      return false;
  }
  for (const auto& sub : foldersFound) {
    // For example, sub-folder "a" under prefix "x/" gives the entry "x/a/", which is also the
    // prefix of its contents.
    const std::string name = prefix + text::toUtf8(sub.cFileName) + "/";
    if (!writer.addFolder(name, localTime(sub.ftLastWriteTime)) ||
        !addContents(writer, folder + L"\\" + sub.cFileName, name))
      return false;
  }
  return true;
}

// The name as Windows compares it: upper case by the invariant rules of the file system.
std::string windowsFold(std::string_view utf8) {
  const std::wstring wide = text::fromUtf8(utf8);
  std::wstring upper(wide.size(), L'\0');
  // The output has the input's length; if the mapping fails, the unfolded name is used, and an
  // empty name skips the call.
  if (!wide.empty() && LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                                     upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0) == 0)
    upper = wide;
  return text::toUtf8(upper);
}

// Entry names as UTF-8: as stored when flagged so, otherwise from code page 936. Nothing when a name is
// not valid in its encoding.
std::optional<std::vector<std::string>> utf8Names(const std::vector<zip_format::Entry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    if (entry.utf8Name || entry.name.empty()) {
      names.push_back(entry.name);
      continue;
    }
    const int size = static_cast<int>(entry.name.size());
    // The first call only measures the wide length; MB_ERR_INVALID_CHARS makes it fail on bytes
    // that are invalid in 936.
    const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, entry.name.data(), size, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, entry.name.data(), size, wide.data(), n);
    names.push_back(text::toUtf8(wide));
  }
  return names;
}

// True when path does not exist, or exists under exactly this last name: a short (8.3) name of another
// file or folder would otherwise let an entry land on it.
bool notAnAlias(const std::wstring& path) {
  if (!files::exists(path)) return true;
  std::wstring longPath(32768, L'\0');
  const DWORD n = GetLongPathNameW(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
  // A result of 0, or one that does not fit the 32768-character buffer, is treated as an alias and
  // refused.
  if (n == 0 || n >= longPath.size()) return false;
  longPath.resize(n);
  const std::wstring_view asked = std::wstring_view(path).substr(path.find_last_of(L'\\') + 1);
  const std::wstring_view real = std::wstring_view(longPath).substr(longPath.find_last_of(L'\\') + 1);
  // The last components are compared without case, so asking for "PROGRA~1" when the real name is
  // "Program Files" gives false.
  return CompareStringOrdinal(asked.data(), static_cast<int>(asked.size()), real.data(), static_cast<int>(real.size()),
                              TRUE) == CSTR_EQUAL;
}

bool makeFolders(const std::wstring& path) {
  // An existing path is accepted only if it is a directory; an existing file of that name fails.
  if (files::exists(path)) return GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY;
  const size_t slash = path.find_last_of(L'\\');
  // Recursion stops at a drive root or a leading backslash: for "C:\a\b" it creates "C:\a", whose
  // slash follows ':'.
  if (slash != std::wstring::npos && slash > 0 && path[slash - 1] != L':' && !makeFolders(path.substr(0, slash)))
    return false;
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool writeFile(const std::wstring& path, const std::string& bytes) {
  // Clears read-only and hidden attributes, since either makes CREATE_ALWAYS fail on an existing
  // file.
  if (files::exists(path)) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  UniqueHandle file = adoptFileHandle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD done = 0;
  return bytes.empty() || (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                           done == bytes.size());
}

// Always returns 0, so call sites can return its result directly.
int refuse(std::string* reason, std::string why) {
  if (reason) *reason = std::move(why);
  return 0;
}

}  // namespace

int zipCompress(const std::wstring& source, const std::wstring& archive) {
  const DWORD attributes = GetFileAttributesW(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  // An existing source that is not a directory fails with 0 instead of -1.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;

  const std::wstring partial = archive + L".part";
  bool ok = false;
  {
    UniqueHandle file = adoptFileHandle(
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    FileSink sink(file.get());
    zip_format::Writer writer([&](std::string_view bytes) { return sink.put(bytes); });
    try {
      // Runs in order and stops at the first failure: entries, then the writer's finish, then the
      // sink's remaining buffer, then the disk flush.
      ok = addContents(writer, source, "") && writer.finish() && sink.flush() && FlushFileBuffers(file.get());
    } catch (const std::bad_alloc&) {
      ok = false;  // a file too large to hold in memory
    }
  }
  if (ok) ok = MoveFileExW(partial.c_str(), archive.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // On any failure the partial file is deleted and an existing archive is left untouched.
  if (!ok) DeleteFileW(partial.c_str());
  return ok ? 1 : 0;
}

int zipExtract(const std::wstring& archive, const std::wstring& folder, std::string* reason) {
  try {
    const auto bytes = files::readAll(archive);
    if (!bytes) return refuse(reason, "cannot read the archive");
    const zip_format::Reader reader(*bytes);
    if (reader.problem() != zip_format::Problem::none) return refuse(reason, zip_format::describe(reader.problem()));
    const auto names = utf8Names(reader.entries());
    if (!names) return refuse(reason, "an entry name is not valid code page 936 text");
    const zip_format::Problem nameProblem = zip_format::checkNames(*names, windowsFold);
    if (nameProblem != zip_format::Problem::none) return refuse(reason, zip_format::describe(nameProblem));
    std::string data;
    // Dry run: every entry is decoded into data and discarded, so a damaged entry is refused
    // before anything is written.
    for (const auto& entry : reader.entries()) {
      const zip_format::Problem p = reader.extract(entry, data);
      if (p != zip_format::Problem::none) return refuse(reason, zip_format::describe(p) + (": " + entry.name));
    }

    if (!makeFolders(folder)) return refuse(reason, "cannot create the folder");
    for (size_t i = 0; i < reader.entries().size(); ++i) {
      const auto& entry = reader.entries()[i];
      // names is parallel to entries, so index i gives this entry's decoded name.
      std::wstring relative = text::fromUtf8((*names)[i]);
      std::replace(relative.begin(), relative.end(), L'/', L'\\');
      // Folder names end with "/", which has become a trailing backslash; "a/b/" becomes "a\b".
      if (entry.folder) relative.pop_back();
      const std::wstring path = folder + L"\\" + relative;
      const std::wstring parent = path.substr(0, path.find_last_of(L'\\'));
      // A top-level entry's parent is folder itself, which is not checked.
      if (!notAnAlias(path) || (parent != folder && !notAnAlias(parent)))
        return refuse(reason, "an entry would land on a short name: " + entry.name);
      if (entry.folder) {
        if (!makeFolders(path)) return refuse(reason, "cannot create the folder of " + entry.name);
        continue;
      }
      if (!makeFolders(parent)) return refuse(reason, "cannot create the folder of " + entry.name);
      // This entry already extracted without problem in the dry run, so its result is not checked
      // again.
      reader.extract(entry, data);
      if (!writeFile(path, data)) return refuse(reason, "cannot write " + entry.name);
    }
    return 1;
  } catch (const std::bad_alloc&) {
    return refuse(reason, "the archive is too large to hold in memory");
  }
}
