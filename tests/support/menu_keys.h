#pragma once
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

// Presses the keys once a pop-up menu is open, from a thread of its own: the menu's loop runs on the
// test's thread. Create it before the click (or message) that opens the menu; it gives up after 10 s.
class MenuKeys {
 public:
  explicit MenuKeys(std::vector<WORD> keys);
  ~MenuKeys();
  MenuKeys(const MenuKeys&) = delete;
  MenuKeys& operator=(const MenuKeys&) = delete;
  bool opened() const { return opened_; }

 private:
  std::atomic<bool> opened_{false};
  std::thread worker_;
};
