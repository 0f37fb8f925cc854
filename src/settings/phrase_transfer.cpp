/*
 * Moves phrases between files and the phrase library. importFile reads the whole file, parses it
 * with csv_phrases::read using a strict GBK fallback decoder, clears picture names that do not
 * refer to a file in the picture folder, and writes the rows in merge or replace mode. After a
 * replace, it deletes the pictures that no imported row names. A refused file gives the user its
 * line and a reason, while the parser's own text goes to the log. exportFile writes the library's
 * rows as CSV. The file dialogs are reached through the transferDialogs table of function
 * pointers, which callers may swap.
 */
#include "settings/phrase_transfer.h"

#include <windows.h>

#include <climits>
#include <set>

#include <commdlg.h>

#include "core/diagnostics.h"
#include "core/files.h"
#include "core/handles.h"
#include "core/shell_folders.h"
#include "settings/backup_restore.h"
#include "core/text.h"

namespace phrase_transfer {

namespace {

// Strict: bytes that are not GBK fail instead of turning into question marks.
std::optional<std::string> gbkToUtf8(std::string_view bytes) {
  // Empty input is an empty result rather than a failure, since the conversion call returns 0 for
  // it.
  if (bytes.empty()) return std::string();
  // MultiByteToWideChar takes an int length.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  // Code page 936 is GBK. The first call, with no buffer, only measures the output;
  // MB_ERR_INVALID_CHARS makes any invalid byte return 0.
  const int wide = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring converted(static_cast<size_t>(wide), L'\0');
  // The second call fills the buffer, and any count other than the measured one counts as a
  // failure.
  if (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), size, converted.data(), wide) != wide) return std::nullopt;
  return text::toUtf8(converted);
}

// The columns of a header that was not recognised, so that the user sees what the file has.
std::wstring columnsFound(const csv_phrases::ReadResult& read) {
  if (read.errorKind != csv_phrases::ReadError::unknownHeader) return L"";
  std::wstring found = L"，找到的列：";
  for (size_t i = 0; i < read.columnsFound.size(); ++i)
    found += (i ? L"、“" : L"“") + text::fromUtf8(read.columnsFound[i]) + L"”";
  return found;
}

constexpr wchar_t kFilter[] = L"表格或文本（*.csv;*.txt)|*.csv;*.txt|所有文件|*.*";
constexpr wchar_t kPictureFilter[] = L"图片格式文件（*.BMP;*.JPG;*.GIF;*.PNG)|*.BMP;*.JPG;*.GIF;*.PNG|所有文件|*.*";

// The data paths may be relative when the system names no application data folder: the dialogs keep the
// current folder as it is.
std::optional<std::wstring> runFileDialog(HWND owner, const std::wstring& proposed, bool save,
                                          const wchar_t* filterText = kFilter) {
  const std::wstring filter = dialogFilter(filterText);
  std::wstring file(32768, L'\0');
  // The proposed path overwrites the leading NULs, so the remaining NULs still end it.
  file.replace(0, proposed.size(), proposed);
  OPENFILENAMEW dialog{sizeof(dialog)};
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // Only the phrase filter gets a default "csv" extension; pictures get none.
  dialog.lpstrDefExt = filterText == kFilter ? L"csv" : nullptr;
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
  // The dialog writes a NUL-terminated path, which is cut at its first NUL.
  file.resize(file.find(L'\0'));
  return file;
}

std::optional<std::wstring> chooseImportWithDialog(HWND owner) { return runFileDialog(owner, L"", false); }
std::optional<std::wstring> chooseExportWithDialog(HWND owner, const std::wstring& proposed) {
  return runFileDialog(owner, proposed, true);
}

std::optional<std::wstring> choosePictureWithDialog(HWND owner) { return runFileDialog(owner, L"", false, kPictureFilter); }

}  // namespace

TransferDialogs transferDialogs{chooseImportWithDialog, chooseExportWithDialog, choosePictureWithDialog};

std::wstring proposedExportPath() { return shell_folders::desktop() + L"快捷文字.csv"; }

