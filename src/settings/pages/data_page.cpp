#include "settings/pages/data_page.h"

#include "settings/backup_restore.h"
#include "settings/settings_ids.h"

using namespace settings_ids;

layout::Item DataPage::createControls() {
  HWND box = addGroupBox(kDataBox, L"软件功能");
  HWND backup = addButton(kBackup, L"备份");
  HWND restore = addButton(kRestore, L"还原");
  HWND about = addButton(kAbout, L"关于");
  HWND exit = addButton(kExit, L"退出程序");
  using namespace layout;
  return column({
      group(box, row({cell(backup, 64, 24), cell(restore, 64, 24), cell(about, 64, 24)})),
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
