#include "core/phrase_store.h"

#include <sqlite3.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/diagnostics.h"
#include "core/files.h"
#include "core/handles.h"
#include "core/portable/phrase_store_format.h"
#include "core/text.h"

namespace {

// One access at a time in the whole process. The owner is remembered so that a nested open on the
// thread that already holds the store fails at once instead of waiting for itself.
std::mutex gStoreLock;
std::atomic<DWORD> gStoreOwner{0};
// Paths whose file passed the full check in this process (guarded by gStoreLock).
std::set<std::wstring> gCheckedPaths;

constexpr int kApplicationId = 0x54766C6E;  // "Tvln": the file is ours, whatever its name
// Schema 2 adds the phrase's picture (a file name in the data folder's Picture\\phrases). A file of schema 1 is
// brought to 2 when it is opened; a program that knows only schema 1 refuses a schema-2 file whole (its check
// accepts no later version), so it can neither read the store wrongly nor write to it.
constexpr int kSchemaVersion = 2;
// A group's list order is its phrases' positions, which may have gaps. The table vacant_positions is neither
// read nor written any more; it stays in the schema because the files written so far have it and the check
// of a file asks for it.
const char kSchema[] =
    "CREATE TABLE groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL, position INTEGER NOT NULL);"
    "INSERT INTO groups(id, name, position) VALUES (1, '默认', 1);"
    "CREATE TABLE phrases(id INTEGER PRIMARY KEY,"
    " group_id INTEGER NOT NULL DEFAULT 1 REFERENCES groups(id),"
    " position INTEGER NOT NULL,"
    " text BLOB NOT NULL,"
    " use_count INTEGER NOT NULL DEFAULT 0,"
    " picture TEXT);"
    "CREATE UNIQUE INDEX phrases_in_order ON phrases(group_id, position);"
    "CREATE TABLE vacant_positions(group_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " PRIMARY KEY(group_id, position)) WITHOUT ROWID;"
    "PRAGMA application_id = 1417047150;"
    "PRAGMA user_version = 2;";
static_assert(kApplicationId == 1417047150);

using Statement = SqliteStatement;

// A blob without data would be bound as NULL; an empty phrase is an empty blob.
bool bindBytes(sqlite3_stmt* statement, int index, std::string_view bytes) {
  return sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC) == SQLITE_OK;
}

// Binds the numbers in order, then the text (when given) after them.
Statement prepare(sqlite3* db, const char* sql, std::initializer_list<long long> numbers = {},
                  const std::string_view* text = nullptr) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
  Statement statement(raw);
  int index = 1;
  for (long long n : numbers)
    if (sqlite3_bind_int64(raw, index++, n) != SQLITE_OK) return nullptr;
  if (text && !bindBytes(raw, index, *text)) return nullptr;
  return statement;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A statement that returns no rows.
bool run(sqlite3* db, const char* sql, std::initializer_list<long long> numbers, const std::string_view* text = nullptr) {
  Statement statement = prepare(db, sql, numbers, text);
  return statement && sqlite3_step(statement.get()) == SQLITE_DONE;
}

// The first column of the first row; nothing on an error or without a row.
std::optional<long long> number(sqlite3* db, const char* sql, std::initializer_list<long long> numbers = {}) {
  Statement statement = prepare(db, sql, numbers);
  if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0);
}

SqliteConnection connect(const std::wstring& path, bool create) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int status = sqlite3_open_v2(text::toUtf8(path).c_str(), &raw, flags, nullptr);
  SqliteConnection db(raw);  // owned even when the open failed
  if (status != SQLITE_OK) return nullptr;
  // A commit returns once the journal and the database are on the disk; the journal (SQLite's default mode)
  // is then deleted, so the data folder and a backup of it hold the store alone. A foreign file's schema runs
  // no functions of ours. Another program holding the file makes a change wait a moment, then fail.
  // Pages are read through a mapping of the file: under Wine each read of a page costs tens of
  // microseconds, ten times the read of the whole list through the mapping. Writes still go through the
  // file (and the journal) as before.
  sqlite3_busy_timeout(raw, 1000);
  if (!exec(raw, "PRAGMA synchronous = FULL; PRAGMA trusted_schema = OFF; PRAGMA mmap_size = 67108864;")) return nullptr;
  return db;
}

