#pragma once
#include "settings/pages/page.h"

// "列表": the list's font size and width, whether it stays shown after a send, and F4.
class ListPage final : public SettingsPage {
 public:
  explicit ListPage(Host& host) : SettingsPage(host) {}
  const wchar_t* title() const override { return L"列表"; }

 private:
  layout::Item createControls() override;
  bool onCommand(int, int) override { return false; }
};
