#pragma once
#include <windows.h>

namespace e2e {

// Presses the settings window's control with that id (settings_ids) with the mouse, as a user does. The one
// place that knows where the window keeps its controls; false when the control is not there to press.
bool pressSettingsButton(HWND settings, int id);

}  // namespace e2e
