// Makes one large change to a phrase store, for the crash-safety test to kill in the middle of it.
//   store_writer <store> append <count>   appends "appended 1" … "appended <count>", one change each
//   store_writer <store> rewrite          rewrites every record as "new <n>" in one change
//   store_writer <store> modify <bytes>   replaces record 1 by <bytes> letters 'n' in one change
#include <windows.h>

#include <string>
#include <vector>

#include "core/phrase_store.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring path = argv[1];
  const std::wstring mode = argv[2];
  const int amount = argc > 3 ? _wtoi(argv[3]) : 0;
  if (mode == L"rewrite") {
    int count = 0;
    {
      PhraseStore store;
      if (!store.open(path, true)) return 1;
      count = store.recordCount();
    }
    std::vector<std::wstring> rows;
    for (int n = 1; n <= count; ++n) rows.push_back(L"new " + std::to_wstring(n));
    return rewriteRecords(path, rows, currentStoreGeneration()) == count ? 0 : 1;
  }
  PhraseStore store;
  if (!store.open(path)) return 1;
  if (mode == L"append") {
    for (int n = 1; n <= amount; ++n)
      if (!store.append("appended " + std::to_string(n))) return 1;
  } else if (mode == L"modify") {
    store.goTo(1);
    if (!store.modify(std::string(static_cast<size_t>(amount), 'n'))) return 1;
  } else {
    return 2;
  }
  return store.close() ? 0 : 1;
}
