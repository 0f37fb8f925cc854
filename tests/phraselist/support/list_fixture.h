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
  std::vector<int> chosen, edits, deletes;
  std::vector<std::vector<std::wstring>> orders;
  int menusClosed = 0;
  int searchesRequested = 0;
  int hidesRequested = 0;
  int reordersStarted = 0;

  void rowChosen(int row) override { chosen.push_back(row); }
  void editRequested(int row) override { edits.push_back(row); }
  void deleteRequested(int row) override { deletes.push_back(row); }
  void reorderStarted() override { ++reordersStarted; }
  void orderChanged(const std::vector<std::wstring>& rows) override { orders.push_back(rows); }
  void menuClosed() override { ++menusClosed; }
  void searchRequested() override { ++searchesRequested; }
  void hideRequested() override { ++hidesRequested; }
};

// A list of the given phrases, width step 10, at the top left of the screen, shown without activation. The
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
