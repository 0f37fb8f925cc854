/*
 * Opens a second read-write SQLite connection to the store and begins an IMMEDIATE transaction,
 * which takes the write lock at once.
 */
#include "support/store_write_lock.h"

#include <sqlite3.h>

#include "core/text.h"

StoreWriteLock::StoreWriteLock(const std::wstring& path) {
  sqlite3* db = nullptr;
  const int status = sqlite3_open_v2(text::toUtf8(path).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  db_.reset(db);
  held_ = status == SQLITE_OK && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}
