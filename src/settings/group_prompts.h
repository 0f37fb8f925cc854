#pragma once
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The settings window's two questions about groups, each a small modal dialog built in memory. Like a
// dialog, Enter answers with the default button and Escape cancels.
namespace group_prompts {

// "分组名称：" with an edit box holding `initial`, all of it selected; what was typed on 确定, nothing on 取消.
std::optional<std::wstring> askName(HWND owner, const std::wstring& title, const std::wstring& initial);

// Where the phrases of a group being deleted go: into one of the other groups, or away with the group.
struct PhrasesGo {
  enum class Action { cancel, move, deleteWithGroup };
  Action action = Action::cancel;
  size_t target = 0;  // for move: the index into the groups offered
};
// The question above a drop-down of the other groups (the first one chosen), with the buttons 移动,
// 连同短语删除 and 取消.
PhrasesGo askWherePhrasesGo(HWND owner, const std::wstring& title, const std::wstring& question,
                            const std::vector<std::wstring>& otherGroups);

}  // namespace group_prompts