std::optional<std::string> readPrefix(const std::wstring& path, DWORD size, long long* fileSize) {
  UniqueHandle file = adoptFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file.get(), &length)) return std::nullopt;
  if (fileSize) *fileSize = length.QuadPart;
  std::string bytes(size, '\0');
  DWORD done = 0;
  if (!ReadFile(file.get(), bytes.data(), size, &done, nullptr)) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

enum class FileKind { unreadable, database, earlierFormat, foreign };

struct FileHeader {
  FileKind kind = FileKind::unreadable;
  std::string bytes;  // up to the first 100
  long long size = 0;
};

FileHeader readHeader(const std::wstring& path) {
  FileHeader header;
  const auto prefix = readPrefix(path, 100, &header.size);
  if (!prefix) return header;
  header.bytes = *prefix;
  if (header.bytes.starts_with(std::string_view("SQLite format 3\0", 16)))
    header.kind = FileKind::database;
  else if (header.bytes.starts_with(std::string_view("TVLPHRS\0", 8)))
    header.kind = FileKind::earlierFormat;
  else
    header.kind = FileKind::foreign;
  return header;
}

uint32_t bigEndian32(const std::string& bytes, size_t at) {
  return (uint32_t{static_cast<unsigned char>(bytes[at])} << 24) | (uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) | uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// Our application id and a schema this program knows, in a file whose size agrees with its header: a file cut
// short or grown, or a damaged page count, disagrees.
bool headerIsOurs(const FileHeader& header) {
  if (header.kind != FileKind::database || header.bytes.size() < 100) return false;
  const uint32_t version = bigEndian32(header.bytes, 60);
  if (bigEndian32(header.bytes, 68) != kApplicationId || version < 1 || version > kSchemaVersion) return false;
  const unsigned stored = (static_cast<unsigned char>(header.bytes[16]) << 8) | static_cast<unsigned char>(header.bytes[17]);
  const long long pageSize = stored == 1 ? 65536 : stored;
  const uint32_t pages = bigEndian32(header.bytes, 28);
  const bool pagesValid = pages != 0 && bigEndian32(header.bytes, 24) == bigEndian32(header.bytes, 92);
  return pageSize >= 512 && (!pagesValid || static_cast<long long>(pages) * pageSize == header.size);
}

// The header read before connecting may show what a crashed writer left half done; the first query rolls
// that back, so a disagreeing header is read once more after it.
bool isPhraseStore(sqlite3* db, const std::wstring& path, const FileHeader& header) {
  const auto tables = number(db,
                             "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
                             " AND name IN ('groups', 'phrases', 'vacant_positions')");
  if (tables != 3 || !(headerIsOurs(header) || headerIsOurs(readHeader(path)))) return false;
  // A file that says schema 2 has the column schema 2 added.
  const auto version = number(db, "PRAGMA user_version");
  const auto pictureColumn = number(db, "SELECT count(*) FROM pragma_table_info('phrases') WHERE name = 'picture'");
  return version && pictureColumn && (*version < 2 || *pictureColumn == 1);
}

// Schema 1 → 2 in one transaction: the column and the version change together or not at all.
bool migrateSchema(sqlite3* db, const std::wstring& path) {
  const auto version = number(db, "PRAGMA user_version");
  if (!version) return false;
  if (*version >= kSchemaVersion) return true;
  if (exec(db, "BEGIN IMMEDIATE") && exec(db, "ALTER TABLE phrases ADD COLUMN picture TEXT") &&
      exec(db, "PRAGMA user_version = 2") && exec(db, "COMMIT"))
    return true;
  if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
  diagnostics::report(L"store", L"cannot bring " + path + L" to schema 2", static_cast<unsigned long>(sqlite3_system_errno(db)));
  return false;
}

bool passesIntegrityCheck(sqlite3* db) {
  Statement statement = prepare(db, "PRAGMA integrity_check(1)");
  if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return false;
  const unsigned char* verdict = sqlite3_column_text(statement.get(), 0);
  return verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
}

bool insertAll(sqlite3* db, const std::vector<std::string>& records) {
  Statement statement = prepare(db, "INSERT INTO phrases(group_id, position, text) VALUES (1, ?, ?)");
  if (!statement) return false;
  long long position = 0;
  for (const std::string& record : records) {
    sqlite3_reset(statement.get());
    if (sqlite3_bind_int64(statement.get(), 1, ++position) != SQLITE_OK ||
        !bindBytes(statement.get(), 2, record) ||
        sqlite3_step(statement.get()) != SQLITE_DONE)
      return false;
  }
  return true;
}

// Builds a complete store in a file of its own, then puts it at path in one rename; a crash meanwhile
// leaves at most the unfinished file beside it.
bool buildStore(const std::wstring& path, const std::vector<std::string>& records, bool replace) {
  const std::wstring fresh = path + L".building";
  DeleteFileW(fresh.c_str());
  DeleteFileW((fresh + L"-journal").c_str());
  bool built = false;
  {
    auto db = connect(fresh, true);
    built = db && exec(db.get(), "BEGIN IMMEDIATE") && exec(db.get(), kSchema) && insertAll(db.get(), records) &&
            exec(db.get(), "COMMIT");
  }
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (built && MoveFileExW(fresh.c_str(), path.c_str(), flags)) return true;
  DeleteFileW(fresh.c_str());
  return false;
}

// The earlier format is read whole and copied into a new database; the old file stays as "<name>.v1". A
// crash before the final rename leaves the old file in place, to be migrated on the next open.
bool migrateEarlierFormat(const std::wstring& path) {
  const auto bytes = files::readAll(path);
  if (!bytes) return false;
  const auto contents = phrase_store_format::decode(*bytes);
  if (!contents || contents->fields.size() != 1) return false;
  if (!CopyFileW(path.c_str(), (path + L".v1").c_str(), FALSE)) {
    const DWORD error = GetLastError();
    diagnostics::report(L"store", L"cannot keep the earlier store as " + path + L".v1", error);
    return false;
  }
  if (!buildStore(path, contents->records, true)) {
    diagnostics::report(L"store", L"cannot migrate " + path);
    return false;
  }
  return true;
}

// Under the store lock: a connection to the phrase store at path, migrated first when it is in the earlier
// format; nothing when the file is not one.
SqliteConnection openStoreFile(const std::wstring& path) {
  FileHeader header = readHeader(path);
  if (header.kind == FileKind::earlierFormat) {
    if (!migrateEarlierFormat(path)) return nullptr;
    header = readHeader(path);
  }
  if (header.kind != FileKind::database) return nullptr;
  auto db = connect(path, false);
  if (!db || !isPhraseStore(db.get(), path, header)) return nullptr;
  if (!gCheckedPaths.contains(path)) {
    if (!passesIntegrityCheck(db.get())) {
      diagnostics::report(L"store", L"the integrity check failed for " + path);
      return nullptr;
    }
    gCheckedPaths.insert(path);
  }
  if (!migrateSchema(db.get(), path)) return nullptr;
  return db;
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PhraseStore::PhraseStore() = default;
PhraseStore::~PhraseStore() { close(); }

bool PhraseStore::create(const std::wstring& path) { return !files::exists(path) && buildStore(path, {}, false); }

bool PhraseStore::open(const std::wstring& path, bool readOnly) {
  if (open_ || gStoreOwner.load() == GetCurrentThreadId()) return false;
  std::unique_lock lock(gStoreLock);
  auto db = openStoreFile(path);
  if (!db) return false;
  gStoreOwner = GetCurrentThreadId();
  lock.release();
  open_ = true;
  readOnly_ = readOnly;
  failed_ = false;
  path_ = path;
  if (!readOnly) db_ = std::move(db);
  return true;
}

bool PhraseStore::close() {
  if (!open_) return true;
  db_.reset();
  open_ = false;
  gStoreOwner = 0;
  gStoreLock.unlock();
  return !failed_;
}

sqlite3* PhraseStore::connection() const {
  if (!db_ && open_) {
    // One read transaction for the whole read-only access: the file is locked and checked for changes once,
    // not at every record, which under Wine costs more than the read itself.
    db_ = connect(path_, false);
    if (db_ && !exec(db_.get(), "BEGIN")) db_.reset();
  }
  return db_.get();
}

bool PhraseStore::change(const std::function<bool(sqlite3*)>& work) {
  if (!writable() || !db_) return false;
  sqlite3* db = db_.get();
  if (exec(db, "BEGIN IMMEDIATE") && work(db) && exec(db, "COMMIT")) return true;
  if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
  failed_ = true;
  // The system's error code of the failed file access, when one failed.
  diagnostics::report(L"store", sqlite3_errmsg(db), static_cast<unsigned long>(sqlite3_system_errno(db)));
  return false;
}

namespace {

// A row beginning (id, group_id, text, use_count, picture); the text up to its first zero byte.
PhraseStore::Phrase phraseOfRow(sqlite3_stmt* row) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 2));
  const std::string_view stored(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(row, 2)));
  const auto* picture = reinterpret_cast<const char*>(sqlite3_column_text(row, 4));
  return {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), std::string(stored.substr(0, stored.find('\0'))),
          sqlite3_column_int64(row, 3), picture ? picture : ""};
}

}  // namespace

