/*
 * Builds a key-down and then a key-up input for each key, in order, and passes the whole list to
 * SendInput in one call.
 */
#include "support/key_input.h"

void typeKeys(const std::vector<WORD>& keys, ULONG_PTR extraInfo) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = key;
      // The scan code is derived from the virtual key, so code that reads either field sees the
      // same key.
      in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
      in.ki.dwFlags = flags;
      in.ki.dwExtraInfo = extraInfo;
      inputs.push_back(in);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
