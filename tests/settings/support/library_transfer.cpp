/*
 * Builds a fresh PhraseLibrary from the database path on every call, then hands it and the file to
 * the phrase_transfer import or export.
 */
#include "support/library_transfer.h"

phrase_transfer::ImportOutcome importInto(const std::wstring& database, const std::wstring& file,
                                          PhraseStore::ImportMode mode) {
  PhraseLibrary library(database);
  return phrase_transfer::importFile(library, file, mode);
}

bool exportFrom(const std::wstring& database, const std::wstring& file) {
  PhraseLibrary library(database);
  return phrase_transfer::exportFile(library, file);
}