std::vector<PhraseStore::Group> PhraseStore::groups() const {
  std::vector<Group> result;
  if (!open_ || !connection()) return result;
  Statement statement = prepare(db_.get(), "SELECT id, name FROM groups ORDER BY position, id");
  while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
    result.push_back({sqlite3_column_int64(statement.get(), 0), name ? name : ""});
  }
  return result;
}

// The rows are read in the table's own order and put in list order here: SQLite would sort the texts along
// with their keys in a temporary tree, which takes ten times the read.
std::vector<PhraseStore::Phrase> PhraseStore::allPhrases() const {
  std::vector<Phrase> result;
  if (!open_ || !connection()) return result;
  std::unordered_map<long long, size_t> rankOfGroup;
  Statement groupRows = prepare(db_.get(), "SELECT id FROM groups ORDER BY position, id");
  while (groupRows && sqlite3_step(groupRows.get()) == SQLITE_ROW)
    rankOfGroup.emplace(sqlite3_column_int64(groupRows.get(), 0), rankOfGroup.size());
  struct Key {
    size_t group;
    long long position;
  };
  std::vector<Key> keys;
  Statement statement = prepare(db_.get(), "SELECT id, group_id, text, use_count, picture, position FROM phrases");
  while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
    const auto group = rankOfGroup.find(sqlite3_column_int64(statement.get(), 1));
    if (group == rankOfGroup.end()) continue;  // a row of no group is in no list
    keys.push_back({group->second, sqlite3_column_int64(statement.get(), 5)});
    result.push_back(phraseOfRow(statement.get()));
  }
  std::vector<size_t> order(result.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return keys[a].group != keys[b].group ? keys[a].group < keys[b].group : keys[a].position < keys[b].position;
  });
  std::vector<Phrase> sorted;
  sorted.reserve(result.size());
  for (size_t i : order) sorted.push_back(std::move(result[i]));
  return sorted;
}

