#pragma once
#include <windows.h>

#include <memory>

#include "core/handles.h"
#include "core/window.h"

// The always-on-top bar: the program's first window. It never takes the activation: its two buttons and a
// right click report to the coordinator, a drag moves it, and it receives the F4 hotkey.
class FloatBar final : public Window<FloatBar> {
 public:
  // The size at 96 DPI; the bar scales it by the DPI of the monitor it is on (210 x 54 at 144 DPI).
  static constexpr int kWidth = 140;
  static constexpr int kHeight = 36;
  static constexpr int kIdListButton = 1001;
  static constexpr int kIdPictureButton = 1002;

  // What the user did with the bar.
  class Events {
   public:
    virtual void listButtonClicked() = 0;
    virtual void pictureButtonClicked() = 0;
    virtual void settingsRequested() = 0;  // a right click
    virtual void hotkeyPressed(int id) = 0;
    virtual void barMoving(POINT topLeft) = 0;  // dragged there; the drag goes on
    virtual void barMoved(POINT topLeft) = 0;   // came to rest there: a drag ended, or moved other than by a drag
    virtual void reminderDue() = 0;  // the time given to remindAfter has passed

   protected:
    ~Events() = default;
  };

  // Created hidden at `place`, at the size of the monitor there; null when the window could not be created.
  static std::unique_ptr<FloatBar> create(Events& events, POINT place);
  ~FloatBar();

  RECT rect() const;
  // Reports reminderDue() once, `delayMs` from now; a reminder asked again before then replaces the first.
  void remindAfter(UINT delayMs);

 private:
  explicit FloatBar(Events& events) : events_(events) {}
  friend class Window<FloatBar>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void onCreate();
  void onPaint();
  void onCommand(int id);
  void onLeftButtonDown(POINT at);
  void onMouseMove();
  void onLeftButtonUp();
  void endDrag();
  void onMove();
  void onTimer(UINT_PTR id);
  void onDpiChanged(UINT dpi, const RECT& suggested);
  void layOutButtons();

  Events& events_;
  UINT dpi_ = 96;
  UniqueFont listButtonFont_;
  bool dragging_ = false;
  bool movedInDrag_ = false;
  POINT grab_{};  // pointer position inside the bar when the drag began
};
