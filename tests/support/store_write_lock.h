#pragma once
#include <string>

#include "core/phrase_store.h"

// Holds the write lock of the phrase store at path, as another program writing it would: while it lives,
// every change to the store fails (after SQLite's short wait) and the file stays as it is.
class StoreWriteLock {
 public:
  explicit StoreWriteLock(const std::wstring& path);
  bool held() const { return held_; }

 private:
  SqliteConnection db_;
  bool held_ = false;
};
