#pragma once
#include <string>

#include "core/program_send_keys.h"
#include "settings/pages/page.h"

// "发送": the key pressed after pasting. The two boxes exclude each other; both may be unticked. Below them a
// table gives programs a send key of their own (kept in Tvl.ini's [按程序发送], written at each change); every
// program not in it gets the boxes' choice.
class SendPage final : public SettingsPage {
 public:
  SendPage(Host& host, std::wstring dataFolder) : SettingsPage(host), iniPath_(std::move(dataFolder) + L"\\Tvl.ini") {}
  const wchar_t* title() const override { return L"发送"; }
  void showPreferences(const Preferences& now) override;

 private:
  layout::Item createControls() override;
  bool onCommand(int id, int code) override;
  LRESULT onNotify(const NMHDR& note) override;
  void fillPrograms();
  void showRules();
  void addRule();
  void removeRule();
  bool keep(const ProgramSendKeys& rules);

  const std::wstring iniPath_;
  ProgramSendKeys rules_;
};