std::optional<PhraseStore::Phrase> PhraseStore::phrase(long long phraseId) const {
  if (!open_ || !connection()) return std::nullopt;
  Statement statement = prepare(db_.get(), "SELECT id, group_id, text, use_count, picture FROM phrases WHERE id = ?", {phraseId});
  if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return phraseOfRow(statement.get());
}

bool PhraseStore::countUse(long long phraseId) {
  // A phrase deleted meanwhile is no failure of the access.
  bool counted = false;
  return writable() && change([&](sqlite3* db) {
           if (!run(db, "UPDATE phrases SET use_count = use_count + 1 WHERE id = ?", {phraseId})) return false;
           counted = sqlite3_changes(db) == 1;
           return true;
         }) && counted;
}

bool PhraseStore::deletePhrase(long long phraseId) {
  return writable() && change([&](sqlite3* db) {
           return run(db, "DELETE FROM phrases WHERE id = ?", {phraseId}) && sqlite3_changes(db) == 1;
         });
}

// Each group's rows take its positions in the new order, so the gaps between them stay as they are, and
// only the phrases whose place changes are written: a drag over a few rows of a long list writes those alone.
bool PhraseStore::reorder(const std::vector<long long>& phraseIds) {
  return writable() && change([&](sqlite3* db) {
           struct Row {
             long long id, group, position;
           };
           std::vector<Row> rows;
           std::unordered_map<long long, size_t> indexOfId;
           Statement all = prepare(db, "SELECT id, group_id, position FROM phrases ORDER BY group_id, position");
           int status = SQLITE_ERROR;
           while (all && (status = sqlite3_step(all.get())) == SQLITE_ROW) {
             indexOfId.emplace(sqlite3_column_int64(all.get(), 0), rows.size());
             rows.push_back({sqlite3_column_int64(all.get(), 0), sqlite3_column_int64(all.get(), 1), sqlite3_column_int64(all.get(), 2)});
           }
           if (status != SQLITE_DONE) return false;
           // Each group's rows in their new order: those given, then those left out as they were.
           std::map<long long, std::vector<size_t>> newOrder;
           std::vector<bool> placed(rows.size(), false);
           for (long long id : phraseIds) {
             const auto found = indexOfId.find(id);
             if (found == indexOfId.end() || placed[found->second]) continue;
             placed[found->second] = true;
             newOrder[rows[found->second].group].push_back(found->second);
           }
           for (size_t i = 0; i < rows.size(); ++i)
             if (!placed[i]) newOrder[rows[i].group].push_back(i);
           // The rows were read in position order, so a group's k-th row holds its k-th position.
           std::map<long long, std::vector<long long>> positions;
           for (const Row& row : rows) positions[row.group].push_back(row.position);
           std::vector<std::pair<long long, long long>> moves;  // id, new position
           for (const auto& [group, order] : newOrder)
             for (size_t k = 0; k < order.size(); ++k)
               if (rows[order[k]].position != positions[group][k]) moves.emplace_back(rows[order[k]].id, positions[group][k]);
           // The moved rows take their new positions negated first: within a group they trade positions among
           // themselves, so no new position meets an old one in the unique index. (Positions are never below 1.)
           Statement place = prepare(db, "UPDATE phrases SET position = ?2 WHERE id = ?1");
           if (!place) return false;
           for (long long sign : {-1LL, 1LL})
             for (const auto& [id, position] : moves) {
               sqlite3_reset(place.get());
               if (sqlite3_bind_int64(place.get(), 1, id) != SQLITE_OK || sqlite3_bind_int64(place.get(), 2, sign * position) != SQLITE_OK ||
                   sqlite3_step(place.get()) != SQLITE_DONE)
                 return false;
             }
           return true;
         });
}

