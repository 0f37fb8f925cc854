#pragma once
#include <windows.h>

#include <exception>

#include "core/diagnostics.h"

// The base of every window class: the object is attached to its window at WM_NCCREATE (passed as the
// creation parameter) and every later message goes to the object's `handle`, a switch that unpacks the
// message into typed handlers. Nothing escapes into the system: an exception is reported and the message
// gets its default handling. At WM_NCDESTROY the object lets go of the window before its handler runs, so
// the object may be deleted by whoever is told of the destruction.
template <typename Derived>
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND window() const { return window_; }

 protected:
  ~Window() = default;

  // For CreateWindowExW: the class's procedure and `this` as the creation parameter.
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Derived* self = nullptr;
    if (message == WM_NCCREATE) {
      self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<Derived*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->window_ = nullptr;
    }
    try {
      return self->handle(window, message, wParam, lParam);
    } catch (const std::exception& e) {
      diagnostics::report(L"window message", e.what());
    } catch (...) {
      diagnostics::report(L"window message", "unknown exception");
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // The window is destroyed with its object unless it is already gone.
  void destroyWindow() {
    if (window_) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
};

// Signed client coordinates of a mouse message.
inline POINT pointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }
