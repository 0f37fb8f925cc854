/*
 * Writes and reads ordinary ZIP archives, and vets entry names as Windows paths. Writer::add sends
 * each entry's local header and data straight to the sink and appends its central record to
 * directory_; finish then emits that directory and the end record, so it must come after the last
 * add. written_ supplies offsets and ok_ latches the first failure. Reader's constructor finds the
 * end record, walks the central directory, cross-checks every local header and rejects overlapping
 * entries; extract later unpacks one entry, bounded by its recorded size, and checks its CRC.
 * checkNames judges already decoded names on their own.
 */
#include "settings/portable/zip_format.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>

namespace zip_format {
namespace {

// Record signatures of the ZIP format, written and read little-endian through put32 and get32.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
// Fixed parts of the local header, central header and end record, before any name, extra field or
// comment.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
// General-purpose flag bits; the reader refuses entries carrying either encryption bit or the
// masked-header bit.
constexpr uint16_t kFlagEncrypted = 1 << 0;
constexpr uint16_t kFlagDescriptor = 1 << 3;
constexpr uint16_t kFlagStrongEncryption = 1 << 6;
constexpr uint16_t kFlagUtf8 = 1 << 11;
constexpr uint16_t kFlagMaskedHeader = 1 << 13;
constexpr uint16_t kVersion = 20;  // 2.0: folders and deflate
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// MS-DOS attribute bits for a folder and for an ordinary file.
constexpr uint32_t kAttributeFolder = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
constexpr uint64_t kMaxOffset = 0xFFFFFFFEu;  // 0xFFFFFFFF would announce Zip64
// A count of 0xFFFF in the end record would also announce Zip64, so at most 65 534 entries.
constexpr uint32_t kMaxEntries = 0xFFFE;
constexpr size_t kZlibChunk = 1u << 30;  // zlib counts in uInt

// Low byte first and only the low 16 bits are kept: 0x1234 becomes 0x34 then 0x12.
void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The caller must make sure at + 1 lies inside bytes; parse checks each record's bounds before
// reading it.
uint16_t get16(std::string_view bytes, uint64_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t get32(std::string_view bytes, uint64_t at) {
  return get16(bytes, at) | static_cast<uint32_t>(get16(bytes, at + 2)) << 16;
}

// Chaining the pieces from zlib's initial value gives the same CRC as one call over the whole
// input.
uint32_t crcOf(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (!bytes.empty()) {
    const size_t n = std::min(bytes.size(), kZlibChunk);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
    bytes.remove_prefix(n);
  }
  return static_cast<uint32_t>(crc);
}

// Year since 1980 in bits 15-9, month in 8-5, day in 4-0. Out-of-range values are clamped rather
// than spilled into other fields, so a year of 2200 is stored as 2107.
uint16_t dosDate(const Timestamp& t) {
  const int year = std::clamp(t.year, 1980, 2107);
  return static_cast<uint16_t>((year - 1980) << 9 | std::clamp(t.month, 1, 12) << 5 | std::clamp(t.day, 1, 31));
}

// Hour in bits 15-11, minute in 10-5 and halved seconds in 4-0, so odd seconds round down: 59 is
// stored as 29 and read back as 58.
uint16_t dosTime(const Timestamp& t) {
  return static_cast<uint16_t>(std::clamp(t.hour, 0, 23) << 11 | std::clamp(t.minute, 0, 59) << 5 |
                               std::clamp(t.second, 0, 59) / 2);
}

// Nothing is clamped here, so a month field of 0 or 13-15 in a foreign archive comes back
// unchanged.
Timestamp fromDos(uint16_t date, uint16_t time) {
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

// Raw deflate of the whole input; nothing when it does not come out smaller.
bool deflateSmaller(std::string_view bytes, std::string& packed) {
  // avail_in is a uInt, so a larger input is left for the caller to store unpacked.
  if (bytes.size() > 0xFFFFFFFFu) return false;
  z_stream z{};
  // Window bits of -15 give a raw deflate stream with no zlib header or trailer, which is what ZIP
  // method 8 holds.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound makes the buffer large enough for one Z_FINISH call to finish the stream.
  packed.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  packed.resize(z.total_out);
  deflateEnd(&z);
  // An output that is not strictly smaller means the entry is stored; an empty input can never
  // win, so it is always stored.
  return done && packed.size() < bytes.size();
}

}  // namespace

// Once the sink refuses, it is not called again, yet written_ keeps counting the bytes the layout
// would hold.
bool Writer::emit(std::string_view bytes) {
  ok_ = ok_ && sink_(bytes);
  written_ += bytes.size();
  return ok_;
}

bool Writer::addFolder(std::string_view name, const Timestamp& modified) { return add(name, {}, modified, true); }

bool Writer::addFile(std::string_view name, std::string_view bytes, const Timestamp& modified) {
  return add(name, bytes, modified, false);
}

// The data is compressed first, because the size check needs the packed length. The local part is
// emitted before the central record is appended, so an entry whose emit fails never reaches
// directory_.
bool Writer::add(std::string_view name, std::string_view bytes, const Timestamp& modified, bool folder) {
  if (!ok_) return false;
  std::string packed;
  // Folders are always stored with no data.
  const bool deflated = !folder && deflateSmaller(bytes, packed);
  const std::string_view data = deflated ? std::string_view(packed) : bytes;
  // The local header's offset goes into the central record, so that readers can find the entry.
  const uint64_t offset = written_;
  // Any refusal latches ok_. The limits keep every 32-bit field below the 0xFFFFFFFF value that
  // would announce Zip64.
  if (name.empty() || name.size() > 0xFFFF || count_ >= kMaxEntries || bytes.size() > kMaxOffset ||
      offset + kLocalHeaderSize + name.size() + data.size() > kMaxOffset) {
    ok_ = false;
    return false;
  }
  // The CRC covers the unpacked bytes, which is what a reader checks after inflating.
  const uint32_t crc = crcOf(bytes);
  std::string common;  // the fields local and central headers share, from "version needed" on
  put16(common, kVersion);
  // Only the UTF-8 flag is set: the CRC and sizes are known before writing, so no data descriptor
  // follows.
  put16(common, kFlagUtf8);
  put16(common, deflated ? kDeflated : kStored);
  put16(common, dosTime(modified));
  put16(common, dosDate(modified));
  put32(common, crc);
  // Packed size first, then unpacked size.
  put32(common, static_cast<uint32_t>(data.size()));
  put32(common, static_cast<uint32_t>(bytes.size()));
  put16(common, static_cast<uint32_t>(name.size()));
  put16(common, 0);  // extra field

  std::string local;
  put32(local, kLocalSignature);
  local += common;
  local += name;
  if (!emit(local) || !emit(data)) return false;

  put32(directory_, kCentralSignature);
  put16(directory_, kVersion);  // made by: MS-DOS attributes, version 2.0
  directory_ += common;
  put16(directory_, 0);  // comment
  put16(directory_, 0);  // disk
  put16(directory_, 0);  // internal attributes
  // External attributes; their low byte carries the MS-DOS bits.
  put32(directory_, folder ? kAttributeFolder : kAttributeArchive);
  // This fits in 32 bits because the offset was checked against kMaxOffset above.
  put32(directory_, static_cast<uint32_t>(offset));
  directory_ += name;
  ++count_;
  return true;
}

bool Writer::finish() {
  if (!ok_) return false;
  const uint64_t start = written_;
  // Assigns false to ok_ and returns it, so every later call fails too.
  if (start + directory_.size() > kMaxOffset) return ok_ = false;
  std::string end;
  put32(end, kEndSignature);
  // Disk numbers are zero, marking a single-part archive.
  put16(end, 0);
  put16(end, 0);
  // Entries on this disk, then entries in total: equal, and at most 65 534.
  put16(end, count_);
  put16(end, count_);
  put32(end, static_cast<uint32_t>(directory_.size()));
  put32(end, static_cast<uint32_t>(start));
  // No comment, so the end record is exactly the archive's last 22 bytes.
  put16(end, 0);
  return emit(directory_) && emit(end);
}

const char* describe(Problem problem) {
  switch (problem) {
    case Problem::none: return "sound";
    case Problem::notZip: return "not a ZIP archive";
    case Problem::truncated: return "cut short: a record or an entry lies outside the archive";
    case Problem::unsupported: return "Zip64 or multi-part archive";
    case Problem::tooManyEntries: return "too many entries";
    case Problem::tooLarge: return "the entries unpack to more than the limit";
    case Problem::encrypted: return "encrypted entry";
    case Problem::unknownMethod: return "unknown compression method";
    case Problem::headerMismatch: return "a local header disagrees with the central directory";
    case Problem::overlap: return "entries overlap";
    case Problem::sizeMismatch: return "an entry does not unpack to its recorded size";
    case Problem::crcMismatch: return "CRC mismatch";
    case Problem::corruptData: return "broken deflate data";
    case Problem::unsafeName: return "unsafe entry name";
    case Problem::duplicateName: return "two entries with the same name";
  }
  return "unknown problem";
}

// On any problem the entries are dropped, so callers never see a half-checked list. archive_ is a
// view, so the caller's buffer must outlive the Reader.
Reader::Reader(std::string_view archive, const Limits& limits) : archive_(archive) {
  problem_ = parse(limits);
  if (problem_ != Problem::none) entries_.clear();
}

Problem Reader::parse(const Limits& limits) {
  const std::string_view a = archive_;
  if (a.size() < kEndRecordSize) return Problem::notZip;
  // The end record is the last 22 bytes plus its comment; take the last signature whose comment length
  // reaches exactly to the end.
  uint64_t end = a.size();
  // A comment is at most 0xFFFF bytes, so the record cannot start earlier than this.
  const uint64_t lowest = a.size() > kEndRecordSize + 0xFFFF ? a.size() - kEndRecordSize - 0xFFFF : 0;
  // The scan runs from size - 22 down to lowest inclusive. The post-decrement test reaches 0
  // without unsigned wrap: for a 22-byte archive, at goes 1 to 0, checks offset 0, then stops.
  for (uint64_t at = a.size() - kEndRecordSize + 1; at-- > lowest;) {
    // Demanding that the comment length lead exactly to the end passes over signature bytes that
    // merely occur inside data or a comment.
    if (get32(a, at) == kEndSignature && at + kEndRecordSize + get16(a, at + 20) == a.size()) {
      end = at;
      break;
    }
  }
  if (end == a.size()) return Problem::notZip;
  const uint16_t disk = get16(a, end + 4), directoryDisk = get16(a, end + 6);
  const uint16_t onDisk = get16(a, end + 8), total = get16(a, end + 10);
  const uint32_t directorySize = get32(a, end + 12), directoryStart = get32(a, end + 16);
  // All-ones values are Zip64 markers.
  if (total == 0xFFFF || directorySize == 0xFFFFFFFF || directoryStart == 0xFFFFFFFF) return Problem::unsupported;
  if (disk != 0 || directoryDisk != 0 || onDisk != total) return Problem::unsupported;
  if (total > limits.maxEntries) return Problem::tooManyEntries;
  // The directory must end exactly where the end record begins; the 64-bit sum cannot wrap.
  if (uint64_t{directoryStart} + directorySize != end) return Problem::truncated;

  // A range from an entry's local header through its data and any descriptor, kept to test for
  // overlap.
  struct Extent {
    uint64_t begin, end;
  };
  std::vector<Extent> extents;
  uint64_t totalSize = 0;
  uint64_t at = directoryStart;
  for (uint32_t i = 0; i < total; ++i) {
    if (at + kCentralHeaderSize > end || get32(a, at) != kCentralSignature) return Problem::truncated;
    Entry e;
    const uint16_t flags = get16(a, at + 8);
    e.method = get16(a, at + 10);
    // The time field sits at offset 12 and the date at 14, so they are passed in the reverse of
    // their offset order.
    e.modified = fromDos(get16(a, at + 14), get16(a, at + 12));
    e.crc = get32(a, at + 16);
    e.packedSize = get32(a, at + 20);
    e.size = get32(a, at + 24);
    const uint16_t nameSize = get16(a, at + 28), extraSize = get16(a, at + 30), commentSize = get16(a, at + 32);
    const uint16_t startDisk = get16(a, at + 34);
    const uint32_t localAt = get32(a, at + 42);
    // 64-bit arithmetic, so three 16-bit lengths cannot wrap the sum.
    const uint64_t next = at + kCentralHeaderSize + nameSize + extraSize + commentSize;
    if (next > end) return Problem::truncated;
    e.name.assign(a.substr(at + kCentralHeaderSize, nameSize));
    at = next;

    if (e.packedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || localAt == 0xFFFFFFFF || startDisk != 0)
      return Problem::unsupported;
    if (flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagMaskedHeader)) return Problem::encrypted;
    if (e.method != kStored && e.method != kDeflated) return Problem::unknownMethod;
    // Stored data is the file itself, so both sizes must agree.
    if (e.method == kStored && e.packedSize != e.size) return Problem::sizeMismatch;
    e.utf8Name = flags & kFlagUtf8;
    e.folder = !e.name.empty() && e.name.back() == '/';
    if (e.folder && e.size != 0) return Problem::sizeMismatch;
    // The recorded sizes are summed here; extract never produces more than an entry's size, so the
    // limit also holds for what is actually unpacked. With the default 1 GiB, three entries of 400
    // MiB fail at the third.
    totalSize += e.size;
    if (totalSize > limits.maxTotalSize) return Problem::tooLarge;

    // The local header must repeat what the directory says.
    if (uint64_t{localAt} + kLocalHeaderSize > directoryStart || get32(a, localAt) != kLocalSignature)
      return Problem::truncated;
    const uint16_t localFlags = get16(a, localAt + 6);
    const uint16_t localNameSize = get16(a, localAt + 26), localExtraSize = get16(a, localAt + 28);
    // The local name and extra lengths may differ from the central ones, and they decide where the
    // data starts.
    e.dataOffset = uint64_t{localAt} + kLocalHeaderSize + localNameSize + localExtraSize;
    if (e.dataOffset > directoryStart) return Problem::truncated;
    if (localFlags != flags || get16(a, localAt + 8) != e.method ||
        a.substr(localAt + kLocalHeaderSize, localNameSize) != e.name)
      return Problem::headerMismatch;
    // With the descriptor flag, the local CRC and sizes may be left zero, so they are compared
    // only without it.
    if (!(flags & kFlagDescriptor) &&
        (get32(a, localAt + 14) != e.crc || get32(a, localAt + 18) != e.packedSize || get32(a, localAt + 22) != e.size))
      return Problem::headerMismatch;
    // The descriptor adds 12 bytes (CRC, packed size, size), or 16 with its signature.
    uint64_t extentEnd = e.dataOffset + e.packedSize;
    if (flags & kFlagDescriptor) {
      // crc, packed and unpacked size follow the data, optionally after a signature.
      const bool signature = extentEnd + 4 <= directoryStart && get32(a, extentEnd) == kDescriptorSignature;
      extentEnd += signature ? 16 : 12;
    }
    if (extentEnd > directoryStart) return Problem::truncated;
    extents.push_back({localAt, extentEnd});
    entries_.push_back(std::move(e));
  }
  // The central records must fill directorySize exactly.
  if (at != end) return Problem::truncated;

  // After sorting by start, any overlap shows up between neighbours. Two records pointing at the
  // same local header also overlap, since every extent is at least 30 bytes long.
  std::sort(extents.begin(), extents.end(), [](const Extent& x, const Extent& y) { return x.begin < y.begin; });
  for (size_t i = 1; i < extents.size(); ++i)
    if (extents[i].begin < extents[i - 1].end) return Problem::overlap;
  return Problem::none;
}

// entry should come from this reader's entries(), whose data range parse has already checked
// against the archive.
Problem Reader::extract(const Entry& entry, std::string& bytes) const {
  bytes.clear();
  const std::string_view packed = archive_.substr(entry.dataOffset, entry.packedSize);
  if (entry.method == kStored) {
    bytes.assign(packed);
  } else {
    z_stream z{};
    // A raw inflate stream, matching the writer's deflate.
    if (inflateInit2(&z, -15) != Z_OK) return Problem::corruptData;
    // Room grows with the output up to one byte past the recorded size, which shows a stream that would
    // go on; a tiny entry that claims a huge size costs nothing until it delivers.
    const uint64_t room = uint64_t{entry.size} + 1;
    // The first buffer is 64 KiB or room, whichever is smaller: a 10-byte entry gets 11 bytes.
    bytes.resize(std::min<uint64_t>(room, 1u << 16));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(bytes.data());
    z.avail_out = static_cast<uInt>(bytes.size());
    int status;
    // Z_OK means progress. The buffer grows only once it is full, and the loop ends on stream end,
    // an error, or a full buffer at room.
    while ((status = inflate(&z, Z_NO_FLUSH)) == Z_OK) {
      if (z.avail_out > 0) continue;
      const size_t filled = bytes.size();
      // The buffer is already at room, so the stream has produced a byte past the recorded size.
      if (filled == room) break;
      // Doubling is capped at room: for a size of 200 000, the buffer goes 65 536, then 131 072,
      // then 200 001.
      bytes.resize(std::min<uint64_t>(room, uint64_t{filled} * 2));
      // Resizing may move the buffer, so the output pointer is taken again from filled.
      z.next_out = reinterpret_cast<Bytef*>(bytes.data() + filled);
      z.avail_out = static_cast<uInt>(bytes.size() - filled);
    }
    const uint64_t produced = z.total_out;
    const uint64_t consumed = z.total_in;
    inflateEnd(&z);
    bytes.resize(produced);
    // Output beyond the recorded size is reported before any stream error.
    if (produced > entry.size) return Problem::sizeMismatch;
    if (status == Z_BUF_ERROR) return Problem::truncated;  // the input ended inside the stream
    if (status != Z_STREAM_END) return Problem::corruptData;
    // Bytes left over after the stream's end also count as a size mismatch.
    if (produced != entry.size || consumed != entry.packedSize) return Problem::sizeMismatch;
  }
  if (bytes.size() != entry.size) return Problem::sizeMismatch;
  if (crcOf(bytes) != entry.crc) return Problem::crcMismatch;
  return Problem::none;
}

namespace {

// Overlong forms, surrogates and code points past U+10FFFF are not well-formed either.
bool wellFormedUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte decides how many continuation bytes follow. C0, C1, F5-FF and stray
    // continuation bytes 80-BF are refused as leads.
    const int extra = b < 0x80                ? 0
                      : b >= 0xC2 && b < 0xE0 ? 1
                      : b >= 0xE0 && b < 0xF0 ? 2
                      : b >= 0xF0 && b < 0xF5 ? 3
                                              : -1;
    // The sequence would run past the end of the string.
    if (extra < 0 || i + extra >= s.size()) return false;
    // These are the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    // The smallest code point each length may encode; anything lower is overlong. E0 80 80 decodes
    // to 0, below 0x800.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Bytes of 0x80 and above are left as they are, so multi-byte UTF-8 passes through unchanged.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (with superscript digits too), CONIN$ and CONOUT$, whatever follows
// after a dot: Windows opens the device instead of a file.
bool isDeviceName(std::string_view part) {
  // Only the part before the first dot counts, with trailing spaces dropped and ASCII case
  // ignored, so "nul.txt" and "Con .log" both match.
  std::string base = upperAscii(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$")
    return true;
  if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
  const std::string_view digit = std::string_view(base).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
         digit == "\xC2\xB3";
}

// "PROGRA~1": a short name could alias another file of the folder.
bool looksLikeShortName(std::string_view part) {
  // A tilde followed by a digit before the first dot: "PROGRA~1" matches, while "a~b" and "x~" do
  // not.
  const std::string_view base = part.substr(0, part.find('.'));
  const size_t tilde = base.find('~');
  return tilde != std::string_view::npos && tilde + 1 < base.size() && base[tilde + 1] >= '0' && base[tilde + 1] <= '9';
}

// Judges one part of a path, between slashes.
bool safePart(std::string_view part) {
  // Windows drops trailing dots and spaces from names, so such a part would name another file.
  if (part.empty() || part == "." || part == ".." || part.back() == '.' || part.back() == ' ') return false;
  if (part.size() > 255 || isDeviceName(part) || looksLikeShortName(part)) return false;
  for (char c : part) {
    const auto b = static_cast<unsigned char>(c);
    // Control characters and the characters Windows reserves are refused; with the backslash gone,
    // "/" is the only separator, and without the colon no drive can be named.
    if (b < 0x20 || b == 0x7F || std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

Problem checkNames(const std::vector<std::string>& utf8Names,
                   const std::function<std::string(std::string_view)>& fold) {
  // Names are compared by this key: the caller's fold, or ASCII upper case when none is given.
  const auto key = [&](std::string_view s) { return fold ? fold(s) : upperAscii(s); };
  std::set<std::string> named, files, folders;  // folded paths without a trailing "/"
  for (const std::string& name : utf8Names) {
    if (name.empty() || name.size() > 1024 || !wellFormedUtf8(name)) return Problem::unsafeName;
    const bool folder = name.back() == '/';
    // The trailing "/" is cut off, so "a/" and "a" fold to the same key and collide in named.
    const std::string_view path = std::string_view(name).substr(0, name.size() - (folder ? 1 : 0));
    std::string_view rest = path;
    for (;;) {
      const size_t slash = rest.find('/');
      // An empty part, from a leading "/" or from "//", is refused.
      if (!safePart(rest.substr(0, slash))) return Problem::unsafeName;
      if (slash == std::string_view::npos) break;
      // Every folder on the way is a folder, whether or not it has an entry of its own.
      folders.insert(key(path.substr(0, path.size() - rest.size() + slash)));
      rest.remove_prefix(slash + 1);
    }
    const std::string folded = key(path);
    // Names equal after folding, such as "readme.txt" and "README.TXT", collide here.
    if (!named.insert(folded).second) return Problem::duplicateName;
    (folder ? folders : files).insert(folded);
  }
  // This runs after all names are seen, so a file "a" clashes with "a/b" whichever comes first.
  for (const std::string& file : files)
    if (folders.count(file)) return Problem::duplicateName;
  return Problem::none;
}

}  // namespace zip_format
