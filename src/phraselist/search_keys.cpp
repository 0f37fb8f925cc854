#include "phraselist/search_keys.h"

#include <bitset>

#include "send/send_pipeline.h"

namespace {

// The hook runs on the thread that installed it, between that thread's messages: plain globals suffice.
HWND gTarget = nullptr;
UINT gMessage = 0;
std::bitset<256> gTakenDown;  // presses taken whose release is still to come

bool isDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool modifierHeld(const KBDLLHOOKSTRUCT& key) {
  return (key.flags & LLKHF_ALTDOWN) || isDown(VK_CONTROL) || isDown(VK_MENU) || isDown(VK_LWIN) || isDown(VK_RWIN);
}

// Fast on purpose: the system waits for it before any program sees the key.
LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HC_ACTION && gTarget) {
    const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool release = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
    const DWORD vk = key.vkCode & 0xFF;
    if (release ? gTakenDown.test(vk) : SearchKeys::takes(vk, modifierHeld(key), key.dwExtraInfo)) {
      gTakenDown.set(vk, !release);
      PostMessageW(gTarget, gMessage, vk, release ? 1 : 0);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool SearchKeys::takes(DWORD vk, bool modifierHeld, ULONG_PTR extraInfo) {
  if (modifierHeld || extraInfo == kOwnInputMark) return false;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)) return true;
  if (vk >= VK_OEM_1 && vk <= VK_OEM_3) return true;   // ;= , - . / `
  if (vk >= VK_OEM_4 && vk <= VK_OEM_8) return true;   // [ \ ] '
  switch (vk) {
    case VK_SPACE:
    case VK_BACK:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN:
      return true;
  }
  return false;  // modifiers, function keys, locks, Tab, paging, media keys
}

std::unique_ptr<SearchKeys> SearchKeys::capture(HWND target, UINT message) {
  if (gTarget || !target) return nullptr;
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboardHook, GetModuleHandleW(nullptr), 0);
  if (!hook) return nullptr;
  gTarget = target;
  gMessage = message;
  gTakenDown.reset();
  return std::unique_ptr<SearchKeys>(new SearchKeys(hook));
}

SearchKeys::~SearchKeys() {
  UnhookWindowsHookEx(hook_);
  gTarget = nullptr;
  gTakenDown.reset();
}
