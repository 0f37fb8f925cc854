#include "send/clipboard_snapshot.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/diagnostics.h"
#include "core/handles.h"

namespace {

using Formats = std::vector<SavedFormat>;


// A locked global memory block, unlocked on every path.
class LockedGlobal {
 public:
  explicit LockedGlobal(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  ~LockedGlobal() {
    if (data_) GlobalUnlock(block_);
  }
  void* data() const { return data_; }

 private:
  HGLOBAL block_;
  void* data_;
};

struct EnhMetafileDeleter {
  void operator()(HENHMETAFILE h) const { DeleteEnhMetaFile(h); }
};
using UniqueEnhMetafile = std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, EnhMetafileDeleter>;

struct MetafileDeleter {
  void operator()(HMETAFILE h) const { DeleteMetaFile(h); }
};
using UniqueMetafile = std::unique_ptr<std::remove_pointer_t<HMETAFILE>, MetafileDeleter>;

UniqueGlobal globalCopyOf(const void* bytes, size_t size) {
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block || size == 0) return block;
  LockedGlobal locked(block.get());
  if (!locked.data()) return nullptr;
  std::memcpy(locked.data(), bytes, size);
  return block;
}

SavedKind kindOf(UINT format) {
  switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
      return SavedKind::bitmap;
    case CF_PALETTE:
      return SavedKind::palette;
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
      return SavedKind::enhMetafile;
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
      return SavedKind::metafilePict;
    default:
      return SavedKind::memory;
  }
}

// Formats whose handles mean something only to the program that put them (private and GDI-object
// ranges, owner display) cannot be carried over; the history marker is put back by the restore itself.
bool isCarriedOver(UINT format) {
  if (format == CF_OWNERDISPLAY) return false;
  if (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) return false;
  if (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) return false;
  return format != historyExclusionFormat();
}

bool holds(const std::vector<SavedFormat>& saved, std::initializer_list<UINT> formats) {
  return std::any_of(saved.begin(), saved.end(), [&](const SavedFormat& s) {
    return std::find(formats.begin(), formats.end(), s.format) != formats.end();
  });
}

// The clipboard lists a real format before those it derives from it. A bitmap and its device-independent
// forms, and the two metafile forms, are rebuilt from whichever of them is put back, so only the first one
// is worth a copy (a screenshot is then copied once, not three times). Both device-independent forms are
// kept when both are there, as they may differ in alpha; so are all text forms, as a program may have put
// different ANSI and Unicode texts.
bool isRebuiltFromSaved(UINT format, const std::vector<SavedFormat>& saved) {
  switch (format) {
    case CF_BITMAP:
      return holds(saved, {CF_DIB, CF_DIBV5});
    case CF_DIB:
    case CF_DIBV5:
      return holds(saved, {CF_BITMAP});
    case CF_ENHMETAFILE:
    case CF_METAFILEPICT:
      return holds(saved, {CF_ENHMETAFILE, CF_METAFILEPICT});
    default:
      return false;
  }
}

bool copyMemory(HANDLE data, std::vector<unsigned char>& out) {
  const SIZE_T size = GlobalSize(data);
  if (size == 0) return true;  // a zero-byte format stays a zero-byte format
  LockedGlobal locked(data);
  if (!locked.data()) return false;
  out.resize(size);
  std::memcpy(out.data(), locked.data(), size);
  return true;
}

