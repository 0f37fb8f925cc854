/*
 * Keeps an in-memory snapshot of the phrase store: the groups, the rows in stored order with a
 * parallel entries_ vector of ids, group ids, use counts and picture names, and a by-use copy that
 * is re-sorted on demand. Each read calls load() first when loaded_ is false. Each change opens a
 * PhraseStore, writes, closes it, then either patches the snapshot to match or calls
 * changed(false) so the next read reloads. changed() advances the generation counters and notifies
 * the listener. Pictures are files in Picture\phrases beside the store, named from the phrase id.
 * A file is deleted only when no remaining entry names it.
 */
#include "core/phrase_library.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "core/diagnostics.h"
#include "core/files.h"
#include "core/text.h"

namespace {

// The text as the store gives it back: UTF-8 up to its first zero byte.
std::wstring asStored(const std::wstring& text) {
  const std::string utf8 = text::toUtf8(text);
  // The cached text then equals what a reload would give; e.g. L"ab\0c" is kept as L"ab".
  return text::fromUtf8(std::string_view(utf8).substr(0, utf8.find('\0')));
}

}  // namespace

PhraseLibrary::PhraseLibrary(std::wstring storePath) : storePath_(std::move(storePath)) {}

bool PhraseLibrary::ensureStore(Seeds seeds) {
  // An existing file, or a folder of that name, counts as present. Nothing is created and no
  // change is announced.
  if (files::exists(storePath_)) return true;
  const bool created = seeds == Seeds::yes ? createWithSeeds(storePath_) : PhraseStore::create(storePath_);
  if (!created) diagnostics::report(L"phrase library", L"the phrase store could not be created");
  // This runs even when creation failed, so the next read goes back to the path.
  changed(false);
  return created;
}

void PhraseLibrary::load() {
  groups_.clear();
  stored_ = {};
  entries_.clear();
  // loaded_ is set before the open, so a store that cannot be read leaves an empty snapshot and is
  // not retried until a later change clears the flag.
  loaded_ = true;
  PhraseStore store;
  if (!store.open(storePath_, true)) {
    diagnostics::report(L"phrase library", L"the phrase store could not be read");
    return;
  }
  std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
  for (const PhraseStore::Group& group : store.groups()) groups_.push_back({group.id, text::fromUtf8(group.name)});
  store.close();
  std::map<long long, int> indexOfGroup;
  for (const Group& group : groups_) {
    // Each group id maps to its position in the store's group order, and that position is the
    // group index that rows carry.
    indexOfGroup.emplace(group.id, static_cast<int>(stored_.groupNames.size()));
    stored_.groupNames.push_back(group.name);
  }
  stored_.rows.reserve(phrases.size());
  entries_.reserve(phrases.size());
  for (const PhraseStore::Phrase& phrase : phrases) {
    const auto group = indexOfGroup.find(phrase.groupId);
    // Phrases whose group id is not among the groups are left out of the snapshot.
    if (group == indexOfGroup.end()) continue;
    std::wstring picture = text::fromUtf8(phrase.picture);
    // stored_.rows and entries_ grow together, so index i in one is the same phrase as index i in
    // the other; every method below relies on this.
    stored_.rows.push_back({phrase.id, text::fromUtf8(phrase.text), group->second, 0, !picture.empty()});
    entries_.push_back({phrase.id, phrase.groupId, phrase.useCount, std::move(picture)});
  }
}

// A change the snapshot followed keeps it; any other makes the next read come from the store.
void PhraseLibrary::changed(bool keptInStep, bool rowsChanged) {
  // generation_ moves on every change, which makes byUse_ stale. storedGeneration_ moves only when
  // rows may differ, so a counted send that was kept in step leaves it alone.
  if (!keptInStep) loaded_ = false;
  ++generation_;
  if (rowsChanged || !keptInStep) ++storedGeneration_;
  if (listener_) listener_->libraryChanged();
}

void PhraseLibrary::storeReplaced() { changed(false); }

const PhraseRows& PhraseLibrary::rows(Order order) {
  if (!loaded_) load();
  if (order == Order::stored) return stored_;
  // byUse_ is rebuilt only when generation_ has moved since the last build.
  if (byUseGeneration_ != generation_) {
    std::vector<size_t> sequence(stored_.rows.size());
    std::iota(sequence.begin(), sequence.end(), size_t{0});
    // Row indices are sorted by descending use count, and stable_sort keeps stored order among
    // equal counts; e.g. counts 2, 5, 2 give the rows in the order 1, 0, 2.
    std::stable_sort(sequence.begin(), sequence.end(),
                     [&](size_t a, size_t b) { return entries_[a].useCount > entries_[b].useCount; });
    byUse_.groupNames = stored_.groupNames;
    byUse_.rows.clear();
    byUse_.rows.reserve(sequence.size());
    for (size_t i : sequence) byUse_.rows.push_back(stored_.rows[i]);
    byUseGeneration_ = generation_;
  }
  return byUse_;
}

