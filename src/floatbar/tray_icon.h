#pragma once
#include <windows.h>

#include <memory>

#include "core/window.h"

// The program's icon in the notification area, with a menu (显示/隐藏悬浮条, 设置, 退出) on a click. Its window
// is a hidden one of its own that receives the icon's messages; the menu's commands come to it as WM_COMMAND
// and are reported to the coordinator. The icon is put back when Explorer restarts.
class TrayIcon final : public Window<TrayIcon> {
 public:
  class Events {
   public:
    virtual void barToggleRequested() = 0;
    virtual void trayMenuSettings() = 0;
    virtual void trayMenuExit() = 0;

   protected:
    ~Events() = default;
  };

  // The menu's commands.
  static constexpr int kToggleBar = 1;
  static constexpr int kSettings = 2;
  static constexpr int kExit = 3;

  // Null when its window could not be created; a notification area that refuses the icon is logged.
  static std::unique_ptr<TrayIcon> create(Events& events);
  ~TrayIcon();

  bool iconShown() const { return iconShown_; }
  // The menu's first entry says what it will do.
  void setBarShown(bool shown) { barShown_ = shown; }

 private:
  explicit TrayIcon(Events& events) : events_(events) {}
  friend class Window<TrayIcon>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void addIcon();
  void showMenu();

  Events& events_;
  bool iconShown_ = false;
  bool barShown_ = true;
  UINT taskbarCreated_ = 0;
};
