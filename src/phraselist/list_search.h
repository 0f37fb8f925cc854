#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/phrase_rows.h"
#include "phraselist/portable/phrase_filter.h"
#include "phraselist/search_keys.h"

// Searching the list by typing: the keys taken from the user's window (SearchKeys), the query they build,
// and the rows that match it. What a key means is decided here; the window acts on it.
class ListSearch {
 public:
  // What a taken key asks for.
  enum class Action { none, queryChanged, highlightUp, highlightDown, chooseHighlighted, chooseNumbered, clearOrHide };
  struct KeyResult {
    Action action = Action::none;
    int number = 0;  // chooseNumbered: 0 for the row numbered 1
  };

  // Starts taking the keys for the window (posted as `message`); false when they cannot be taken. A new
  // search starts with an empty query.
  bool start(HWND target, UINT message);
  // Gives the keys back and clears the query; false when it was not searching.
  bool stop();
  // The keys go back for a while (the menu takes Esc and the arrows itself) and are taken again.
  void pauseKeys() { keys_.reset(); }
  void resumeKeys(HWND target, UINT message);

  bool searching() const { return searching_; }
  bool takingKeys() const { return keys_ != nullptr; }
  const std::wstring& query() const { return query_; }
  bool filtering() const { return query_.find_first_not_of(L' ') != std::wstring::npos; }
  std::wstring stripText() const;  // the query, or a hint

  // Letters and space act on the press (so that a held key repeats); the keys that choose or hide act on the
  // release, whose press was taken too, so the user's window sees neither half of them.
  KeyResult key(UINT vk, bool release);
  void clearQuery() { query_.clear(); }

  // The rows matching the query, best first, as indices into `rows`. The index is built when first needed.
  std::vector<int> matches(const std::vector<PhraseRow>& rows);
  void buildIndex(const std::vector<PhraseRow>& rows);
  void forgetIndex() { index_.reset(); }  // the rows changed

 private:
  std::wstring query_;
  bool searching_ = false;
  std::unique_ptr<SearchKeys> keys_;  // while searching, except while the menu is open
  std::unique_ptr<phrase_filter::Index> index_;
};