const std::vector<PhraseLibrary::Group>& PhraseLibrary::groups() {
  if (!loaded_) load();
  return groups_;
}

std::optional<PhraseLibrary::Phrase> PhraseLibrary::phrase(long long id) {
  if (!loaded_) load();
  const int at = indexOf(id);
  if (at < 0) return std::nullopt;
  const Entry& entry = entries_[static_cast<size_t>(at)];
  return Phrase{id, entry.groupId, stored_.rows[static_cast<size_t>(at)].text, picturePathOf(entry.picture)};
}

std::vector<PhraseLibrary::Phrase> PhraseLibrary::phrases() {
  if (!loaded_) load();
  std::vector<Phrase> result;
  result.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    result.push_back({entries_[i].id, entries_[i].groupId, stored_.rows[i].text, picturePathOf(entries_[i].picture)});
  return result;
}

std::vector<PhraseLibrary::Phrase> PhraseLibrary::phrasesOfGroup(long long groupId) {
  if (!loaded_) load();
  std::vector<Phrase> result;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].groupId == groupId)
      result.push_back({entries_[i].id, groupId, stored_.rows[i].text, picturePathOf(entries_[i].picture)});
  return result;
}

int PhraseLibrary::groupIndex(long long groupId) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].id == groupId) return static_cast<int>(i);
  return -1;
}

// Where a phrase appended to the group goes: after the last row of that group or of a group before it.
size_t PhraseLibrary::endOfGroup(int index) const {
  // Steps back over rows of later groups; e.g. row groups 0, 0, 1, 2 and index 1 give 3, just
  // after the last row of group 1.
  size_t at = stored_.rows.size();
  while (at > 0 && stored_.rows[at - 1].group > index) --at;
  return at;
}

int PhraseLibrary::indexOf(long long id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return static_cast<int>(i);
  return -1;
}