namespace {

// Names are compared as text: bound as a blob they would never equal the stored text.
bool bindName(sqlite3_stmt* statement, int index, std::string_view name) {
  return name.size() <= static_cast<size_t>(INT_MAX) &&
         sqlite3_bind_text(statement, index, name.empty() ? "" : name.data(), static_cast<int>(name.size()), SQLITE_STATIC) == SQLITE_OK;
}

std::optional<long long> groupNamed(sqlite3* db, std::string_view name) {
  Statement statement = prepare(db, "SELECT id FROM groups WHERE name = ? ORDER BY position LIMIT 1");
  if (!statement || !bindName(statement.get(), 1, name) || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0);
}

std::optional<long long> insertGroup(sqlite3* db, std::string_view name) {
  Statement statement = prepare(db, "INSERT INTO groups(name, position) SELECT ?, coalesce(max(position), 0) + 1 FROM groups");
  if (!statement || !bindName(statement.get(), 1, name) || sqlite3_step(statement.get()) != SQLITE_DONE) return std::nullopt;
  return sqlite3_last_insert_rowid(db);
}

// Whether a group other than `except` is called name; nothing when that could not be read.
std::optional<bool> nameTaken(sqlite3* db, std::string_view name, long long except) {
  Statement statement = prepare(db, "SELECT count(*) FROM groups WHERE id <> ? AND name = ?", {except});
  if (!statement || !bindName(statement.get(), 2, name) || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0) > 0;
}

bool groupExists(sqlite3* db, long long groupId) {
  return number(db, "SELECT count(*) FROM groups WHERE id = ?", {groupId}).value_or(0) > 0;
}

// Moves the phrase to the end of the group; its former place is left as a gap. False on an error, and when
// the phrase or the group is gone.
bool moveToEnd(sqlite3* db, long long phraseId, long long groupId) {
  const auto from = number(db, "SELECT group_id FROM phrases WHERE id = ?", {phraseId});
  if (!from || !groupExists(db, groupId)) return false;
  if (*from == groupId) return true;
  return run(db,
             "UPDATE phrases SET group_id = ?2,"
             " position = (SELECT coalesce(max(position), 0) + 1 FROM phrases WHERE group_id = ?2) WHERE id = ?1",
             {phraseId, groupId});
}

}  // namespace

std::optional<long long> PhraseStore::addGroup(std::string_view name) {
  if (!writable() || name.empty()) return std::nullopt;
  std::optional<long long> added;
  const bool changed = change([&](sqlite3* db) {
    const auto taken = nameTaken(db, name, 0);
    if (!taken) return false;
    if (!*taken) added = insertGroup(db, name);
    return *taken || added.has_value();  // a name in use is refused without a failure of the access
  });
  return changed ? added : std::nullopt;
}

