// Makes one large change to a phrase store, for the crash-safety test to kill in the middle of it.
//   store_writer <store> append <count>   appends "appended 1" … "appended <count>", one change each
//   store_writer <store> import <count>   imports "imported 1" … "imported <count>" into group "导入", one change
//   store_writer <store> reorder          reverses the order of every phrase in one change
//   store_writer <store> modify <bytes>   replaces the first phrase by <bytes> letters 'n' in one change
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/phrase_store.h"
#include "core/text.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring path = argv[1];
  const std::wstring mode = argv[2];
  const int amount = argc > 3 ? _wtoi(argv[3]) : 0;
  PhraseStore store;
  if (!store.open(path)) return 1;
  if (mode == L"append") {
    for (int n = 1; n <= amount; ++n)
      if (!store.appendPhrase(PhraseStore::kDefaultGroup, "appended " + std::to_string(n))) return 1;
  } else if (mode == L"import") {
    std::vector<csv_phrases::Row> rows;
    for (int n = 1; n <= amount; ++n) rows.push_back({text::toUtf8(L"导入"), "imported " + std::to_string(n)});
    if (!store.importRows(rows, PhraseStore::ImportMode::merge)) return 1;
  } else if (mode == L"reorder") {
    std::vector<long long> reversed;
    for (const PhraseStore::Phrase& phrase : store.allPhrases()) reversed.push_back(phrase.id);
    std::reverse(reversed.begin(), reversed.end());
    if (!store.reorder(reversed)) return 1;
  } else if (mode == L"modify") {
    const std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
    if (phrases.empty() || !store.modifyPhrase(phrases.front().id, std::string(static_cast<size_t>(amount), 'n'))) return 1;
  } else {
    return 2;
  }
  return store.close() ? 0 : 1;
}
