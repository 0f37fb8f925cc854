// The 发送 page's table of programs with a send key of their own, driven through its controls over a throwaway
// data folder: what it shows is what Tvl.ini holds, in the bytes it is kept as.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/phrase_library.h"
#include "core/program_send_keys.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "core/ui.h"
#include "settings/settings_window.h"
#include "support/settings_support.h"
#include "support/temp_folder.h"

namespace {

using namespace settings_ids;
using namespace settings_support;

class NoEvents final : public SettingsWindow::Events {
 public:
  void preferenceChanged(SettingsWindow::Preference, const Preferences&) override {}
  void dataRestored() override {}
  void settingsClosed(bool, bool) override {}
  void exitRequested() override {}
};

class SendPageTest : public ::testing::Test {
 protected:
  void open() {
    settings_ = SettingsWindow::create(events_, {library_, folder_.path()}, Preferences{});
    ASSERT_NE(settings_, nullptr);
  }
  SettingsControls controls() const { return SettingsControls(settings_->window()); }

  // A program typed (or picked) and its key chosen, then 添加.
  void add(const std::wstring& program, int key) {
    SettingsControls c = controls();
    c.showPageOf(kProgramName);
    SetWindowTextW(c.control(kProgramName), program.c_str());
    c.choose(kProgramKey, key);
    c.click(kAddProgram);
  }

  // The table's rows as "program=key name".
  std::vector<std::wstring> tableRows() const {
    HWND table = controls().control(kProgramTable);
    std::vector<std::wstring> rows;
    const int count = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t program[260] = L"", key[64] = L"";
      LVITEMW item{};
      item.pszText = program;
      item.cchTextMax = 260;
      SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      item.iSubItem = 1;
      item.pszText = key;
      item.cchTextMax = 64;
      SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      rows.push_back(std::wstring(program) + L"=" + key);
    }
    return rows;
  }

  void select(int row) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(controls().control(kProgramTable), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  }

  std::string iniBytes() const { return files::readAll(ini_).value_or(""); }

  TempFolder folder_;
  std::wstring ini_ = folder_.file(L"Tvl.ini");
  PhraseLibrary library_{folder_.file(L"Tvl.edb")};
  NoEvents events_;
  RecordedMessages messages_;
  std::unique_ptr<SettingsWindow> settings_;
};

TEST_F(SendPageTest, ProgramsAddedChangedAndRemovedAreWrittenAtOnce) {
  ASSERT_TRUE(SettingsFile::write(ini_, L"设置", L"发送规则", L"1"));
  open();
  add(L"WeChat", 0);      // typed without its extension
  add(L"钉钉.exe", 3);
  EXPECT_EQ(tableRows(), (std::vector<std::wstring>{L"WeChat.exe=不发送", L"钉钉.exe=Alt+S"}));
  EXPECT_EQ(iniBytes(), text::toGbk(L"[设置]\r\n发送规则=1\r\n[按程序发送]\r\nWeChat.exe=0\r\n钉钉.exe=3\r\n"));

  add(L"wechat.exe", 2);  // the same program: its key changes in its place
  EXPECT_EQ(tableRows(), (std::vector<std::wstring>{L"WeChat.exe=Ctrl+Enter", L"钉钉.exe=Alt+S"}));

  select(1);  // a row chosen is put in the fields below
  EXPECT_EQ(ui::windowText(controls().control(kProgramName)), L"钉钉.exe");
  EXPECT_EQ(controls().selection(kProgramKey), 3);
  select(0);
  EXPECT_EQ(ui::windowText(controls().control(kProgramName)), L"WeChat.exe");
  EXPECT_EQ(controls().selection(kProgramKey), 2);
  controls().click(kRemoveProgram);
  EXPECT_EQ(tableRows(), (std::vector<std::wstring>{L"钉钉.exe=Alt+S"}));
  EXPECT_EQ(iniBytes(), text::toGbk(L"[设置]\r\n发送规则=1\r\n[按程序发送]\r\n钉钉.exe=3\r\n"));

  add(L"  ", 1);  // nothing named: said so, nothing written
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_NE(messages_.shown()[0].text.find(L"程序名"), std::wstring::npos);
  EXPECT_EQ(tableRows().size(), 1u);
}

TEST_F(SendPageTest, OpensOnTheTableTheFileHoldsAndShowsARestoredOne) {
  ASSERT_TRUE(writeProgramSendKeys(ini_, {{L"QQ.exe", SendKey::enter}, {L"Telegram.exe", SendKey::none}}));
  open();
  EXPECT_EQ(tableRows(), (std::vector<std::wstring>{L"QQ.exe=Enter", L"Telegram.exe=不发送"}));
  ASSERT_TRUE(writeProgramSendKeys(ini_, {{L"Slack.exe", SendKey::ctrlEnter}}));
  settings_->showPreferences(Preferences{});
  EXPECT_EQ(tableRows(), (std::vector<std::wstring>{L"Slack.exe=Ctrl+Enter"}));
}

// A file that cannot be written keeps the table as it was and says so.
TEST_F(SendPageTest, AFailedWriteChangesNothingShown) {
  open();
  add(L"QQ.exe", 1);
  const HANDLE locked = CreateFileW(ini_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  add(L"WeChat.exe", 2);
  CloseHandle(locked);
  EXPECT_EQ(tableRows(), (std::vector<std::wstring>{L"QQ.exe=Enter"}));
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_NE(messages_.shown()[0].text.find(L"无法保存"), std::wstring::npos);
  EXPECT_EQ(readProgramSendKeys(ini_), (ProgramSendKeys{{L"QQ.exe", SendKey::enter}}));
}

}  // namespace
