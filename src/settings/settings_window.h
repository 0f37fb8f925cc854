#pragma once
#include <windows.h>

#include <string>

// The settings window "设置": the phrase editor on the left, the preferences, backup, about and exit on
// the right. One window at most; it is destroyed when it closes.
HWND settingsWindow();     // null unless loaded
void loadSettingsModal();  // returns when the window has closed; the program's other windows take no input meanwhile
HWND loadSettingsModeless();  // returns the window once its controls are set up

// Selects number entry `row` (0-based, clamped like any selection) and puts phrase into the edit box.
// Does nothing while the window is not loaded.
void pointSettingsAt(int row, const std::wstring& phrase);

// Control identifiers, for GetDlgItem(settingsWindow(), ...).
namespace settings_ids {
inline constexpr int kNumberLabel = 100;  // 透明标签2
inline constexpr int kNumberList = 101;   // 组合框_序号
inline constexpr int kClear = 102;        // 按钮_清空
inline constexpr int kAdd = 103;          // 按钮_添加
inline constexpr int kModify = 104;       // 按钮_修改
inline constexpr int kDelete = 105;       // 按钮_删除
inline constexpr int kEditor = 106;       // 编辑框1
inline constexpr int kFrame = 107;        // 透明标签4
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
}  // namespace settings_ids

// The window's message boxes go through this function; tests put a recorder in its place. The default
// shows a message box owned by the window while the program's other windows take no input.
using SettingsMessageBox = int (*)(HWND owner, const std::wstring& text, const std::wstring& title, UINT type);
SettingsMessageBox setSettingsMessageBox(SettingsMessageBox show);  // returns the previous one
