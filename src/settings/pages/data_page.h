#pragma once
#include <string>

#include "settings/pages/page.h"

// "数据": backup and restore of the data folder, about, starting with Windows, and the end of the program.
class DataPage final : public SettingsPage {
 public:
  DataPage(Host& host, std::wstring dataFolder) : SettingsPage(host), dataFolder_(std::move(dataFolder)) {}
  const wchar_t* title() const override { return L"数据"; }

 private:
  layout::Item createControls() override;
  bool onCommand(int id, int code) override;
  void showAbout();
  void restore();
  void startWithWindows(bool on);

  const std::wstring dataFolder_;
};
