#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "core/phrase_library.h"
#include "core/phrase_store.h"
#include "core/portable/csv_phrases.h"

// Import into and export out of the phrase store through the csv module: a CSV file as Excel writes it or a
// plain text file, one phrase per line.
namespace phrase_transfer {

struct ImportOutcome {
  bool ok = false;
  size_t added = 0;   // phrases in the file; on merge, less those skipped
  size_t line = 0;    // when the file was refused: its line where reading stopped (1-based), else 0
  std::wstring message;  // for the user when not ok
};

// One change: a file that cannot be read, or a store that cannot be written, changes nothing.
ImportOutcome importFile(PhraseLibrary& library, const std::wstring& filePath, PhraseStore::ImportMode mode);

// Why a file was refused, as the user is told it (the English reason goes to the log).
std::wstring refusalReason(csv_phrases::ReadError error);

// UTF-8 with a byte order mark, so that Excel shows the Chinese; false when the file could not be written.
bool exportFile(PhraseLibrary& library, const std::wstring& filePath);

// The file dialogs, replaceable so that tests never wait for a person; nothing when cancelled.
struct TransferDialogs {
  std::optional<std::wstring> (*chooseImportFile)(HWND owner);
  std::optional<std::wstring> (*chooseExportFile)(HWND owner, const std::wstring& proposed);
  std::optional<std::wstring> (*choosePictureFile)(HWND owner);  // a phrase's picture
};
extern TransferDialogs transferDialogs;

// "快捷文字.csv" on the desktop.
std::wstring proposedExportPath();

}  // namespace phrase_transfer

inline constexpr wchar_t kImportTitle[] = L"导入";
inline constexpr wchar_t kImportQuestion[] =
    L"导入的短语如何放入？\r\n\r\n是：合并，追加到现有短语之后（同一分组里已有的短语跳过）\r\n"
    L"否：替换，删除现有的全部短语和分组，只保留导入的\r\n取消：不导入";
inline constexpr wchar_t kExportTitle[] = L"导出";
inline constexpr wchar_t kExportFailedText[] = L"导出失败：文件无法写入。";
