#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "phraselist/phrase_list_window.h"
#include "support/phrase_list_rows.h"
#include "support/pointer_input.h"
#include "support/typing_window.h"
#include "support/wait.h"

// What the list reported, in order of kind.
struct RecordedListEvents final : PhraseList::Events {
  std::vector<long long> chosen, edits, deletes;
  std::vector<std::vector<long long>> orders;
  int menusClosed = 0;
  int searchesRequested = 0;
  int hidesRequested = 0;
  int reordersStarted = 0;

  void rowChosen(long long id) override { chosen.push_back(id); }
  void editRequested(long long id) override { edits.push_back(id); }
  void deleteRequested(long long id) override { deletes.push_back(id); }
  void reorderStarted() override { ++reordersStarted; }
  void orderChanged(const std::vector<long long>& ids) override { orders.push_back(ids); }
  void menuClosed() override { ++menusClosed; }
  void searchRequested() override { ++searchesRequested; }
  void hideRequested() override { ++hidesRequested; }
};

// A list of the given phrases (ids from kFirstRowId on), width step 10, at the top left of the screen, shown without activation. The
// pointer waits away from it before and after.
class ShownList {
 public:
  explicit ShownList(std::vector<std::wstring> phrases, int fontSize = 14);
  ~ShownList();
  ShownList(const ShownList&) = delete;
  ShownList& operator=(const ShownList&) = delete;

  PhraseList& operator*() const { return *list_; }
  PhraseList* operator->() const { return list_.get(); }
  void place() const;  // beside the bar's place the list opens at

  RecordedListEvents events;

 private:
  std::unique_ptr<PhraseList> list_;
};
