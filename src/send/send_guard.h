#pragma once
#include <windows.h>

#include <optional>

// How a send ended.
enum class SendOutcome {
  sent,            // the content was pasted (and the send key pressed)
  refused,         // the clipboard could not be saved or replaced: nothing was pressed
  windowChanged,   // another window came to the front: it got no key
  targetElevated,  // the target runs with higher rights than this program, which Windows keeps keys from
};

// Where a send is meant to land: the foreground window and its focused control when the user clicked
// (or pressed the key) that started it. The send checks it before Ctrl+V and before the send key; once a
// check fails the guard stays failed, so a send of several parts carrying it stops at the first part
// that would reach another window. The focus moving between controls of the same window is no change.
class SendGuard {
 public:
  // Records the foreground window now.
  static SendGuard ofForeground();

  HWND target() const { return target_; }
  HWND focus() const { return focus_; }
  // sent while the keys would still reach the target; otherwise why not (and so from then on).
  SendOutcome check();
  bool failed() const { return verdict_ != SendOutcome::sent; }
  SendOutcome verdict() const { return verdict_; }

 private:
  HWND target_ = nullptr;
  HWND focus_ = nullptr;
  SendOutcome verdict_ = SendOutcome::sent;
};

// The integrity level of a process's token (0x2000 medium, 0x3000 high, …); nothing when it cannot be read.
std::optional<unsigned long> integrityLevelOf(DWORD processId);
