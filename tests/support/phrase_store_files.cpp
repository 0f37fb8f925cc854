/*
 * Writes and reads phrase stores through PhraseStore. Writing creates a new store and appends each
 * phrase, as UTF-8, to the default group. Reading keeps only the phrases of the default group, in
 * the order allPhrases gives them.
 */
#include "support/phrase_store_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "core/text.h"

void writeStorePhrases(const std::wstring& path, const std::vector<std::wstring>& phrases) {
  // The file is deleted first so that create starts from no file. A gtest assertion failure below
  // records the failure and returns from this helper only.
  DeleteFileW(path.c_str());
  ASSERT_TRUE(PhraseStore::create(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  for (const auto& p : phrases) ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, text::toUtf8(p)).has_value());
  ASSERT_TRUE(store.close());
}

std::vector<std::wstring> readStorePhrases(const std::wstring& path) {
  std::vector<std::wstring> phrases;
  PhraseStore store;
  if (!store.open(path, true)) return phrases;
  for (const PhraseStore::Phrase& phrase : store.allPhrases())
    if (phrase.groupId == PhraseStore::kDefaultGroup) phrases.push_back(text::fromUtf8(phrase.text));
  return phrases;
}
