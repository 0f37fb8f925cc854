#include "e2e/support/settings_controls.h"

#include "e2e/support/desktop.h"
#include "e2e/support/input.h"

namespace e2e {

bool pressSettingsButton(HWND settings, int id) {
  HWND control = GetDlgItem(settings, id);
  return control && IsWindowVisible(control) && leftClick(centre(windowRect(control)));
}

}  // namespace e2e
