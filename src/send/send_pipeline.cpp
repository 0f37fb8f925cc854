#include "send/send_pipeline.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "core/app_state.h"
#include "core/files.h"
#include "core/handles.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"

namespace {

// Other programs hold the clipboard briefly (clipboard managers, remote desktop reading every change).
constexpr ULONGLONG openRetryForMs = 500;
constexpr int openRetryEveryMs = 10;
constexpr int pasteWaitMs = 40;

// The phrase is put on the clipboard as a promise (delayed rendering): the target's read of it is the
// one sign that its paste has happened. Until then the user's clipboard is not put back and no other
// phrase replaces it, so a slow target never pastes the wrong content.
struct PromisedText {
  std::wstring text;
  bool promised = false;  // our promise is on the clipboard
  bool rendered = false;  // someone has read it
};
PromisedText gPromise;

// How long the restore waits for a slow target's read after the send key; a target that never reads
// (nothing to paste into) costs this much once.
constexpr ULONGLONG promiseReadWaitMs = 1000;

UniqueGlobal globalCopyOf(const void* bytes, size_t size);

void renderPromisedText() {
  if (!gPromise.promised) return;
  UniqueGlobal block = globalCopyOf(gPromise.text.c_str(), (gPromise.text.size() + 1) * sizeof(wchar_t));
  if (block && SetClipboardData(CF_UNICODETEXT, block.get())) block.release();
  gPromise.rendered = true;
}

LRESULT CALLBACK clipboardOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    switch (message) {
      case WM_RENDERFORMAT:
        if (wParam == CF_UNICODETEXT) renderPromisedText();
        return 0;
      case WM_RENDERALLFORMATS:  // the program ends while its promise is on the clipboard
        if (OpenClipboard(window)) {
          if (GetClipboardOwner() == window) renderPromisedText();
          CloseClipboard();
        }
        return 0;
      case WM_DESTROYCLIPBOARD:
        gPromise.promised = false;
        return 0;
    }
  } catch (...) {
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A hidden message-only window owns what this program puts on the clipboard: emptying a clipboard opened
// without an owner window leaves it ownerless, and SetClipboardData is documented to fail then. It also
// answers the requests for the promised phrase.
struct ClipboardOwner {
  HWND window = CreateWindowExW(0, ui::registerClass(L"TavolinClipboardOwner", clipboardOwnerProc), L"", 0, 0, 0, 0, 0,
                                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  ~ClipboardOwner() {
    if (window) DestroyWindow(window);
  }
};

HWND clipboardOwner() {
  static ClipboardOwner owner;
  return owner.window;
}

struct ScreenDc {
  HDC dc = GetDC(nullptr);
  ScreenDc() = default;
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() {
    if (dc) ReleaseDC(nullptr, dc);
  }
};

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
  if (GetDIBits(screen.dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), out.data() + sizeof(BITMAPINFOHEADER), &info,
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
      UniqueBitmap bitmap(CreateDIBitmap(screen.dc, &info.bmiHeader, CBM_INIT, b.data() + sizeof(BITMAPINFOHEADER),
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

// Waits without a waitable timer: wakes for each message and at the deadline.
void waitPumpingUntil(ULONGLONG end) {
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    const DWORD left = static_cast<DWORD>(std::min<ULONGLONG>(end - now, INFINITE - 1));
    MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ui::processPendingEvents();
  }
}

// Lets the target of an earlier paste read the phrase promised to it, within a limit.
void waitForPromisedRead() {
  const ULONGLONG giveUpAt = GetTickCount64() + promiseReadWaitMs;
  while (gPromise.promised && !gPromise.rendered && GetTickCount64() < giveUpAt) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ui::processPendingEvents();
  }
}

std::optional<std::wstring> readPhrase(int row) {
  if (!files::exists(appState.databasePath)) return std::nullopt;
  PhraseStore store;
  if (!store.open(appState.databasePath, true)) return std::nullopt;
  store.goTo(row + 1);
  std::wstring phrase = text::fromUtf8(store.read());
  store.close();
  return phrase;
}

}  // namespace

OpenedClipboard openClipboardRetrying() {
  HWND owner = clipboardOwner();
  const ULONGLONG giveUpAt = GetTickCount64() + openRetryForMs;
  for (;;) {
    if (OpenClipboard(owner)) return OpenedClipboard(true);
    if (GetTickCount64() >= giveUpAt) return OpenedClipboard(false);
    waitPumping(openRetryEveryMs, 0);
  }
}

UINT historyExclusionFormat() {
  static const UINT format = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
  return format;
}

bool putHistoryExclusionMarker() {
  const DWORD none = 0;
  UniqueGlobal block = globalCopyOf(&none, sizeof(none));
  if (!block || !historyExclusionFormat() || !SetClipboardData(historyExclusionFormat(), block.get())) return false;
  block.release();
  return true;
}

bool ClipboardSnapshot::save() {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) return false;
  try {
    std::vector<SavedFormat> saved;
    if (!fillSnapshot(saved)) return false;
    formats_ = std::move(saved);
    return true;
  } catch (const std::bad_alloc&) {
    return false;  // too big to keep: better not to send than to lose the user's clipboard
  }
}

bool ClipboardSnapshot::restore() const {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard || !EmptyClipboard()) return false;
  if (formats_.empty()) return true;
  putHistoryExclusionMarker();
  for (const SavedFormat& saved : formats_) {
    UINT format = saved.format;
    if (!saved.name.empty()) {
      if (UINT registered = RegisterClipboardFormatW(saved.name.c_str())) format = registered;
    }
    putBack(format, saved);
  }
  return true;
}

