/*
 * Test helpers that encode records as a store file in the earlier format and read back the default
 * group's phrase texts through PhraseStore.
 */
#include "support/store_files.h"

#include "core/phrase_store.h"
#include "core/portable/phrase_store_format.h"

std::string earlierFormatStore(const std::vector<std::string>& records) {
  phrase_store_format::Contents contents;
  contents.fields.push_back({"\xE5\xBF\xAB\xE6\x8D\xB7\xE5\x86\x85\xE5\xAE\xB9", 11, 20});  // 快捷内容
  contents.records = records;
  return phrase_store_format::encode(contents);
}

std::vector<std::string> storedRecords(const std::wstring& path) {
  PhraseStore store;
  std::vector<std::string> out;
  // A store that won't open gives an empty list.
  if (!store.open(path, true)) return out;
  for (PhraseStore::Phrase& phrase : store.allPhrases())
    if (phrase.groupId == PhraseStore::kDefaultGroup) out.push_back(std::move(phrase.text));
  return out;
}
