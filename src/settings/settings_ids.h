#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/group_prompts.h"

// Control identifiers, unique across the settings window's pages: SettingsWindow::control(id) finds them.
namespace settings_ids {
inline constexpr int kNumberLabel = 100;  // 透明标签2
inline constexpr int kNumberList = 101;   // 组合框_序号
inline constexpr int kClear = 102;        // 按钮_清空
inline constexpr int kAdd = 103;          // 按钮_添加
inline constexpr int kModify = 104;       // 按钮_修改
inline constexpr int kDelete = 105;       // 按钮_删除
inline constexpr int kEditor = 106;       // 编辑框1
inline constexpr int kFontSize = 108;     // 组合框_字体大小
inline constexpr int kListWidth = 109;    // 组合框_列表宽度
inline constexpr int kEnterRule = 110;    // 选择框_Enrer
inline constexpr int kCtrlEnterRule = 111;  // 选择框_Ctrl
inline constexpr int kResident = 112;     // 选择框_列表常驻
inline constexpr int kF4 = 113;           // 选择框_F4
inline constexpr int kBackup = 114;       // 按钮_备份
inline constexpr int kRestore = 115;      // 按钮_还原
inline constexpr int kAbout = 116;        // 按钮_关于
inline constexpr int kExit = 117;         // 按钮_退出
inline constexpr int kMostUsedFirst = 118;  // 常用优先
inline constexpr int kImport = 119;         // 导入
inline constexpr int kExport = 120;         // 导出
inline constexpr int kGroupLabel = 121;     // 分组：
inline constexpr int kGroup = 122;          // the group chooser
inline constexpr int kAddGroup = 123;       // 新建分组
inline constexpr int kRenameGroup = 124;    // 重命名
inline constexpr int kDeleteGroup = 125;    // 删除分组
inline constexpr int kTabs = 126;           // the pages' tab control
inline constexpr int kFontSizeLabel = 127;  // 字体大小：
inline constexpr int kListWidthLabel = 128;  // 列表宽度：
inline constexpr int kSendBox = 129;        // 自动发送
inline constexpr int kListBox = 130;        // 快捷列表
inline constexpr int kDataBox = 131;        // 软件功能
inline constexpr int kEveryPartSendKey = 170;  // 图文短语：每段之后都按发送键
inline constexpr int kChoosePicture = 171;     // 配图…
inline constexpr int kRemovePicture = 172;     // 去掉配图
inline constexpr int kPictureName = 173;       // the phrase's picture, as its name
inline constexpr int kProgramBox = 200;       // 按程序发送
inline constexpr int kProgramTable = 201;     // program → send key
inline constexpr int kProgramName = 202;      // the program to add (picked or typed)
inline constexpr int kProgramKey = 203;       // its send key
inline constexpr int kAddProgram = 204;       // 添加
inline constexpr int kRemoveProgram = 205;    // 删除
inline constexpr int kProgramNote = 206;      // what the programs not listed get
inline constexpr int kHotkeyLabel = 207;      // 快捷键：
inline constexpr int kHotkey = 208;           // the hotkey box
inline constexpr int kHotkeyWin = 209;        // Win
inline constexpr int kHotkeyStatus = 210;     // a key taken by another program is reported here
inline constexpr int kStartWithWindows = 211;  // 开机自动启动
inline constexpr int kInsertLabel = 220;       // 插入：
inline constexpr int kFirstInsertMark = 221;   // the buttons {日期} {时间} {星期} {剪贴板} {光标}, in that order
}  // namespace settings_ids

// The pages, in the order of their tabs.
namespace settings_pages {
inline constexpr int kPhrases = 0;  // 短语
inline constexpr int kSend = 1;     // 发送
inline constexpr int kList = 2;     // 列表
inline constexpr int kData = 3;     // 数据
inline constexpr int kCount = 4;
}  // namespace settings_pages

// The window's message boxes go through this function; tests put a recorder in its place.
using SettingsMessageBox = int (*)(HWND owner, const std::wstring& text, const std::wstring& title, UINT type);
SettingsMessageBox setSettingsMessageBox(SettingsMessageBox show);  // returns the previous one
int showSettingsMessage(HWND owner, const std::wstring& text, const std::wstring& title, UINT type);

// The group buttons ask through these (group_prompts by default); tests put answerers in their place.
struct GroupPrompts {
  std::optional<std::wstring> (*askName)(HWND owner, const std::wstring& title, const std::wstring& initial);
  group_prompts::PhrasesGo (*askWherePhrasesGo)(HWND owner, const std::wstring& title, const std::wstring& question,
                                                const std::vector<std::wstring>& otherGroups);
};
GroupPrompts setGroupPrompts(GroupPrompts prompts);  // returns the previous ones; a null one restores the dialog
const GroupPrompts& groupPrompts();