bool copyBitmap(HBITMAP bitmap, std::vector<unsigned char>& out) {
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  const unsigned long long pixelBytes = 4ull * static_cast<unsigned>(bm.bmWidth) * static_cast<unsigned>(bm.bmHeight);
  if (pixelBytes > 0x7FFFFFFF - sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  out.resize(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(pixelBytes));
  ScreenDc screen;
  if (GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(bm.bmHeight), out.data() + sizeof(BITMAPINFOHEADER), &info,
                DIB_RGB_COLORS) != bm.bmHeight)
    return false;
  std::memcpy(out.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
  return true;
}

bool copyPalette(HPALETTE palette, std::vector<unsigned char>& out) {
  const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0) return false;
  out.resize(offsetof(LOGPALETTE, palPalEntry) + count * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(out.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(count);
  return GetPaletteEntries(palette, 0, count, log->palPalEntry) == count;
}

bool copyEnhMetafile(HENHMETAFILE metafile, std::vector<unsigned char>& out) {
  const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
  if (size == 0) return false;
  out.resize(size);
  return GetEnhMetaFileBits(metafile, size, out.data()) == size;
}

bool copyMetafilePict(HANDLE data, std::vector<unsigned char>& out) {
  if (GlobalSize(data) < sizeof(METAFILEPICT)) return false;
  LockedGlobal locked(data);
  if (!locked.data()) return false;
  const auto* pict = static_cast<const METAFILEPICT*>(locked.data());
  const LONG head[3] = {pict->mm, pict->xExt, pict->yExt};
  const UINT size = GetMetaFileBitsEx(pict->hMF, 0, nullptr);
  if (size == 0) return false;
  out.resize(sizeof(head) + size);
  std::memcpy(out.data(), head, sizeof(head));
  return GetMetaFileBitsEx(pict->hMF, size, out.data() + sizeof(head)) == size;
}

bool copyFormat(HANDLE data, SavedKind kind, std::vector<unsigned char>& out) {
  switch (kind) {
    case SavedKind::memory:
      return copyMemory(data, out);
    case SavedKind::bitmap:
      return copyBitmap(static_cast<HBITMAP>(data), out);
    case SavedKind::palette:
      return copyPalette(static_cast<HPALETTE>(data), out);
    case SavedKind::enhMetafile:
      return copyEnhMetafile(static_cast<HENHMETAFILE>(data), out);
    case SavedKind::metafilePict:
      return copyMetafilePict(data, out);
  }
  return false;
}

// Hands a fresh object built from the saved bytes to the open clipboard. The clipboard owns it once
// SetClipboardData succeeds; until then it is deleted here.
bool putBack(UINT format, const SavedFormat& saved) {
  const auto& b = saved.bytes;
  switch (saved.kind) {
    case SavedKind::memory: {
      UniqueGlobal block = globalCopyOf(b.data(), b.size());
      if (block && SetClipboardData(format, block.get())) {
        block.release();
        return true;
      }
      if (!b.empty()) return false;
      // Newer systems refuse zero-byte blocks; one zero byte keeps at least the format's presence.
      const unsigned char zero = 0;
      UniqueGlobal byte = globalCopyOf(&zero, 1);
      if (!byte || !SetClipboardData(format, byte.get())) return false;
      byte.release();
      return true;
    }
    case SavedKind::bitmap: {
      if (b.size() < sizeof(BITMAPINFOHEADER)) return false;
      BITMAPINFO info{};
      std::memcpy(&info.bmiHeader, b.data(), sizeof(BITMAPINFOHEADER));
      ScreenDc screen;
      UniqueBitmap bitmap(CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, b.data() + sizeof(BITMAPINFOHEADER),
                                         &info, DIB_RGB_COLORS));
      if (!bitmap || !SetClipboardData(format, bitmap.get())) return false;
      bitmap.release();
      return true;
    }
    case SavedKind::palette: {
      UniqueGdi<HPALETTE> palette(CreatePalette(reinterpret_cast<const LOGPALETTE*>(b.data())));
      if (!palette || !SetClipboardData(format, palette.get())) return false;
      palette.release();
      return true;
    }
    case SavedKind::enhMetafile: {
      UniqueEnhMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data()));
      if (!metafile || !SetClipboardData(format, metafile.get())) return false;
      metafile.release();
      return true;
    }
    case SavedKind::metafilePict: {
      LONG head[3];
      if (b.size() <= sizeof(head)) return false;
      std::memcpy(head, b.data(), sizeof(head));
      UniqueMetafile metafile(
          SetMetaFileBitsEx(static_cast<UINT>(b.size() - sizeof(head)), b.data() + sizeof(head)));
      if (!metafile) return false;
      const METAFILEPICT pict{head[0], head[1], head[2], metafile.get()};
      UniqueGlobal block = globalCopyOf(&pict, sizeof(pict));
      if (!block || !SetClipboardData(format, block.get())) return false;
      block.release();
      metafile.release();  // the clipboard deletes it with the picture
      return true;
    }
  }
  return false;
}

