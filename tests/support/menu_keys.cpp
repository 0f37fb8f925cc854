/*
 * The constructor starts a worker thread that polls until a visible window of the system's pop-up
 * menu class exists, then sends each key as a press and a release. The destructor joins that
 * thread, so it blocks until the keys are sent or the wait gives up.
 */
#include "support/menu_keys.h"

namespace {

bool menuShown() {
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu && IsWindowVisible(menu);
}

}  // namespace

MenuKeys::MenuKeys(std::vector<WORD> keys)
    : worker_([this, keys = std::move(keys)] {
        // This is a 10000 ms deadline. On timeout opened() stays false and no key is sent.
        const ULONGLONG end = GetTickCount64() + 10000;
        while (!menuShown()) {
          if (GetTickCount64() > end) return;
          Sleep(20);
        }
        opened_ = true;
        for (WORD key : keys) {
          INPUT in[2] = {};
          in[0].type = in[1].type = INPUT_KEYBOARD;
          in[0].ki.wVk = in[1].ki.wVk = key;
          in[1].ki.dwFlags = KEYEVENTF_KEYUP;
          SendInput(2, in, sizeof(INPUT));
          Sleep(50);  // the menu's own loop takes each key before the next arrives
        }
      }) {}

MenuKeys::~MenuKeys() { worker_.join(); }
