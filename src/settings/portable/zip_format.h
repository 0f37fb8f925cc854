#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Ordinary ZIP archives: entries stored (method 0) or compressed with raw deflate (method 8), no
// encryption, no Zip64, no comment. The writer streams an archive to a sink; the reader checks a whole
// archive that came from outside before a single entry is trusted.
namespace zip_format {

// Local date and time of an entry; kept to two-second steps between 1980 and 2107.
struct Timestamp {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Writes entries one at a time; a folder's name ends in "/". Names are UTF-8 and carry the UTF-8 flag.
// Every call after a failure (the sink refused bytes, or an archive past 4 GiB or 65 534 entries)
// returns false.
class Writer {
 public:
  using Sink = std::function<bool(std::string_view)>;
  explicit Writer(Sink sink) : sink_(std::move(sink)) {}

  bool addFolder(std::string_view name, const Timestamp& modified);
  bool addFile(std::string_view name, std::string_view bytes, const Timestamp& modified);
  // Writes the central directory and the end record.
  bool finish();

 private:
  bool add(std::string_view name, std::string_view bytes, const Timestamp& modified, bool folder);
  bool emit(std::string_view bytes);

  Sink sink_;
  std::string directory_;
  uint64_t written_ = 0;
  uint32_t count_ = 0;
  bool ok_ = true;
};

// Why an archive, or one of its entries, is refused.
enum class Problem {
  none,
  notZip,       // no end-of-archive record
  truncated,    // a record or an entry's data lies outside the archive
  unsupported,  // Zip64 or a multi-part archive
  tooManyEntries,
  tooLarge,  // the entries together unpack to more than the limit
  encrypted,
  unknownMethod,   // neither stored nor deflate
  headerMismatch,  // a local header disagrees with the central directory
  overlap,         // two entries share bytes
  sizeMismatch,    // the data does not unpack to exactly its recorded size
  crcMismatch,
  corruptData,    // the deflate stream is broken
  unsafeName,     // a name that would leave the folder or that Windows cannot hold
  duplicateName,  // two entries that Windows sees as one path
};

// A short English description, for logs and test messages.
const char* describe(Problem problem);

struct Limits {
  uint64_t maxTotalSize = uint64_t{1} << 30;
  uint32_t maxEntries = 10000;
};

struct Entry {
  std::string name;       // the stored bytes: UTF-8 when utf8Name, otherwise code page 936
  bool utf8Name = false;  // general-purpose flag bit 11
  bool folder = false;    // the name ends in "/"
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t packedSize = 0;
  uint32_t size = 0;
  uint64_t dataOffset = 0;
  Timestamp modified;
};

// Reads an archive held in memory. The constructor checks the central directory and every local header
// against it, so problem() tells before any extraction whether the archive is sound in structure; the
// data of each entry is checked (size and CRC) as it is extracted.
class Reader {
 public:
  explicit Reader(std::string_view archive, const Limits& limits = {});

  Problem problem() const { return problem_; }
  const std::vector<Entry>& entries() const { return entries_; }

  // Unpacks one entry; never produces more than its recorded size.
  Problem extract(const Entry& entry, std::string& bytes) const;

 private:
  Problem parse(const Limits& limits);

  std::string_view archive_;
  std::vector<Entry> entries_;
  Problem problem_ = Problem::none;
};

// Checks entry names, already decoded to UTF-8, as paths below a folder: relative, "/"-separated, no
// "." or ".." part, no backslash, drive, colon, control or wildcard character, no reserved device name,
// no part ending in a dot or a space, no 8.3 alias form ("NAME~1"), and no two names that fold to the
// same path (a file may not share its path with a folder either). fold maps a name to the form in which
// Windows compares it; the default folds ASCII letters only.
Problem checkNames(const std::vector<std::string>& utf8Names,
                   const std::function<std::string(std::string_view)>& fold = {});

}  // namespace zip_format
