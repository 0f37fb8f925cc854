#include "send/send_pipeline.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "core/diagnostics.h"
#include "core/handles.h"
#include "core/text.h"
#include "core/ui.h"
#include "send/portable/placeholders.h"

namespace {

constexpr int pasteWaitMs = 40;
// How long the user's clipboard waits for a slow target to read the content after the send key; a
// target that never reads (nothing to paste into) costs this much once.
constexpr DWORD promiseReadWaitMs = 1000;

// Sends under way on this thread: a send started while another one waits is nested in it.
int gSendDepth = 0;
// The user's clipboard as the outermost send under way saved it (what a nested send's {剪贴板} reads).
const ClipboardSnapshot* gUsersClipboard = nullptr;

struct SendUnderWay {
  explicit SendUnderWay(const ClipboardSnapshot& users) : outer_(gUsersClipboard) {
    ++gSendDepth;
    if (!gUsersClipboard) gUsersClipboard = &users;
  }
  ~SendUnderWay() {
    --gSendDepth;
    gUsersClipboard = outer_;
  }
  SendUnderWay(const SendUnderWay&) = delete;
  SendUnderWay& operator=(const SendUnderWay&) = delete;

 private:
  const ClipboardSnapshot* outer_;
};

// What one send puts on the clipboard and presses after Ctrl+V.
struct Paste {
  ClipboardContent content;
  SendKey key = SendKey::none;
  std::optional<size_t> caretBack;  // Left presses instead of the send key
};

// The text of the saved clipboard: its Unicode text, else its text in the system's code page.
std::wstring textOf(const ClipboardSnapshot& snapshot) {
  for (UINT wanted : {UINT{CF_UNICODETEXT}, UINT{CF_TEXT}}) {
    for (const SavedFormat& saved : snapshot.formats()) {
      if (saved.format != wanted || saved.kind != SavedKind::memory) continue;
      const auto& b = saved.bytes;
      if (wanted == CF_UNICODETEXT) {
        std::wstring text(reinterpret_cast<const wchar_t*>(b.data()), b.size() / sizeof(wchar_t));
        return text.substr(0, text.find(L'\0'));
      }
      const std::string bytes(reinterpret_cast<const char*>(b.data()), b.size());
      const std::string narrow = bytes.substr(0, bytes.find('\0'));
      const int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
      std::wstring text(static_cast<size_t>(std::max(n, 0)), L'\0');
      if (n > 0) MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), text.data(), n);
      return text;
    }
  }
  return {};
}

SendMoment momentNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute};
}

// The one send sequence; `prepare` makes the paste once the user's clipboard is saved.
SendOutcome runSend(SendGuard& guard, const std::function<Paste(const ClipboardSnapshot& users)>& prepare) {
  if (guard.check() != SendOutcome::sent) return guard.verdict();  // nothing touched yet
  const bool outermost = gSendDepth == 0;
  ClipboardSnapshot snapshot;
  if (outermost) {
    if (!snapshot.save()) {
      const DWORD error = GetLastError();
      diagnostics::report(L"send", L"the user's clipboard could not be saved; nothing was pasted", error);
      return SendOutcome::refused;
    }
  } else {
    // The outer send keeps the user's clipboard; its target may still have its content to read.
    waitForPromisedRead(promiseReadWaitMs);
  }
  Paste paste = prepare(outermost || !gUsersClipboard ? snapshot : *gUsersClipboard);
  if (paste.content.empty()) return SendOutcome::refused;
  const SendUnderWay underWay(snapshot);
  const DWORD before = GetClipboardSequenceNumber();
  if (!promiseOnClipboard(std::move(paste.content))) {
    const DWORD error = GetLastError();
    diagnostics::report(L"send", L"the content could not be put on the clipboard; nothing was pasted", error);
    // Emptied but not filled: the user's contents go back (a nested send leaves that to the outer one).
    if (outermost && GetClipboardSequenceNumber() != before) snapshot.restore();
    return SendOutcome::refused;
  }
  if (guard.check() == SendOutcome::sent) {
    pressChord(VK_CONTROL, 'V');
    waitPumping(pasteWaitMs, 0);
    // The paste reached the target; what follows must not reach a window that came in front meanwhile.
    if (guard.check() == SendOutcome::sent) {
      if (paste.caretBack)
        pressRepeatedly(VK_LEFT, *paste.caretBack);
      else
        pressSendKey(paste.key);
    }
    if (outermost) waitForPromisedRead(promiseReadWaitMs);
  }
  if (outermost) snapshot.restore();  // a failure is reported there, and retried by the next send or at the end
  return guard.verdict();
}

