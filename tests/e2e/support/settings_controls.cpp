#include "e2e/support/settings_controls.h"

#include "e2e/support/desktop.h"
#include "e2e/support/input.h"

namespace e2e {

bool pressSettingsButton(HWND settings, int id) {
  HWND control = findControl(settings, id);  // on whichever page holds it; the page must be shown
  return control && IsWindowVisible(control) && leftClick(centre(windowRect(control)));
}

}  // namespace e2e