void PhraseLibrary::insertRow(size_t at, PhraseRow row, Entry entry) {
  // Both vectors change at the same index to keep them parallel.
  stored_.rows.insert(stored_.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

void PhraseLibrary::eraseRow(size_t at) {
  stored_.rows.erase(stored_.rows.begin() + static_cast<std::ptrdiff_t>(at));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
}

std::optional<long long> PhraseLibrary::add(long long groupId, const std::wstring& text) {
  if (!loaded_) load();
  PhraseStore store;
  // appendPhrase runs only if open succeeds. close() runs either way, and its result counts toward
  // saved.
  const std::optional<long long> added = store.open(storePath_) ? store.appendPhrase(groupId, text::toUtf8(text)) : std::nullopt;
  const bool saved = store.close() && added;
  const int group = groupIndex(groupId);
  // The snapshot is patched only when the store took the phrase and its group is in the snapshot.
  // The new row gets use count 0 and no picture.
  const bool keptInStep = saved && group >= 0;
  if (keptInStep) insertRow(endOfGroup(group), {*added, asStored(text), group, 0}, {*added, groupId, 0, {}});
  changed(keptInStep);
  if (!saved) diagnostics::report(L"phrase library", L"a phrase could not be added");
  return saved ? added : std::nullopt;
}

bool PhraseLibrary::modify(long long id, const std::wstring& text, std::optional<long long> groupId) {
  if (!loaded_) load();
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.modifyPhrase(id, text::toUtf8(text), groupId) && store.close();
  // When open or modifyPhrase fails, the && chain stops before its close(), and this call closes
  // the store.
  store.close();
  const int at = indexOf(id);
  const int newGroup = groupId ? groupIndex(*groupId) : -1;
  bool keptInStep = saved && at >= 0 && (!groupId || newGroup >= 0);
  if (keptInStep) {
    PhraseRow row = stored_.rows[static_cast<size_t>(at)];
    Entry entry = entries_[static_cast<size_t>(at)];
    row.text = asStored(text);
    // A move to another group takes the row out and reinserts it at the end of the new group, so
    // rows stay sorted by group. An edit within the same group only replaces the text in place.
    if (groupId && *groupId != entry.groupId) {
      eraseRow(static_cast<size_t>(at));
      row.group = newGroup;
      entry.groupId = *groupId;
      insertRow(endOfGroup(newGroup), std::move(row), entry);
    } else {
      stored_.rows[static_cast<size_t>(at)] = std::move(row);
    }
  }
  changed(keptInStep);
  if (!saved) diagnostics::report(L"phrase library", L"a phrase could not be changed");
  return saved;
}

bool PhraseLibrary::remove(long long id) {
  if (!loaded_) load();
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.deletePhrase(id) && store.close();
  store.close();
  const int at = indexOf(id);
  if (saved && at >= 0) {
    // The picture name is copied before the row is erased; the file then goes only if no remaining
    // entry names it.
    const std::wstring picture = entries_[static_cast<size_t>(at)].picture;
    eraseRow(static_cast<size_t>(at));
    deleteUnusedPicture(picture);
  }
  changed(saved && at >= 0);
  if (!saved) diagnostics::report(L"phrase library", L"a phrase could not be deleted");
  return saved;
}

// The same rule as the store's: within each group the ids given come first in the order given, the others
// follow in their former order; the groups keep their order.
bool PhraseLibrary::reorder(const std::vector<long long>& ids) {
  if (!loaded_) load();
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.reorder(ids) && store.close();
  store.close();
  if (saved) {
    std::vector<size_t> sequence;
    sequence.reserve(entries_.size());
    std::vector<bool> placed(entries_.size(), false);
    std::map<long long, size_t> indexOfId;
    for (size_t i = 0; i < entries_.size(); ++i) indexOfId.emplace(entries_[i].id, i);
    // Example: rows A, B in group 0 and C, D in group 1, with ids D, B given. This loop gives D,
    // B, the next loop adds A, C, and the stable sort by group yields B, A, D, C.
    for (long long id : ids) {
      const auto found = indexOfId.find(id);
      // Unknown ids and repeated ids are skipped.
      if (found == indexOfId.end() || placed[found->second]) continue;
      placed[found->second] = true;
      sequence.push_back(found->second);
    }
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!placed[i]) sequence.push_back(i);
    std::stable_sort(sequence.begin(), sequence.end(),
                     [&](size_t a, size_t b) { return stored_.rows[a].group < stored_.rows[b].group; });
    PhraseRows rows;
    // The group names are moved out because stored_ is replaced whole below. Each row index
    // appears once in sequence, so moving rows out of stored_ is fine.
    rows.groupNames = std::move(stored_.groupNames);
    std::vector<Entry> entries;
    rows.rows.reserve(sequence.size());
    entries.reserve(sequence.size());
    for (size_t i : sequence) {
      rows.rows.push_back(std::move(stored_.rows[i]));
      entries.push_back(entries_[i]);
    }
    stored_ = std::move(rows);
    entries_ = std::move(entries);
  }
  changed(saved);
  if (!saved) diagnostics::report(L"phrase library", L"the order could not be saved");
  return saved;
}

bool PhraseLibrary::countSend(long long id) {
  if (!loaded_) load();
  PhraseStore store;
  const bool counted = store.open(storePath_) && store.countUse(id) && store.close();
  store.close();
  const int at = indexOf(id);
  // Only the use count changes, so changed(…, false) leaves storedGeneration_ alone and only
  // byUse_ gets rebuilt.
  if (counted && at >= 0) ++entries_[static_cast<size_t>(at)].useCount;
  changed(counted && at >= 0, false);
  if (!counted) diagnostics::report(L"phrase library", L"a send could not be counted");
  return counted;
}

std::optional<long long> PhraseLibrary::addGroup(const std::wstring& name) {
  PhraseStore store;
  const std::optional<long long> added = store.open(storePath_) ? store.addGroup(text::toUtf8(name)) : std::nullopt;
  const bool saved = store.close() && added;
  // The new group is not patched into the snapshot; changed(false) makes the next read reload it.
  changed(false);
  return saved ? added : std::nullopt;
}

bool PhraseLibrary::renameGroup(long long id, const std::wstring& name) {
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.renameGroup(id, text::toUtf8(name)) && store.close();
  store.close();
  changed(false);
  return saved;
}

bool PhraseLibrary::deleteGroup(long long id, std::optional<long long> moveTo) {
  if (!loaded_) load();
  std::vector<std::wstring> pictures;  // of the phrases deleted with the group
  // Picture names are gathered before the store drops the group, and only when the group's phrases
  // go with it (no moveTo).
  if (!moveTo)
    for (const Entry& entry : entries_)
      if (entry.groupId == id && !entry.picture.empty()) pictures.push_back(entry.picture);
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.deleteGroup(id, moveTo) && store.close();
  store.close();
  if (saved)
    for (const std::wstring& picture : pictures) deleteUnusedPicture(picture, id);
  changed(false);
  if (!saved) diagnostics::report(L"phrase library", L"a group could not be deleted");
  return saved;
}

bool PhraseLibrary::importRows(const std::vector<csv_phrases::Row>& rows, PhraseStore::ImportMode mode) {
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.importRows(rows, mode) && store.close();
  store.close();
  changed(false);
  if (!saved) diagnostics::report(L"phrase library", L"an import could not be saved");
  return saved;
}

std::optional<std::vector<csv_phrases::Row>> PhraseLibrary::exportRows() {
  PhraseStore store;
  // The export reads the store itself, not the snapshot.
  if (!store.open(storePath_, true)) return std::nullopt;
  return store.exportRows();
}

std::wstring phrasePictureFolder(const std::wstring& storePath) {
  const size_t slash = storePath.find_last_of(L"\\/");
  // Without a separator, the folder is the current one: "phrases.db" gives ".\Picture\phrases".
  const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : storePath.substr(0, slash);
  return folder + L"\\Picture\\phrases";
}

std::wstring PhraseLibrary::pictureFolder() const { return phrasePictureFolder(storePath_); }

std::wstring PhraseLibrary::picturePathOf(const std::wstring& fileName) const {
  return fileName.empty() ? std::wstring() : pictureFolder() + L"\\" + fileName;
}

void PhraseLibrary::deletePictureFile(const std::wstring& fileName) const {
  if (fileName.empty()) return;
  const std::wstring path = picturePathOf(fileName);
  if (DeleteFileW(path.c_str())) return;
  const DWORD error = GetLastError();
  // A file that is already gone is not reported.
  if (error != ERROR_FILE_NOT_FOUND) diagnostics::report(L"phrase library", L"cannot delete " + path, error);
}

void PhraseLibrary::deleteUnusedPicture(const std::wstring& fileName, long long exceptGroup) const {
  const bool named = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.groupId != exceptGroup && !fileName.empty() && entry.picture == fileName;
  });
  if (!named) deletePictureFile(fileName);
}