bool PhraseStore::renameGroup(long long groupId, std::string_view name) {
  if (!writable() || name.empty()) return false;
  bool renamed = false;
  return change([&](sqlite3* db) {
           const auto taken = nameTaken(db, name, groupId);
           if (!taken) return false;
           if (*taken) return true;
           Statement statement = prepare(db, "UPDATE groups SET name = ?2 WHERE id = ?1", {groupId});
           if (!statement || !bindName(statement.get(), 2, name) || sqlite3_step(statement.get()) != SQLITE_DONE) return false;
           renamed = sqlite3_changes(db) == 1;
           return true;
         }) &&
         renamed;
}

bool PhraseStore::deleteGroup(long long groupId, std::optional<long long> moveTo) {
  if (!writable() || groupId == kDefaultGroup || moveTo == groupId) return false;
  return change([&](sqlite3* db) {
    if (!groupExists(db, groupId)) return false;
    if (moveTo) {
      // Every moved position lies past the target's last one, so none meets another in the unique index.
      const auto last = number(db, "SELECT coalesce(max(position), 0) FROM phrases WHERE group_id = ?", {*moveTo});
      if (!last || !groupExists(db, *moveTo) ||
          !run(db,
               "UPDATE phrases SET group_id = ?2, position = ?3 + moved.n FROM"
               " (SELECT id, row_number() OVER (ORDER BY position) AS n FROM phrases WHERE group_id = ?1) AS moved"
               " WHERE phrases.id = moved.id",
               {groupId, *moveTo, *last}))
        return false;
    } else if (!run(db, "DELETE FROM phrases WHERE group_id = ?", {groupId})) {
      return false;
    }
    return run(db, "DELETE FROM groups WHERE id = ?", {groupId});
  });
}

std::optional<long long> PhraseStore::appendPhrase(long long groupId, std::string_view text) {
  if (!writable()) return std::nullopt;
  std::optional<long long> added;
  const bool changed = change([&](sqlite3* db) {
    if (!groupExists(db, groupId) ||
        !run(db,
             "INSERT INTO phrases(group_id, position, text)"
             " SELECT ?1, coalesce(max(position), 0) + 1, ?2 FROM phrases WHERE group_id = ?1",
             {groupId}, &text))
      return false;
    added = sqlite3_last_insert_rowid(db);
    return true;
  });
  return changed ? added : std::nullopt;
}

bool PhraseStore::modifyPhrase(long long phraseId, std::string_view text, std::optional<long long> groupId) {
  return writable() && change([&](sqlite3* db) {
           return run(db, "UPDATE phrases SET text = ?2 WHERE id = ?1", {phraseId}, &text) && sqlite3_changes(db) == 1 &&
                  (!groupId || moveToEnd(db, phraseId, *groupId));
         });
}

// A phrase deleted meanwhile is no failure of the access, as with a counted send.
bool PhraseStore::setPicture(long long phraseId, std::string_view fileName) {
  bool set = false;
  return writable() && change([&](sqlite3* db) {
           Statement statement = prepare(db, "UPDATE phrases SET picture = ?2 WHERE id = ?1", {phraseId});
           const bool bound = statement && (fileName.empty() ? sqlite3_bind_null(statement.get(), 2) == SQLITE_OK
                                                             : bindName(statement.get(), 2, fileName));
           if (!bound || sqlite3_step(statement.get()) != SQLITE_DONE) return false;
           set = sqlite3_changes(db) == 1;
           return true;
         }) && set;
}

bool PhraseStore::movePhrase(long long phraseId, long long groupId) {
  return writable() && change([&](sqlite3* db) { return moveToEnd(db, phraseId, groupId); });
}

