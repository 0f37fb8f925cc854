#include "core/app_state.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "floatbar/float_bar.h"
#include "pictures/picture_panel.h"
#include "pictures/picture_send.h"
#include "send/send_pipeline.h"

void sendSlotPicture(int slot) {
  const std::wstring record = SettingsFile::read(appState.pictureIniPath, L"Picture", text::decimal(slot));
  // The button's own flag, not IsWindowVisible, which would also ask whether the panel is shown.
  const bool filled = (GetWindowLongW(slotButton(slot), GWL_STYLE) & WS_VISIBLE) != 0;
  if (!filled || record.empty()) return;
  sendPicture(record, sendKeyOfRule(appState.sendRule));
  if (appState.residentList == 0) setShownQuietly(picturePanelWindow(), false);
}
