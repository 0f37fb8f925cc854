#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "core/handles.h"
#include "core/monitors.h"
#include "core/window.h"

// A short message beside the bar (a send that was stopped, and why). It never takes the activation or
// the focus, so the user's typing window stays as it is; it hides itself after a few seconds or on a click.
class NoticeWindow final : public Window<NoticeWindow> {
 public:
  static constexpr UINT kShownMs = 3000;

  // Created hidden; null when the window could not be created.
  static std::unique_ptr<NoticeWindow> create();
  ~NoticeWindow();

  // Shows the text below the bar (above it where the monitor's work area ends), for kShownMs.
  void show(const std::wstring& text, const RECT& bar, const MonitorArea& monitor);

 private:
  NoticeWindow() = default;
  friend class Window<NoticeWindow>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void onPaint();

  UINT dpi_ = 96;
  UniqueFont font_;
};

// Where a notice of that size goes: under the bar, left edges aligned, kept inside the area; above the bar
// when there is no room below.
POINT noticePlace(const RECT& bar, SIZE notice, const RECT& area);
