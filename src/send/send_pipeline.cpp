#include "send/send_pipeline.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "core/diagnostics.h"
#include "core/handles.h"
#include "core/text.h"
#include "core/ui.h"

namespace {

constexpr int pasteWaitMs = 40;
// How long the user's clipboard waits for a slow target to read the content after the send key; a
// target that never reads (nothing to paste into) costs this much once.
constexpr DWORD promiseReadWaitMs = 1000;

// Sends under way on this thread: a send started while another one waits is nested in it.
int gSendDepth = 0;

struct SendUnderWay {
  SendUnderWay() { ++gSendDepth; }
  ~SendUnderWay() { --gSendDepth; }
  SendUnderWay(const SendUnderWay&) = delete;
  SendUnderWay& operator=(const SendUnderWay&) = delete;
};

// Waits without a waitable timer: wakes for each message and at the deadline.
void waitPumpingUntil(ULONGLONG end) {
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    const DWORD left = static_cast<DWORD>(std::min<ULONGLONG>(end - now, INFINITE - 1));
    MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ui::processPendingEvents();
  }
}

}  // namespace

ClipboardContent textContent(const std::wstring& text) {
  return {{CF_UNICODETEXT, [text](UINT format) {
             return setClipboardBytes(format, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
           }}};
}

bool sendContent(ClipboardContent content, SendKey key) {
  if (content.empty()) return false;
  const bool outermost = gSendDepth == 0;
  ClipboardSnapshot snapshot;
  if (outermost) {
    if (!snapshot.save()) {
      const DWORD error = GetLastError();
      diagnostics::report(L"send", L"the user's clipboard could not be saved; nothing was pasted", error);
      return false;
    }
  } else {
    // The outer send keeps the user's clipboard; its target may still have its content to read.
    waitForPromisedRead(promiseReadWaitMs);
  }
  const SendUnderWay underWay;
  const DWORD before = GetClipboardSequenceNumber();
  if (!promiseOnClipboard(std::move(content))) {
    const DWORD error = GetLastError();
    diagnostics::report(L"send", L"the content could not be put on the clipboard; nothing was pasted", error);
    // Emptied but not filled: the user's contents go back (a nested send leaves that to the outer one).
    if (outermost && GetClipboardSequenceNumber() != before) snapshot.restore();
    return false;
  }
  pressChord(VK_CONTROL, 'V');
  waitPumping(pasteWaitMs, 0);
  pressSendKey(key);
  if (outermost) {
    waitForPromisedRead(promiseReadWaitMs);
    snapshot.restore();  // a failure is reported there, and retried by the next send or at the end
  }
  return true;
}

bool sendText(const std::wstring& text, SendKey key) { return sendContent(textContent(text), key); }

void finishClipboardPromises() {
  ClipboardSnapshot::restoreIfStillPending();
  renderAllPromises();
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
      events[n].ki.dwExtraInfo = kOwnInputMark;
      ++n;
    }
  }
  // One call, so that no key the user types can slip into the middle of the chord.
  SendInput(n, events, sizeof(INPUT));
}

void pressSendKey(SendKey key) {
  switch (key) {
    case SendKey::enter:
      pressChord(VK_RETURN);
      break;
    case SendKey::ctrlEnter:
      pressChord(VK_CONTROL, VK_RETURN);
      break;
    case SendKey::none:
      break;
  }
}
