#pragma once
#include <string>

#include "core/phrase_store.h"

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
ImportOutcome importFile(const std::wstring& databasePath, const std::wstring& filePath, PhraseStore::ImportMode mode);

// UTF-8 with a byte order mark, so that Excel shows the Chinese; false when the file could not be written.
bool exportFile(const std::wstring& databasePath, const std::wstring& filePath);

}  // namespace phrase_transfer
