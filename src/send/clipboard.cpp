#include "send/clipboard.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "core/diagnostics.h"
#include "core/handles.h"
#include "core/ui.h"

namespace {

// Other programs hold the clipboard briefly (clipboard managers, remote desktop reading every change).
constexpr ULONGLONG openRetryForMs = 500;
constexpr DWORD openRetryEveryMs = 10;

// The content promised last, while it is on the clipboard.
struct Promise {
  ClipboardContent content;
  std::vector<bool> rendered;  // per format of content
  bool read = false;
};
Promise gPromise;
unsigned gGeneration = 0;

// Taken first: building the text may change the thread's last error.
void report(const std::wstring& what, DWORD error = GetLastError()) { diagnostics::report(L"clipboard", what, error); }

// Called with the clipboard open (by the reader, or by us when rendering everything).
void renderPromised(UINT format) {
  for (size_t i = 0; i < gPromise.content.size(); ++i) {
    if (gPromise.content[i].format != format || gPromise.rendered[i]) continue;
    gPromise.rendered[i] = true;
    gPromise.read = true;
    const auto render = gPromise.content[i].render;  // the promise may be replaced while it renders
    if (!render(format)) report(L"could not render format " + std::to_wstring(format));
    return;
  }
}

void renderEveryPromise(HWND owner) {
  if (GetClipboardOwner() != owner) return;
  std::vector<UINT> formats;
  for (size_t i = 0; i < gPromise.content.size(); ++i)
    if (!gPromise.rendered[i]) formats.push_back(gPromise.content[i].format);
  for (UINT format : formats) renderPromised(format);
}

LRESULT CALLBACK clipboardOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    switch (message) {
      case WM_RENDERFORMAT:
        renderPromised(static_cast<UINT>(wParam));
        return 0;
      case WM_RENDERALLFORMATS:  // the owner window goes while promises are on the clipboard
        if (OpenClipboard(window)) {
          renderEveryPromise(window);
          CloseClipboard();
        } else {
          report(L"could not open the clipboard to render what it was promised");
        }
        return 0;
      case WM_DESTROYCLIPBOARD:  // emptied: by another program, or by our next promise
        gPromise = {};
        ++gGeneration;
        return 0;
    }
  } catch (const std::exception& e) {
    report(L"exception in the clipboard owner: " + std::wstring(e.what(), e.what() + std::strlen(e.what())), 0);
  } catch (...) {
    report(L"unknown exception in the clipboard owner", 0);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Emptying a clipboard opened without an owner window leaves it ownerless, and SetClipboardData is
// documented to fail then; a promise needs an owner to ask.
struct ClipboardOwner {
  HWND window = CreateWindowExW(0, ui::registerClass(L"TavolinClipboardOwner", clipboardOwnerProc), L"", 0, 0, 0, 0, 0,
                                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  ClipboardOwner() = default;
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;
  ~ClipboardOwner() {
    if (window) DestroyWindow(window);
  }
};

// Handles only what other threads send to this one: the render requests of a program reading our
// promises, and the emptying notice. Input and posted messages wait for the caller's own loop.
void answerSentMessagesFor(DWORD ms) {
  MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_SENDMESSAGE, 0);
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

HWND clipboardOwnerWindow() {
  static ClipboardOwner owner;
  return owner.window;
}

OpenedClipboard openClipboardRetrying() {
  HWND owner = clipboardOwnerWindow();
  const ULONGLONG giveUpAt = GetTickCount64() + openRetryForMs;
  for (;;) {
    if (OpenClipboard(owner)) return OpenedClipboard(true);
    const ULONGLONG now = GetTickCount64();
    if (now >= giveUpAt) return OpenedClipboard(false);
    answerSentMessagesFor(static_cast<DWORD>(std::min<ULONGLONG>(giveUpAt - now, openRetryEveryMs)));
  }
}

UINT historyExclusionFormat() {
  static const UINT format = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
  return format;
}

bool setClipboardBytes(UINT format, const void* bytes, size_t size) {
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return false;
  if (size > 0) {
    void* data = GlobalLock(block.get());
    if (!data) return false;
    std::memcpy(data, bytes, size);
    GlobalUnlock(block.get());
  }
  if (!SetClipboardData(format, block.get())) return false;
  block.release();  // the clipboard's from now on
  return true;
}

bool putHistoryExclusionMarker() {
  const DWORD none = 0;
  return historyExclusionFormat() && setClipboardBytes(historyExclusionFormat(), &none, sizeof(none));
}

bool promiseOnClipboard(ClipboardContent content) {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard || !EmptyClipboard()) return false;
  ++gGeneration;
  if (content.empty()) return true;  // an empty clipboard stays plain empty, without the marker
  gPromise.rendered.assign(content.size(), false);
  gPromise.content = std::move(content);
  gPromise.read = false;
  bool promised = true;
  for (const PromisedFormat& promise : gPromise.content) {
    SetClipboardData(promise.format, nullptr);
    // A promise's SetClipboardData returns null on success too: ask the clipboard instead.
    if (!IsClipboardFormatAvailable(promise.format)) {
      report(L"the clipboard refused the promise of format " + std::to_wstring(promise.format));
      promised = false;
    }
  }
  if (!putHistoryExclusionMarker()) report(L"could not add the clipboard history marker");
  return promised;
}

unsigned promiseGeneration() { return gGeneration; }

bool promisedContentRead() { return gPromise.read; }

bool waitForPromisedRead(DWORD timeoutMs) {
  const unsigned generation = gGeneration;
  const auto settled = [&] { return gPromise.read || gGeneration != generation; };
  const ULONGLONG giveUpAt = GetTickCount64() + timeoutMs;
  for (ULONGLONG now = GetTickCount64(); !settled() && now < giveUpAt; now = GetTickCount64())
    answerSentMessagesFor(static_cast<DWORD>(giveUpAt - now));
  return settled();
}

void renderAllPromises() {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) {
    report(L"could not open the clipboard to render what it was promised");
    return;
  }
  renderEveryPromise(clipboardOwnerWindow());
}
