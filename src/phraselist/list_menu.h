#pragma once
#include <windows.h>

#include <string>

// The list's menu "功能": the reorder switch, "修改" and "删除" of the row under the last right click.
void createListMenu();
void destroyListMenu();

// Opens the menu at a screen point and runs the chosen item. The owner takes the foreground only while
// the menu is open (a menu closes properly only then); the window the user was typing in gets it back.
void openListMenu(HWND owner, POINT at);

// The caption of the first item: "开启排序" while reorder mode is off, "结束排序" while it is on.
std::wstring reorderMenuCaption();
void setReorderMenuCaption(const wchar_t* caption);

void editRowPhrase();
void deleteRowPhrase();

