#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/preferences.h"
#include "send/clipboard.h"
#include "send/clipboard_snapshot.h"
#include "send/send_guard.h"

// Pastes content into the window that has the keyboard focus, the same way for phrases and pictures:
//   0. the guard, recorded when the user clicked, is checked: another window in front, or a target with
//      higher rights than ours, stops the send before anything changes;
//   1. the user's clipboard is saved (ClipboardSnapshot::save);
//   2. the content is promised on the clipboard, owned by our hidden window (promiseOnClipboard);
//   3. the guard is checked again, then Ctrl+V;
//   4. a 40 ms wait with messages flowing: the one place a send handles window messages of this thread,
//      so a target of this thread, and a send started from one of its handlers, can run meanwhile;
//   5. the guard is checked again, then the send key (or, for a phrase with {光标}, Left until the caret
//      is at the mark, and no send key: the message is still being written);
//   6. once the target has read the content (at most a second later), the user's clipboard is promised
//      back, each format rebuilt from the snapshot only when someone reads it.
// Every key press first lifts the modifier keys the user still holds (Shift, Ctrl, Alt, Win), so Ctrl+V
// stays Ctrl+V and Enter stays Enter; they are not pressed again afterwards.
// A send started during another one's wait (nested) pastes its content and leaves the user's clipboard to
// the outer send, which gives it back at its end.

// Sends the content (at least one format). True when the paste ran; false when it did not (the user's
// clipboard could not be saved or replaced), in which case the user's clipboard is as it was and no key
// was pressed.
// The guard is the target recorded when the user started the send; a send of several parts passes the same
// guard to each, and stops at the first part whose check fails. When the outcome is windowChanged after the
// paste ran, the target got Ctrl+V but no send key.
SendOutcome sendContent(ClipboardContent content, SendKey key, SendGuard& guard);
bool sendContent(ClipboardContent content, SendKey key);  // into the foreground window of now
// Sends a text as CF_UNICODETEXT, as it is, into the foreground window of now.
bool sendText(const std::wstring& text, SendKey key);
// Sends a phrase with its marks replaced (send/portable/placeholders.h): {剪贴板} is the text of the user's
// clipboard the send saved, {光标} leaves the caret there and presses no send key.
SendOutcome sendPhrase(const std::wstring& phrase, SendKey key, SendGuard& guard);

// The content of a text: CF_UNICODETEXT with its terminating zero.
ClipboardContent textContent(const std::wstring& text);

// The program calls this once before it ends (after its last send, before its message loop is left):
// gives the user's clipboard back if that could not be done yet, and renders everything still promised,
// so the clipboard keeps its content when the owner window is gone. Destroying the owner window also
// renders everything (WM_RENDERALLFORMATS), but only while that window's thread still runs.
void finishClipboardPromises();

// Waits the interval (unit 0 milliseconds, 1 seconds, 2 minutes, 3 hours) while handling every window
// message that arrives, then returns true.
bool waitPumping(int interval, int unit);
// Marks the key input this program injects (Ctrl+V, the send key), so that its own keyboard hook lets it pass
// while other injected input (another program's, a test harness's) is treated as the user's typing.
constexpr ULONG_PTR kOwnInputMark = 0x54564C4E;

// Presses the keys as one chord: all down in order, then all up in the same order, after lifting the
// modifier keys the user holds.
void pressChord(BYTE k1, BYTE k2 = 0, BYTE k3 = 0);
// The key releases that lift the modifier keys held (Shift, Ctrl, Alt, Win, left and right apart), as
// `isDown` reports them. When Alt or Win is among them a key no keyboard has (0xE8) is pressed first, so
// that lifting them does not open the target's menu or the Start menu.
std::vector<INPUT> modifierReleases(const std::function<bool(BYTE key)>& isDown);
// Presses and releases the key `times` times, after lifting the modifiers the user holds.
void pressRepeatedly(BYTE key, size_t times);
// Enter, Ctrl+Enter, or nothing.
void pressSendKey(SendKey key);

