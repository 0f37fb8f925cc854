#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The settings window's "备份" and "还原" buttons. restoreData returns true when the data folder was
// replaced (the caller then refreshes its phrase editor).
void backupData(HWND owner, const std::wstring& dataFolder);
bool restoreData(HWND owner, const std::wstring& dataFolder);

// The folders a backup or a restore works with. The handlers take them from the system; tests give
// throwaway folders.
struct BackupPlaces {
  std::wstring tempFolder;     // with a trailing "\"
  std::wstring desktopFolder;  // with a trailing "\"
  std::wstring dataFolder;     // no trailing separator
  std::wstring programPath;    // the executable copied into a backup
};
BackupPlaces backupPlacesFor(const std::wstring& dataFolder);  // the system's folders and this program

// Packs the data folder into "塔沃数据.tvz", wraps it with the program copy "塔沃林.exe" into
// "塔沃备份<stamp>.zip" on the desktop and tells the user. A left-over work folder is cleared first, so
// stale files never go into a backup; success is reported only when every step worked.
bool backupDataTo(HWND owner, const BackupPlaces& places, const SYSTEMTIME& now);

// Asks for a data archive and puts its contents in place of the data folder, but only when the archive
// is sound and holds a phrase store this program reads; the folder is exchanged in one rename, so a
// failure at any point leaves the former data exactly as it was. Tells the user either way.
bool restoreDataFrom(HWND owner, const BackupPlaces& places);

// "2021年5月7日14时3分9秒": the date, then hour, minute and second, dropping trailing zero parts (a
// whole minute drops the seconds, a whole hour the minutes too, midnight the whole time).
std::wstring backupStamp(const SYSTEMTIME& now);

// "name|pattern|name|pattern" as the open-file dialog wants it: NUL-separated, ending in two NULs.
std::wstring dialogFilter(std::wstring_view barSeparated);

// The open-file dialog and the message boxes, replaceable so that tests never wait for a person.
struct BackupDialogs {
  std::optional<std::wstring> (*chooseDataArchive)(HWND owner);  // nothing when cancelled
  void (*showMessage)(HWND owner, const std::wstring& text, const std::wstring& title);
};
extern BackupDialogs backupDialogs;

inline constexpr wchar_t kBackupDoneText[] = L"【备份成功】\r\n\r\n\r\n备份文件已放置桌面";
inline constexpr wchar_t kBackupFailedText[] = L"【备份失败】\r\n\r\n\r\n未能生成备份文件";
inline constexpr wchar_t kBackupTitle[] = L"备份";
inline constexpr wchar_t kRestoreDoneText[] = L"备份文件已还原！";
inline constexpr wchar_t kRestoreDamagedText[] = L"还原失败：备份文件已损坏或不是本程序的备份，原有数据未改动。";
inline constexpr wchar_t kRestoreBusyText[] = L"还原失败：数据文件夹正被占用，原有数据未改动。";
inline constexpr wchar_t kRestoreTitle[] = L"还原";