// The copy is made under a name no file has, then stored; only then does the former copy go, so a failure at
// any step leaves the phrase with the picture it had.
bool PhraseLibrary::setPicture(long long id, const std::wstring& pictureFile, const std::wstring& extension) {
  if (!loaded_) load();
  const int at = indexOf(id);
  if (at < 0) return false;
  const std::wstring folder = pictureFolder();
  // CreateDirectoryW makes only one level, so the parent Picture folder comes first. Failures
  // here, such as a folder that already exists, are left for the copy to reveal.
  CreateDirectoryW(folder.substr(0, folder.find_last_of(L'\\')).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring base = std::to_wstring(id);
  std::wstring name;
  // Tries the id alone, then _2 up to _999 after it; e.g. id 42 with L".png" tries 42.png, then
  // 42_2.png, and so on.
  for (int n = 1; n < 1000 && name.empty(); ++n) {
    const std::wstring candidate = (n == 1 ? base : base + L"_" + std::to_wstring(n)) + extension;
    if (!files::exists(picturePathOf(candidate))) name = candidate;
  }
  // With TRUE, CopyFileW refuses to overwrite, so a file that appears between the check and the
  // copy makes the copy fail instead of being replaced.
  if (name.empty() || !CopyFileW(pictureFile.c_str(), picturePathOf(name).c_str(), TRUE)) {
    // The error code is taken before building the report, since building the text may change it.
    const DWORD error = GetLastError();
    diagnostics::report(L"phrase library", L"a phrase's picture could not be copied", error);
    return false;
  }
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.setPicture(id, text::toUtf8(name)) && store.close();
  store.close();
  if (!saved) {
    // The copy just made is removed so no stray file remains; the former picture is untouched.
    deletePictureFile(name);
    diagnostics::report(L"phrase library", L"a phrase's picture could not be stored");
    changed(false);
    return false;
  }
  Entry& entry = entries_[static_cast<size_t>(at)];
  const std::wstring former = std::move(entry.picture);
  entry.picture = name;
  stored_.rows[static_cast<size_t>(at)].picture = true;
  // The former file goes only after the store points at the new name, and only if no other entry
  // names it.
  if (former != name) deleteUnusedPicture(former);
  changed(true);
  return true;
}

bool PhraseLibrary::clearPicture(long long id) {
  if (!loaded_) load();
  const int at = indexOf(id);
  if (at < 0) return false;
  PhraseStore store;
  const bool saved = store.open(storePath_) && store.setPicture(id, "") && store.close();
  store.close();
  if (saved) {
    Entry& entry = entries_[static_cast<size_t>(at)];
    const std::wstring former = std::move(entry.picture);
    entry.picture.clear();
    // As in setPicture, the file is deleted only once the store no longer names it and no other
    // entry uses it.
    deleteUnusedPicture(former);
    stored_.rows[static_cast<size_t>(at)].picture = false;
  }
  changed(saved);
  if (!saved) diagnostics::report(L"phrase library", L"a phrase's picture could not be taken away");
  return saved;
}
