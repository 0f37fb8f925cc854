#pragma once
#include <string>

#include "settings/phrase_transfer.h"

// Import and export through a library read afresh from the store at `database`, as the program's is when the
// test changed the store outside it.
phrase_transfer::ImportOutcome importInto(const std::wstring& database, const std::wstring& file,
                                          PhraseStore::ImportMode mode);
bool exportFrom(const std::wstring& database, const std::wstring& file);
