#pragma once
#include <string>
#include <vector>

// A phrase as the windows show it: its id within its source, its text, and its group.
struct PhraseRow {
  long long id = 0;
  std::wstring text;
  int group = 0;   // index into PhraseRows::groupNames
  int source = 0;  // 0: the user's own store; read-only sources (a team library) have their own numbers
  bool picture = false;  // a picture is sent after the text (the list marks such rows)
};

// The rows in list order with the names of their groups, in the groups' order.
struct PhraseRows {
  std::vector<PhraseRow> rows;
  std::vector<std::wstring> groupNames;
};
