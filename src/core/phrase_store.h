#pragma once
#include <string>
#include <string_view>
#include <vector>

// The phrase store "Tvl.edb": one record per phrase, numbered from 1 in list order. An access runs from
// open to close, holds the process-wide store lock all the while (so the reorder rewrite on its worker
// thread never interleaves with a user-interface access), and works on a copy in memory; close writes
// the changes back crash-safely. A damaged or foreign file is refused by open and never written.
class PhraseStore {
 public:
  PhraseStore() = default;
  PhraseStore(const PhraseStore&) = delete;
  PhraseStore& operator=(const PhraseStore&) = delete;
  ~PhraseStore();

  // A new, empty store with the one phrase field; fails when a file of that name exists.
  static bool create(const std::wstring& path);

  // Fails when the file is missing or damaged, or when this thread already has the store open.
  bool open(const std::wstring& path, bool readOnly = false);
  // Ends the access; false when changes were made and could not be saved (the file then keeps its
  // former contents). Closing a store that is not open does nothing and returns true.
  bool close();
  bool isOpen() const { return open_; }

  int recordCount() const;
  void goTo(int n);
  // Field 1 of the current record up to its first zero byte (UTF-8); empty without a current record.
  std::string read() const;
  bool modify(std::string_view bytes);
  bool append(std::string_view bytes);
  bool markDeleted();
  bool purge();

  // Counts the times the store file was replaced as a whole (a restore); read and bumped only while open,
  // so under the store lock. A write prepared from an older generation must not land in a newer file.
  unsigned generation() const;
  void markReplaced();

 private:
  bool writable() const { return open_ && !readOnly_; }

  bool open_ = false;
  bool readOnly_ = false;
  bool dirty_ = false;
  std::wstring path_;
  std::vector<std::string> records_;
  std::vector<bool> deleted_;
  int current_ = 0;  // 1-based; 0 when there is no current record
};

// The four phrases a new data folder starts with.
const std::vector<std::wstring>& seedPhrases();

// Creates the store at path with the seed phrases; false when it could not be created.
bool createWithSeeds(const std::wstring& path);

// The store generation now (see PhraseStore::generation), for a write prepared now and carried out later.
unsigned currentStoreGeneration();

// Replaces the records in order by the given texts (the list's rows, taken beforehand). The record count
// stays the store's own: missing rows become empty records, extra rows are ignored. Nothing is written when
// the store was replaced since `generation` (the rows then belong to a file that is gone). Returns the
// count written.
int rewriteRecords(const std::wstring& path, const std::vector<std::wstring>& rows, unsigned generation);
