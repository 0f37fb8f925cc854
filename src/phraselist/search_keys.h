#pragma once
#include <windows.h>

#include <memory>

// Takes the keys the user types away from the window that has the focus (and from its input method) while
// the list is being searched: a low-level keyboard hook, installed by `capture` and removed when the object
// goes. Each key taken is posted to the target window as `message` (wParam the virtual key, lParam 1 for a
// release, 0 for a press) and never reaches any other program. Keys held with Ctrl, Alt or Win, the
// modifiers themselves, function keys and the input this program injects itself pass untouched; a key is
// released where it was pressed, so nobody sees a release without its press.
class SearchKeys {
 public:
  ~SearchKeys();
  SearchKeys(const SearchKeys&) = delete;
  SearchKeys& operator=(const SearchKeys&) = delete;

  // Null when the hook could not be installed, or when another capture is under way.
  static std::unique_ptr<SearchKeys> capture(HWND target, UINT message);

  // Whether a press of the key is taken while searching.
  static bool takes(DWORD vk, bool modifierHeld, ULONG_PTR extraInfo);

 private:
  explicit SearchKeys(HHOOK hook) : hook_(hook) {}
  HHOOK hook_;
};
