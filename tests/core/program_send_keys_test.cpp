// The per-program send keys: the section's lines read into rules, the rule that decides for a process, and the
// bytes Tvl.ini holds them as, beside the general choice that keeps its own key.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/preferences.h"
#include "core/program_send_keys.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "support/temp_folder.h"

namespace {

using Lines = std::vector<std::pair<std::wstring, std::wstring>>;

TEST(ProgramSendKeys, SectionLinesBecomeRulesAndBadOnesAreLeftOut) {
  const ProgramSendKeys rules = parseProgramSendKeys({
      {L"WeChat.exe", L"1"},
      {L"QQ.exe", L" 2 "},
      {L"钉钉.exe", L"3"},
      {L"wechat.EXE", L"0"},  // named again: the first line holds
      {L"bad.exe", L"4"},
      {L"worse.exe", L"x"},
      {L"empty.exe", L""},
      {L"off.exe", L"0"},
  });
  EXPECT_EQ(rules, (ProgramSendKeys{{L"WeChat.exe", SendKey::enter},
                                    {L"QQ.exe", SendKey::ctrlEnter},
                                    {L"钉钉.exe", SendKey::altS},
                                    {L"off.exe", SendKey::none}}));
}

TEST(ProgramSendKeys, TheTargetsProgramDecidesAndOthersGetTheGeneralChoice) {
  const ProgramSendKeys rules{{L"WeChat.exe", SendKey::none}, {L"QQ.exe", SendKey::altS}, {L"钉钉.exe", SendKey::ctrlEnter}};
  struct Case {
    const wchar_t* program;
    SendKey general, expected;
  };
  const Case cases[] = {
      {L"WeChat.exe", SendKey::enter, SendKey::none},  // "不发送" for one program overrides Enter for all
      {L"WECHAT.EXE", SendKey::enter, SendKey::none},
      {L"C:\\Program Files\\Tencent\\QQ.exe", SendKey::none, SendKey::altS},
      {L"钉钉.exe", SendKey::enter, SendKey::ctrlEnter},
      {L"WeChat", SendKey::enter, SendKey::enter},     // not the exe's file name
      {L"notepad.exe", SendKey::ctrlEnter, SendKey::ctrlEnter},
      {L"", SendKey::enter, SendKey::enter},            // the process could not be read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.program));
    EXPECT_EQ(sendKeyFor(rules, c.program, c.general), c.expected);
  }
  EXPECT_EQ(sendKeyFor({}, L"WeChat.exe", SendKey::enter), SendKey::enter);
}

TEST(ProgramSendKeys, KeptInASectionOfTheirOwnBesideTheGeneralChoice) {
  TempFolder folder;
  const std::wstring ini = folder.file(L"Tvl.ini");
  Preferences general;
  general.sendKey = SendKey::ctrlEnter;
  ASSERT_TRUE(writePreference(ini, PreferenceId::sendKey, general));
  const ProgramSendKeys rules{{L"WeChat.exe", SendKey::none}, {L"钉钉.exe", SendKey::altS}};
  ASSERT_TRUE(writeProgramSendKeys(ini, rules));
  EXPECT_EQ(files::readAll(ini).value_or(""),
            text::toGbk(L"[设置]\r\n发送规则=2\r\n[按程序发送]\r\nWeChat.exe=0\r\n钉钉.exe=3\r\n"));
  EXPECT_EQ(readProgramSendKeys(ini), rules);
  EXPECT_EQ(readPreferences(ini).sendKey, SendKey::ctrlEnter);

  // Rewritten in place, the sections after it untouched; the last rule removed takes the section with it.
  ASSERT_TRUE(SettingsFile::write(ini, L"常用优先", L"是否启用", L"1"));
  ASSERT_TRUE(writeProgramSendKeys(ini, {{L"QQ.exe", SendKey::enter}}));
  EXPECT_EQ(files::readAll(ini).value_or(""),
            text::toGbk(L"[设置]\r\n发送规则=2\r\n[按程序发送]\r\nQQ.exe=1\r\n\r\n[常用优先]\r\n是否启用=1\r\n"));
  ASSERT_TRUE(writeProgramSendKeys(ini, {}));
  EXPECT_EQ(files::readAll(ini).value_or(""), text::toGbk(L"[设置]\r\n发送规则=2\r\n[常用优先]\r\n是否启用=1\r\n"));
  EXPECT_TRUE(readProgramSendKeys(ini).empty());
  EXPECT_TRUE(readProgramSendKeys(folder.file(L"missing.ini")).empty());
}

}  // namespace
