#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/portable/csv_phrases.h"

struct sqlite3;
struct sqlite3_stmt;

// One owner for an SQLite connection, and for a prepared statement.
struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// The phrase store "Tvl.edb", an SQLite database: groups in their order, one row per phrase, ordered within
// its group by position (positions need not be consecutive: deleting or moving a phrase leaves a gap). An
// access runs from open to close and holds the process-wide store lock all the while, so accesses from
// different threads never interleave. Each change is its own
// transaction, committed before the call returns; a process killed at any moment leaves the state before
// or after that change. A damaged or foreign file is refused by open and never written. A store in the
// earlier single-file format is migrated by open: copied into a new database in one transaction, the old
// file kept beside it as "Tvl.edb.v1".
class PhraseStore {
 public:
  PhraseStore();
  PhraseStore(const PhraseStore&) = delete;
  PhraseStore& operator=(const PhraseStore&) = delete;
  ~PhraseStore();

  // A new store holding no phrases; fails when a file of that name exists.
  static bool create(const std::wstring& path);

  // Fails when the file is missing, damaged or not a phrase store, or when this thread already has the
  // store open. The first open of a path in this process checks the whole file (checkStoreIntegrity).
  bool open(const std::wstring& path, bool readOnly = false);
  // Ends the access; false when a change made during it could not be saved (the file then keeps the state
  // before that change). Closing a store that is not open does nothing and returns true.
  bool close();
  bool isOpen() const { return open_; }

  // Groups and phrases by their ids. Each change is one transaction, as above.
  struct Group {
    long long id = 0;
    std::string name;  // UTF-8
  };
  struct Phrase {
    long long id = 0;
    long long groupId = 0;
    std::string text;  // UTF-8, up to its first zero byte
    long long useCount = 0;
    std::string picture;  // the file name of its picture in the phrase pictures' folder; empty for none
  };
  static constexpr long long kDefaultGroup = 1;
  std::vector<Group> groups() const;  // in their order, the default group among them
  // Every phrase in one read: the groups in their order, each group's phrases in its order.
  std::vector<Phrase> allPhrases() const;
  // One more send of the phrase; false when it is gone.
  bool countUse(long long phraseId);
  bool deletePhrase(long long phraseId);
  // The phrases given take positions 1, 2, ... within their own group in the order given; phrases left out
  // follow them in their former order.
  bool reorder(const std::vector<long long>& phraseIds);

  // One phrase by its id, in one read; nothing when it is gone.
  std::optional<Phrase> phrase(long long phraseId) const;
  // Group names are UTF-8, trimmed by the caller; an empty name, or one another group has, fails.
  // A new group at the end; nothing when it could not be added.
  std::optional<long long> addGroup(std::string_view name);
  bool renameGroup(long long groupId, std::string_view name);
  // Deletes a group other than the default one. Its phrases follow those of moveTo in their order, or,
  // when moveTo is nothing, are deleted with it.
  bool deleteGroup(long long groupId, std::optional<long long> moveTo);
  // A new phrase at the end of the group; nothing when it could not be added.
  std::optional<long long> appendPhrase(long long groupId, std::string_view text);
  // Sets the phrase's text and, when groupId is another group than its own, moves it to that group's end:
  // both in one change.
  bool modifyPhrase(long long phraseId, std::string_view text, std::optional<long long> groupId = std::nullopt);
  // The phrase's picture file name (UTF-8); empty takes it away. False when the phrase is gone.
  bool setPicture(long long phraseId, std::string_view fileName);
  // Moves the phrase to the end of the group; a phrase already in it stays where it is.
  bool movePhrase(long long phraseId, long long groupId);

  // Rows without a group go to the default group; a group name not in the store becomes a new group at
  // the end. Merge appends and skips a phrase its group already holds; replace first removes every phrase
  // and every group but the default one, and then orders the groups as the rows first name them. A row
  // with empty content names a group without adding a phrase.
  enum class ImportMode { merge, replace };
  bool importRows(const std::vector<csv_phrases::Row>& rows, ImportMode mode);
  // Every phrase with its group's name, in list order, and a group without phrases as one row of empty
  // content; importing them with replace gives the same store.
  std::vector<csv_phrases::Row> exportRows() const;

 private:
  bool writable() const { return open_ && !readOnly_; }
  sqlite3* connection() const;
  // Runs the work as one transaction; a failure rolls it back and is remembered for close.
  bool change(const std::function<bool(sqlite3*)>& work);

  bool open_ = false;
  bool readOnly_ = false;
  bool failed_ = false;
  std::wstring path_;
  // A read-only access holds no file handle until it reads, so the folder holding the file can be
  // renamed meanwhile (a restore does that while it holds the store).
  mutable SqliteConnection db_;
};

// The full check of a store file: it is a phrase store (or one in the earlier format, which is read but not
// migrated here) and SQLite's integrity check finds nothing. Takes the store lock.
bool checkStoreIntegrity(const std::wstring& path);

// The four phrases a new data folder starts with.
const std::vector<std::wstring>& seedPhrases();

// Creates the store at path with the seed phrases; false when it could not be created.
bool createWithSeeds(const std::wstring& path);
