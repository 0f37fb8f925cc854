#pragma once
#include "settings/pages/page.h"

// "发送": the key pressed after pasting. The two boxes exclude each other; both may be unticked.
class SendPage final : public SettingsPage {
 public:
  explicit SendPage(Host& host) : SettingsPage(host) {}
  const wchar_t* title() const override { return L"发送"; }

 private:
  layout::Item createControls() override;
  bool onCommand(int, int) override { return false; }
};