// The modifier keys the user holds, lifted before our keys (left and right apart, as the system keeps them).
constexpr BYTE kModifiers[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN};
// A key no keyboard has: pressed before Alt or Win is lifted, so that lifting them alone does not open the
// target's menu or the Start menu.
constexpr BYTE kMaskKey = 0xE8;

// Keys of the extended set: without the flag the system takes the arrows for the number pad's keys.
bool isExtendedKey(BYTE key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

void addKey(std::vector<INPUT>& events, BYTE key, DWORD flags) {
  INPUT event{};
  event.type = INPUT_KEYBOARD;
  event.ki.wVk = key;
  event.ki.dwFlags = flags | (isExtendedKey(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  event.ki.dwExtraInfo = kOwnInputMark;
  events.push_back(event);
}

std::vector<INPUT> heldModifiersLifted() {
  return modifierReleases([](BYTE key) { return GetAsyncKeyState(key) < 0; });
}

// One call, so that no key the user types can slip in between.
void sendInputs(std::vector<INPUT>& events) {
  if (!events.empty()) SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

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

SendOutcome sendContent(ClipboardContent content, SendKey key, SendGuard& guard) {
  if (content.empty()) return SendOutcome::refused;
  return runSend(guard, [&](const ClipboardSnapshot&) { return Paste{std::move(content), key, std::nullopt}; });
}

bool sendContent(ClipboardContent content, SendKey key) {
  SendGuard guard = SendGuard::ofForeground();
  return sendContent(std::move(content), key, guard) == SendOutcome::sent;
}

SendOutcome sendPhrase(const std::wstring& phrase, SendKey key, SendGuard& guard) {
  if (!hasPlaceholders(phrase)) return sendContent(textContent(phrase), key, guard);
  return runSend(guard, [&](const ClipboardSnapshot& users) {
    const ExpandedPhrase expanded = expandPlaceholders(phrase, momentNow(), textOf(users));
    return Paste{textContent(expanded.text), key, expanded.caretFromEnd};
  });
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

std::vector<INPUT> modifierReleases(const std::function<bool(BYTE key)>& isDown) {
  std::vector<INPUT> events;
  bool menuKeyHeld = false;
  for (BYTE key : kModifiers) {
    if (!isDown(key)) continue;
    if (key == VK_LMENU || key == VK_RMENU || key == VK_LWIN || key == VK_RWIN) menuKeyHeld = true;
    addKey(events, key, KEYEVENTF_KEYUP);
  }
  if (!menuKeyHeld) return events;
  std::vector<INPUT> masked;
  addKey(masked, kMaskKey, 0);
  addKey(masked, kMaskKey, KEYEVENTF_KEYUP);
  masked.insert(masked.end(), events.begin(), events.end());
  return masked;
}

void pressChord(BYTE k1, BYTE k2, BYTE k3) {
  std::vector<INPUT> events = heldModifiersLifted();
  const BYTE keys[] = {k1, k2, k3};
  for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}})
    for (BYTE key : keys)
      if (key) addKey(events, key, flags);
  sendInputs(events);
}

void pressRepeatedly(BYTE key, size_t times) {
  std::vector<INPUT> events = heldModifiersLifted();
  for (size_t i = 0; i < times; ++i) {
    addKey(events, key, 0);
    addKey(events, key, KEYEVENTF_KEYUP);
  }
  sendInputs(events);
}

void pressSendKey(SendKey key) {
  switch (key) {
    case SendKey::enter:
      pressChord(VK_RETURN);
      break;
    case SendKey::ctrlEnter:
      pressChord(VK_CONTROL, VK_RETURN);
      break;
    case SendKey::altS:
      pressChord(VK_MENU, 'S');
      break;
    case SendKey::none:
      break;
  }
}
