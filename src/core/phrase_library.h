#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/phrase_rows.h"
#include "core/phrase_store.h"
#include "core/portable/csv_phrases.h"

// Where the phrases' pictures are kept: "Picture\\phrases" in the folder of the store at storePath. The store
// keeps each picture's file name only, so a backup of the data folder restored elsewhere still finds them.
std::wstring phrasePictureFolder(const std::wstring& storePath);

// The phrases as the program uses them: the one place that opens the phrase store. It reads the store once
// into a snapshot of rows and keeps that snapshot in step with every change made through it, so the windows
// refill without reading the store again. Each change is written to the store first (one transaction); only a
// change the store took reaches the snapshot. A failed change, and a store replaced from outside (a restore),
// make the next read come from the file. Every change moves the generation on and tells the listener.
// Used on the UI thread only.
class PhraseLibrary {
 public:
  struct Group {
    long long id = 0;
    std::wstring name;
  };
  struct Phrase {
    long long id = 0;
    long long groupId = 0;
    std::wstring text;
    std::wstring picture;  // the full path of its picture's copy; empty for none
  };
  enum class Order { stored, mostUsedFirst };

  class Listener {
   public:
    virtual void libraryChanged() = 0;

   protected:
    ~Listener() = default;
  };

  explicit PhraseLibrary(std::wstring storePath);
  PhraseLibrary(const PhraseLibrary&) = delete;
  PhraseLibrary& operator=(const PhraseLibrary&) = delete;

  void setListener(Listener* listener) { listener_ = listener; }
  const std::wstring& storePath() const { return storePath_; }
  // A number that changes with every change of the rows in that order (a counted send changes only the
  // order of use), also with one that failed or came from outside.
  unsigned long long generation(Order order) const {
    return order == Order::stored ? storedGeneration_ : generation_;
  }

  // Creates the store when there is no file: with the seed phrases on a first start, else empty.
  enum class Seeds { yes, no };
  bool ensureStore(Seeds seeds = Seeds::yes);

  // The rows in list order: groups in their order, each group's phrases in theirs; with most-used first the
  // most-sent lead, ties in list order. A store that cannot be read gives no rows.
  const PhraseRows& rows(Order order = Order::stored);
  const std::vector<Group>& groups();
  std::optional<Phrase> phrase(long long id);
  std::vector<Phrase> phrases();  // in list order
  std::vector<Phrase> phrasesOfGroup(long long groupId);

  // Changes, each one transaction; false (or nothing) when the store did not take it.
  std::optional<long long> add(long long groupId, const std::wstring& text);
  // Sets the text and, when groupId names another group, moves the phrase to that group's end.
  bool modify(long long id, const std::wstring& text, std::optional<long long> groupId = std::nullopt);
  // Deletes the phrase and its picture's copy.
  bool remove(long long id);
  // Gives the phrase a copy of the picture file (already known to show; extension like L".PNG"), in
  // pictureFolder() as "<id>.<ext>" or a free name near it; the former copy goes once the new one is stored.
  // False, with the former picture kept, when the copy or the store fails.
  bool setPicture(long long id, const std::wstring& pictureFile, const std::wstring& extension);
  // Takes the picture away and deletes its copy.
  bool clearPicture(long long id);
  // Where the phrases' pictures are kept: "Picture\phrases" in the store's folder.
  std::wstring pictureFolder() const;
  // The phrases given take their groups' places in the order given; those left out follow as they were.
  bool reorder(const std::vector<long long>& ids);
  bool countSend(long long id);
  std::optional<long long> addGroup(const std::wstring& name);
  bool renameGroup(long long id, const std::wstring& name);
  bool deleteGroup(long long id, std::optional<long long> moveTo);
  bool importRows(const std::vector<csv_phrases::Row>& rows, PhraseStore::ImportMode mode);
  std::optional<std::vector<csv_phrases::Row>> exportRows();

  // The file was replaced or changed from outside: the next read comes from it.
  void storeReplaced();

 private:
  struct Entry {
    long long id;
    long long groupId;
    long long useCount;
    std::wstring picture;  // file name in pictureFolder(); empty for none
  };
  std::wstring picturePathOf(const std::wstring& fileName) const;
  void deletePictureFile(const std::wstring& fileName) const;
  // Deletes the copy unless a phrase of the snapshot outside exceptGroup still names it (an imported file may
  // give two phrases one name).
  void deleteUnusedPicture(const std::wstring& fileName, long long exceptGroup = 0) const;
  void load();
  void changed(bool keptInStep, bool rowsChanged = true);
  int groupIndex(long long groupId) const;
  size_t endOfGroup(int groupIndex) const;
  int indexOf(long long id) const;
  void insertRow(size_t at, PhraseRow row, Entry entry);
  void eraseRow(size_t at);

  const std::wstring storePath_;
  Listener* listener_ = nullptr;
  unsigned long long generation_ = 1;
  unsigned long long storedGeneration_ = 1;
  bool loaded_ = false;
  std::vector<Group> groups_;
  PhraseRows stored_;           // rows in list order, group = index in groups_
  std::vector<Entry> entries_;  // parallel to stored_.rows
  PhraseRows byUse_;
  unsigned long long byUseGeneration_ = 0;  // the generation byUse_ was made for; 0 for none
};
