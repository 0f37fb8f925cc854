/*
 * Backs up the data folder to the desktop and restores it from a chosen archive, for the settings
 * window. A backup zips the data folder inside a temporary work folder, renames that zip to .tvz,
 * and zips it with a copy of the running executable into a stamped file on the desktop. A restore
 * copies the chosen archive to the temp folder, extracts it into a fresh sibling of the data
 * folder, checks that it opens as a phrase store, and swaps the folders by renames. File choice
 * and messages go through the replaceable backupDialogs, and each outcome ends in one message box.
 */
#include "settings/backup_restore.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "core/diagnostics.h"
#include "core/files.h"
#include "core/phrase_store.h"
#include "core/shell_folders.h"
#include "settings/zip_archive.h"

namespace {

constexpr wchar_t kRestoreFilter[] = L"塔沃林 备份文件（*.tvz)|*.tvz";

std::optional<std::wstring> chooseWithDialog(HWND owner) {
  // lpstrFilter points into this string, so it must live until GetOpenFileNameW returns.
  const std::wstring filter = dialogFilter(kRestoreFilter);
  std::wstring file(32768, L'\0');
  // The brace sets lStructSize, the first member, and zeroes all other fields.
  OPENFILENAMEW dialog{sizeof(dialog)};
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // The data paths may be relative when the system names no application data folder: keep the
  // current folder as it is.
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // A cancel and a dialog error both give nothing, so the caller treats them the same.
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  // The dialog writes a NUL-terminated path into the 32768-character buffer; the string is cut at
  // that NUL.
  file.resize(file.find(L'\0'));
  return file;
}

// The owner is left to the message box itself; only windows recorded in `disabled` are enabled
// again afterwards.
struct OtherWindows {
  HWND owner;
  std::vector<HWND> disabled;
};

BOOL CALLBACK disableOther(HWND window, LPARAM param) {
  auto* others = reinterpret_cast<OtherWindows*>(param);
  // EnableWindow returns zero when the window was enabled before, so only windows this call really
  // disabled are recorded. Windows that were already disabled stay disabled afterwards.
  if (window != others->owner && IsWindowEnabled(window) && !EnableWindow(window, FALSE))
    others->disabled.push_back(window);
  return TRUE;
}

// Modal for all the program's windows: the box itself disables its owner, this the others.
void showMessageBox(HWND owner, const std::wstring& text, const std::wstring& title) {
  OtherWindows others{owner, {}};
  // Only top-level windows of the calling thread are visited.
  EnumThreadWindows(GetCurrentThreadId(), disableOther, reinterpret_cast<LPARAM>(&others));
  MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK);
  for (HWND window : others.disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
}

// Deletes a folder and everything in it, read-only files too. Links inside are removed, not followed.
void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + found.cFileName;
      // Clearing the attributes lets read-only files and folders be deleted.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW(path.c_str());
      else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        RemoveDirectoryW(path.c_str());
      else
        removeTree(path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Failures along the way are ignored. On a missing folder the search fails and this call fails
  // too, so clearing a folder that does not exist is harmless.
  RemoveDirectoryW(folder.c_str());
}

// A new, empty folder beside path: path + suffix + a number.
std::optional<std::wstring> createSibling(const std::wstring& path, const wchar_t* suffix) {
  for (int n = 1; n <= 1000; ++n) {
    const std::wstring candidate = path + suffix + std::to_wstring(n);
    // Creating the folder both tests the name and reserves it. With data folder "D:\Data" the
    // tries are "D:\Data.restore-1", then "-2", and so on up to 1000.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
    // Any failure other than an existing name ends the search at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::wstring> unusedSibling(const std::wstring& path, const wchar_t* suffix) {
  for (int n = 1; n <= 1000; ++n) {
    const std::wstring candidate = path + suffix + std::to_wstring(n);
    // Only checks the name; the rename that takes it comes later.
    if (!files::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

// A virus scanner or an indexer may hold a file of the folder for a moment.
bool renameFolder(const std::wstring& from, const std::wstring& to) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (MoveFileW(from.c_str(), to.c_str())) return true;
    // There are five tries 100 ms apart, so a rename is given up after about half a second.
    Sleep(100);
  }
  return false;
}

enum class RestoreResult { restored, damaged, busy };

// Extracts the archive into a fresh folder beside the data folder, checks it, and exchanges the two
// folders by renames; the former folder goes back into place when the second rename fails.
RestoreResult replaceDataFolder(const std::wstring& archive, const std::wstring& dataFolder) {
  const auto fresh = createSibling(dataFolder, L".restore-");
  if (!fresh) return RestoreResult::busy;
  // Any result other than 1 counts as a refused archive, and the partly extracted folder is
  // removed.
  if (std::string reason; zipExtract(archive, *fresh, &reason) != 1) {
    diagnostics::report(L"restore", "the archive was refused: " + reason);
    removeTree(*fresh);
    return RestoreResult::damaged;
  }
  // Holding the store open also keeps any other access from the files while the folders change places.
  PhraseStore store;
  // Opening the extracted store checks that the archive holds data this program reads before
  // anything in place changes.
  if (!store.open(*fresh + L"\\Tvl.edb", true)) {
    diagnostics::report(L"restore", L"the archive holds no phrase store this program reads");
    removeTree(*fresh);
    return RestoreResult::damaged;
  }
  // When no data folder exists yet, nothing is moved aside, moved back or removed.
  const bool hadData = files::exists(dataFolder);
  const auto aside = unusedSibling(dataFolder, L".old-");
  bool swapped = false;
  // The data folder is renamed to the aside name first, then the fresh folder takes its name. If
  // that second move fails, the aside folder is moved back, so the former data stays in place.
  if (aside && (!hadData || renameFolder(dataFolder, *aside))) {
    swapped = MoveFileW(fresh->c_str(), dataFolder.c_str());
    if (!swapped && hadData) MoveFileW(aside->c_str(), dataFolder.c_str());
  }
  // The error code is read before store.close() can overwrite it.
  const DWORD error = swapped ? 0 : GetLastError();
  // The store sits inside the extracted folder and must be closed before a failed attempt deletes
  // that folder.
  store.close();
  if (!swapped) {
    diagnostics::report(L"restore", L"the data folder could not be exchanged", error);
    removeTree(*fresh);
    return RestoreResult::busy;
  }
  // The old data is deleted only after the new folder is in place.
  if (hadData) removeTree(*aside);
  return RestoreResult::restored;
}

}  // namespace

BackupDialogs backupDialogs = {chooseWithDialog, showMessageBox};

BackupPlaces backupPlacesFor(const std::wstring& dataFolder) {
  BackupPlaces places;
  places.tempFolder = shell_folders::temp();
  places.desktopFolder = shell_folders::desktop();
  places.dataFolder = dataFolder;
  std::wstring program(32768, L'\0');
  // GetModuleFileNameW returns the length without the terminating NUL, or zero on failure. On zero
  // the path is empty, and the executable copy in a backup then fails.
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  places.programPath = program;
  return places;
}

std::wstring backupStamp(const SYSTEMTIME& now) {
  std::wstring stamp =
      std::to_wstring(now.wYear) + L"年" + std::to_wstring(now.wMonth) + L"月" + std::to_wstring(now.wDay) + L"日";
  // Each part is kept when it or any smaller part is nonzero. For example, 14:03:00 gives "14时3分",
  // 0:00:05 gives "0时0分5秒", and midnight gives the date alone; numbers are not zero-padded.
  const bool seconds = now.wSecond != 0, minutes = seconds || now.wMinute != 0, hours = minutes || now.wHour != 0;
  if (hours) stamp += std::to_wstring(now.wHour) + L"时";
  if (minutes) stamp += std::to_wstring(now.wMinute) + L"分";
  if (seconds) stamp += std::to_wstring(now.wSecond) + L"秒";
  return stamp;
}

std::wstring dialogFilter(std::wstring_view barSeparated) {
  std::wstring filter(barSeparated);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  // For example, "a|*.a" becomes "a", NUL, "*.a", NUL, and the string's terminator adds the second
  // NUL.
  filter += L'\0';  // the string's own terminator makes the second
  return filter;
}

bool backupDataTo(HWND owner, const BackupPlaces& places, const SYSTEMTIME& now) {
  // tempFolder ends with a backslash, so the name is appended directly.
  const std::wstring work = places.tempFolder + L"备份文件";
  removeTree(work);
  CreateDirectoryW(work.c_str(), nullptr);
  const std::wstring dataArchive = work + L"\\塔沃数据.tvz";
  const std::wstring firstName = work + L"\\塔沃数据.zip";
  // The && chain stops at the first failing step. The copy of the executable may overwrite an
  // existing one (FALSE), and the outer zip packs the whole work folder.
  const bool ok = zipCompress(places.dataFolder, firstName) == 1 && MoveFileW(firstName.c_str(), dataArchive.c_str()) &&
                  CopyFileW(places.programPath.c_str(), (work + L"\\塔沃林.exe").c_str(), FALSE) &&
                  zipCompress(work, places.desktopFolder + L"塔沃备份" + backupStamp(now) + L".zip") == 1;
  if (!ok) {
    const DWORD error = GetLastError();
    diagnostics::report(L"backup", L"the backup could not be made", error);
  }
  // The work folder is removed whether the backup worked or not.
  removeTree(work);
  backupDialogs.showMessage(owner, ok ? kBackupDoneText : kBackupFailedText, kBackupTitle);
  return ok;
}

bool restoreDataFrom(HWND owner, const BackupPlaces& places) {
  const auto chosen = backupDialogs.chooseDataArchive(owner);
  if (!chosen) return false;
  const std::wstring copy = places.tempFolder + L"塔沃数据.zip";
  // A copy that cannot be made leaves the result at damaged.
  RestoreResult result = RestoreResult::damaged;
  // Only a copy made here is deleted: the chosen file may itself be named like the copy.
  if (CopyFileW(chosen->c_str(), copy.c_str(), FALSE)) {
    result = replaceDataFolder(copy, places.dataFolder);
    DeleteFileW(copy.c_str());
  }
  switch (result) {
    case RestoreResult::restored: backupDialogs.showMessage(owner, kRestoreDoneText, kRestoreTitle); break;
    case RestoreResult::damaged: backupDialogs.showMessage(owner, kRestoreDamagedText, kRestoreTitle); break;
    case RestoreResult::busy: backupDialogs.showMessage(owner, kRestoreBusyText, kRestoreTitle); break;
  }
  return result == RestoreResult::restored;
}

void backupData(HWND owner, const std::wstring& dataFolder) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  backupDataTo(owner, backupPlacesFor(dataFolder), now);
}

bool restoreData(HWND owner, const std::wstring& dataFolder) {
  return restoreDataFrom(owner, backupPlacesFor(dataFolder));
}