bool waitPumping(int interval, int unit) {
  static constexpr LONGLONG msPerUnit[] = {1, 1000, 60000, 3600000};
  const LONGLONG perUnit = unit >= 0 && unit <= 3 ? msPerUnit[unit] : 1;
  const LONGLONG ms = std::min<LONGLONG>(std::max(interval, 0) * perUnit, LLONG_MAX / 10000);

  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);

  UniqueHandle timer(CreateWaitableTimerW(nullptr, FALSE, nullptr));
  LARGE_INTEGER due;
  due.QuadPart = -ms * 10000;  // negative: relative, in 100-nanosecond units
  if (timer && SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
    HANDLE handle = timer.get();
    for (;;) {
      const DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woke == WAIT_OBJECT_0) return true;
      if (woke != WAIT_OBJECT_0 + 1) break;  // the wait itself failed: finish by the clock
      ui::processPendingEvents();
    }
  }
  waitPumpingUntil(end);
  return true;
}

void pressChord(BYTE k1, BYTE k2, BYTE k3) {
  const BYTE keys[] = {k1, k2, k3};
  INPUT events[6]{};
  UINT n = 0;
  for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
    for (BYTE key : keys) {
      if (!key) continue;
      events[n].type = INPUT_KEYBOARD;
      events[n].ki.wVk = key;
      events[n].ki.dwFlags = flags;
      ++n;
    }
  }
  // One call, so that no key the user types can slip into the middle of the chord.
  SendInput(n, events, sizeof(INPUT));
}

void pressSendKey() {
  switch (appState.sendRule) {
    case 1:
      pressChord(VK_RETURN);
      break;
    case 2:
      pressChord(VK_CONTROL, VK_RETURN);
      break;
    default:
      break;
  }
}

bool putTextOnClipboard(const std::wstring& text) {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard || !EmptyClipboard()) return false;
  gPromise = {text, true, false};
  SetClipboardData(CF_UNICODETEXT, nullptr);
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    gPromise = {};
    return false;
  }
  putHistoryExclusionMarker();
  return true;
}

void pasteAndSend(const ClipboardSnapshot& snapshot) {
  pressChord(VK_CONTROL, 'V');
  waitPumping(pasteWaitMs, 0);
  pressSendKey();
  waitForPromisedRead();
  snapshot.restore();
}

bool sendPhrase(int row) {
  // The store is read and closed first: a nested send started while this one pumps messages opens it too.
  const std::optional<std::wstring> phrase = readPhrase(row);
  if (!phrase) return false;
  waitForPromisedRead();  // a send started inside another one: its target has the first phrase to read
  ClipboardSnapshot snapshot;
  if (!snapshot.save()) return false;
  if (!putTextOnClipboard(*phrase)) {
    snapshot.restore();
    return false;
  }
  ui::processPendingEvents();
  pasteAndSend(snapshot);
  return true;
}