std::wstring registeredName(UINT format) {
  wchar_t name[256];
  const int n = format >= 0xC000 ? GetClipboardFormatNameW(format, name, 256) : 0;
  return std::wstring(name, n > 0 ? static_cast<size_t>(n) : 0);
}

bool fillSnapshot(std::vector<SavedFormat>& saved) {
  for (UINT f = EnumClipboardFormats(0); f != 0 && saved.size() < ClipboardSnapshot::maxFormats;
       f = EnumClipboardFormats(f)) {
    if (!isCarriedOver(f) || isRebuiltFromSaved(f, saved)) continue;
    HANDLE data = GetClipboardData(f);
    if (!data) continue;  // nobody can read it: there is nothing to keep
    SavedFormat entry{f, registeredName(f), kindOf(f), {}};
    if (!copyFormat(data, entry.kind, entry.bytes)) return false;
    saved.push_back(std::move(entry));
  }
  return true;
}

// The user's clipboard while only this program holds it: given back by promise (alive as long as that
// promise is on the clipboard), or still to give back after a restore that could not open the clipboard.
// Either is valid only while the clipboard holds what was promised in `generation`.
struct HeldHere {
  std::weak_ptr<const Formats> givenBack;
  std::shared_ptr<const Formats> notBack;
  unsigned generation = 0;
};
HeldHere gHeld;

std::shared_ptr<const Formats> heldHere() {
  if (gHeld.generation != promiseGeneration() || GetClipboardOwner() != clipboardOwnerWindow()) {
    gHeld = {};
    return nullptr;
  }
  return gHeld.notBack ? gHeld.notBack : gHeld.givenBack.lock();
}

ClipboardContent contentOf(const std::shared_ptr<const Formats>& formats) {
  ClipboardContent content;
  for (size_t i = 0; i < formats->size(); ++i) {
    const SavedFormat& saved = (*formats)[i];
    UINT format = saved.format;
    if (!saved.name.empty()) {
      if (UINT registered = RegisterClipboardFormatW(saved.name.c_str())) format = registered;
    }
    // Each promise keeps the snapshot alive until the clipboard has dropped it.
    content.push_back({format, [formats, i](UINT asked) { return putBack(asked, (*formats)[i]); }});
  }
  return content;
}

}  // namespace

bool ClipboardSnapshot::save() {
  if (auto held = heldHere()) {
    formats_ = std::move(held);
    return true;
  }
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) return false;
  try {
    auto saved = std::make_shared<Formats>();
    if (!fillSnapshot(*saved)) return false;
    formats_ = std::move(saved);
    return true;
  } catch (const std::bad_alloc&) {
    return false;  // too big to keep: better not to send than to lose the user's clipboard
  }
}

bool ClipboardSnapshot::restore() const {
  const auto formats = formats_ ? formats_ : std::make_shared<const Formats>();
  const bool promised = promiseOnClipboard(contentOf(formats));
  const DWORD error = promised ? 0 : GetLastError();
  gHeld = {formats, promised ? nullptr : formats, promiseGeneration()};
  if (!promised) diagnostics::report(L"clipboard", L"the user's clipboard could not be given back yet", error);
  return promised;
}

const std::vector<SavedFormat>& ClipboardSnapshot::formats() const {
  static const Formats none;
  return formats_ ? *formats_ : none;
}

void ClipboardSnapshot::restoreIfStillPending() {
  if (!heldHere() || !gHeld.notBack) return;
  ClipboardSnapshot pending;
  pending.formats_ = gHeld.notBack;
  pending.restore();
}
