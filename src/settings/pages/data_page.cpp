/*
 * Builds the data page's controls, which are the backup, restore and about buttons in a group box,
 * the start-with-Windows check box and the exit button, and turns their clicks into calls. Backup
 * and restore work on dataFolder_, exit and a finished restore go to the host, and the check box
 * writes the autostart setting.
 */
#include "settings/pages/data_page.h"

#include "core/autostart.h"
#include "core/diagnostics.h"
#include "settings/backup_restore.h"
#include "settings/settings_ids.h"

using namespace settings_ids;

layout::Item DataPage::createControls() {
  HWND box = addGroupBox(kDataBox, L"软件功能");
  HWND backup = addButton(kBackup, L"备份");
  HWND restore = addButton(kRestore, L"还原");
  HWND about = addButton(kAbout, L"关于");
  HWND startWithWindows = addCheckBox(kStartWithWindows, L"开机自动启动");
  // The box starts from what autostart reports now, not from a saved preference.
  SendMessageW(startWithWindows, BM_SETCHECK, autostart::enabled() ? BST_CHECKED : BST_UNCHECKED, 0);
  HWND exit = addButton(kExit, L"退出程序");
  using namespace layout;
  return column({
      group(box, row({cell(backup, 64, 24), cell(restore, 64, 24), cell(about, 64, 24)})),
      cell(startWithWindows, 134, 20),
      cell(exit, 134, 36),
  });
}

bool DataPage::onCommand(int id, int code) {
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kBackup:
      backupData(owner(), dataFolder_);
      return true;
    case kRestore:
      restore();
      return true;
    case kAbout:
      showAbout();
      return true;
    case kExit:
      host_.exitRequested();
      return true;
    case kStartWithWindows:
      // The check box is BS_AUTOCHECKBOX, so when BN_CLICKED arrives it already shows the new
      // wish; its state is the value asked for.
      startWithWindows(SendMessageW(control(kStartWithWindows), BM_GETCHECK, 0, 0) == BST_CHECKED);
      return true;
  }
  return false;
}

void DataPage::showAbout() {
  const std::wstring about = std::wstring(L"程序作者：Tavolin 开发组\r\n\r\n") + L"发布日期：2021年5月7日\r\n\r\n" +
                             L"当前版本：正式版 V21.5.7.13\r\n\r\n" +
                             L"程序说明：感谢公司各位同事在试用中提出的宝贵意见，本程序免费提供使用。\r\n\r\n" +
                             L"数据路径：" + dataFolder_;
  showMessage(about, L"程序说明");
}

// The restore shows its own messages; the frame brings the other pages up to date.
void DataPage::restore() {
  if (restoreData(owner(), dataFolder_)) host_.dataRestored();
}

// The box shows what the registry holds: a refused change puts it back.
void DataPage::startWithWindows(bool on) {
  if (autostart::setEnabled(on)) return;
  // Read at once, before the calls below can change the thread's last error.
  const DWORD error = GetLastError();
  diagnostics::report(L"start with Windows", L"the Run key could not be changed", error);
  SendMessageW(control(kStartWithWindows), BM_SETCHECK, autostart::enabled() ? BST_CHECKED : BST_UNCHECKED, 0);
  showMessage(L"无法设置开机自动启动。", L"开机自动启动", MB_OK | MB_ICONWARNING);
}