bool PhraseStore::importRows(const std::vector<csv_phrases::Row>& rows, ImportMode mode) {
  if (!writable()) return false;
  return change([&](sqlite3* db) {
    if (mode == ImportMode::replace &&
        !exec(db, "DELETE FROM phrases; DELETE FROM groups WHERE id <> 1;"))
      return false;
    Statement defaultName = prepare(db, "SELECT name FROM groups WHERE id = 1");
    if (!defaultName || sqlite3_step(defaultName.get()) != SQLITE_ROW) return false;
    const std::string defaultGroupName(reinterpret_cast<const char*>(sqlite3_column_text(defaultName.get(), 0)));
    defaultName.reset();

    std::vector<long long> groupOrder;  // as the rows first name them, for replace
    std::set<std::pair<long long, std::string>> held;  // (group, text) already in the store, for merge
    if (mode == ImportMode::merge) {
      Statement existing = prepare(db, "SELECT group_id, text FROM phrases");
      while (existing && sqlite3_step(existing.get()) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(existing.get(), 1));
        held.emplace(sqlite3_column_int64(existing.get(), 0),
                     std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(existing.get(), 1))));
      }
    }
    Statement insert = prepare(db,
                               "INSERT INTO phrases(group_id, position, text, picture)"
                               " SELECT ?1, coalesce(max(position), 0) + 1, ?2, ?3 FROM phrases WHERE group_id = ?1");
    if (!insert) return false;
    for (const csv_phrases::Row& row : rows) {
      const std::string& name = row.group.empty() ? defaultGroupName : row.group;
      std::optional<long long> group = name == defaultGroupName ? std::optional<long long>(kDefaultGroup) : groupNamed(db, name);
      if (!group) group = insertGroup(db, name);
      if (!group) return false;
      if (std::find(groupOrder.begin(), groupOrder.end(), *group) == groupOrder.end()) groupOrder.push_back(*group);
      if (row.content.empty()) continue;  // the row of a group without phrases
      if (mode == ImportMode::merge && !held.emplace(*group, row.content).second) continue;
      sqlite3_reset(insert.get());
      const bool pictureBound = row.picture.empty() ? sqlite3_bind_null(insert.get(), 3) == SQLITE_OK
                                                    : bindName(insert.get(), 3, row.picture);
      if (sqlite3_bind_int64(insert.get(), 1, *group) != SQLITE_OK || !bindBytes(insert.get(), 2, row.content) ||
          !pictureBound || sqlite3_step(insert.get()) != SQLITE_DONE)
        return false;
    }
    if (mode == ImportMode::replace) {
      if (std::find(groupOrder.begin(), groupOrder.end(), kDefaultGroup) == groupOrder.end()) groupOrder.push_back(kDefaultGroup);
      long long position = 0;
      for (long long id : groupOrder)
        if (!run(db, "UPDATE groups SET position = ? WHERE id = ?", {++position, id})) return false;
    }
    return true;
  });
}

std::vector<csv_phrases::Row> PhraseStore::exportRows() const {
  std::vector<csv_phrases::Row> rows;
  std::vector<Phrase> phrases = allPhrases();  // in the groups' order
  size_t next = 0;
  for (const Group& group : groups()) {
    const size_t first = next;
    while (next < phrases.size() && phrases[next].groupId == group.id) {
      Phrase& phrase = phrases[next++];
      rows.push_back({group.name, std::move(phrase.text), std::move(phrase.picture)});
    }
    if (next == first) rows.push_back({group.name, std::string()});  // a group without phrases keeps its place
  }
  return rows;
}

bool checkStoreIntegrity(const std::wstring& path) {
  if (gStoreOwner.load() == GetCurrentThreadId()) return false;
  std::lock_guard lock(gStoreLock);
  const FileHeader header = readHeader(path);
  if (header.kind == FileKind::earlierFormat) {
    const auto bytes = files::readAll(path);
    const auto contents = bytes ? phrase_store_format::decode(*bytes) : std::nullopt;
    return contents && contents->fields.size() == 1;
  }
  if (header.kind != FileKind::database) return false;
  auto db = connect(path, false);
  if (!db || !isPhraseStore(db.get(), path, header) || !passesIntegrityCheck(db.get())) return false;
  gCheckedPaths.insert(path);
  return true;
}

const std::vector<std::wstring>& seedPhrases() {
  static const std::vector<std::wstring> seeds = {
      L"【F4键】快捷键，打开关闭列表",
      L"【设置、添加】在悬浮工具任意界面单击鼠标右键",
      L"【开启排序】排序模式下，鼠标左键按住拖动顺序即可",
      L"【图片】鼠标单击发送，右击更换图片，图片保存在软件内，即使删除源图也不影响",
  };
  return seeds;
}

bool createWithSeeds(const std::wstring& path) {
  if (files::exists(path)) return false;
  std::vector<std::string> records;
  for (const auto& phrase : seedPhrases()) records.push_back(text::toUtf8(phrase));
  return buildStore(path, records, false);
}