std::wstring refusalReason(csv_phrases::ReadError error) {
  using E = csv_phrases::ReadError;
  switch (error) {
    case E::none: return L"";
    case E::badUtf16: return L"文件标明为 UTF-16 编码，却含有不成对的代理项或多出的字节";
    case E::badUtf8AfterBom: return L"文件标明为 UTF-8 编码，却含有不是 UTF-8 的字节";
    case E::neitherUtf8NorGbk: return L"含有既不是 UTF-8 也不是 GBK 编码的字节";
    case E::quoteInsideField: return L"不以引号开头的内容中出现了引号";
    case E::unclosedQuote: return L"以引号开头的内容没有结束的引号";
    case E::textAfterClosingQuote: return L"结束的引号后面还有文字";
    case E::tooManyColumns: return L"这一行比表头多出有内容的列";
    case E::noContentColumn: return L"缺少内容列";
    case E::unknownHeader: return L"无法识别表头：第一行应写明“分组”和“内容”两列";
    case E::unmappedGb18030: return L"含有无法对应到任何字符的四字节中文编码";
  }
  // This is reached only for values outside the listed cases.
  return L"";
}

ImportOutcome importFile(PhraseLibrary& library, const std::wstring& filePath, PhraseStore::ImportMode mode) {
  ImportOutcome outcome;
  const auto bytes = files::readAll(filePath);
  if (!bytes) {
    outcome.message = L"无法读取文件：" + filePath;
    return outcome;
  }
  // gbkToUtf8 is passed as the decoder the parser may fall back on.
  const csv_phrases::ReadResult read = csv_phrases::read(*bytes, gbkToUtf8);
  if (!read.ok) {
    outcome.line = read.errorLine;
    outcome.message = L"文件第 " + text::decimal(static_cast<long long>(read.errorLine)) + L" 行无法读取（" +
                      refusalReason(read.errorKind) + columnsFound(read) + L"），未导入任何内容。";
    // The log gets the parser's own error text with the line, while the user sees the Chinese
    // reason.
    diagnostics::report(L"import", "line " + std::to_string(read.errorLine) + ": " + read.error);
    return outcome;
  }
  // A picture named by the file goes with its phrase only when the data folder has that file.
  std::vector<csv_phrases::Row> rows = read.rows;
  const std::wstring pictures = phrasePictureFolder(library.storePath());
  for (csv_phrases::Row& row : rows) {
    const std::wstring name = text::fromUtf8(row.picture);
    // A picture must be a plain file name that exists in the folder: "a\b.png", "C:x.png" and ".."
    // are cleared, as is a missing file.
    if (!row.picture.empty() &&
        (name.find_first_of(L"\\/:") != std::wstring::npos || name == L".." || !files::exists(pictures + L"\\" + name)))
      row.picture.clear();
  }
  // On merge the store's earlier rows are subtracted: 10 rows plus a file of 5 with 2 skipped
  // gives 13, so added is 3. On replace the count starts from 0.
  const size_t before = mode == PhraseStore::ImportMode::merge ? library.rows().rows.size() : 0;
  if (!library.importRows(rows, mode)) {
    outcome.message = L"短语库无法写入，未导入任何内容。";
    return outcome;
  }
  outcome.added = library.rows().rows.size() - before;
  // Replaced, the store holds the file's rows alone: pictures no row names belonged to phrases now gone.
  if (mode == PhraseStore::ImportMode::replace) {
    // Names are taken from the rows after clearing, so only pictures that exist and are kept with
    // a row escape deletion.
    std::set<std::wstring> named;
    for (const csv_phrases::Row& row : rows)
      if (!row.picture.empty()) named.insert(text::fromUtf8(row.picture));
    WIN32_FIND_DATAW found{};
    const UniqueFind search = adoptFindHandle(
        FindFirstFileExW((pictures + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (search) {
      do {
        // Folders are left alone; every other file in the picture folder that no row names is
        // deleted.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !named.contains(found.cFileName))
          DeleteFileW((pictures + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(search.get(), &found));
    }
  }
  outcome.ok = true;
  return outcome;
}

bool exportFile(PhraseLibrary& library, const std::wstring& filePath) {
  // When the rows cannot be read, nothing is written and false is returned.
  const std::optional<std::vector<csv_phrases::Row>> rows = library.exportRows();
  return rows && files::replaceAtomically(filePath, csv_phrases::write(*rows));
}

}  // namespace phrase_transfer
