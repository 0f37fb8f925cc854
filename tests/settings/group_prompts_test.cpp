// The group prompts answered from the keyboard: the modal dialog runs on the test's thread while a second
// thread finds it and posts the keys, which the dialog's own message loop hands to the dialog manager.
#include "settings/group_prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "core/ui.h"
#include "support/wait.h"

namespace {

// Control ids of the prompt dialogs, looked up with GetDlgItem by the answering thread.
constexpr int kNameEdit = 100, kGroupList = 101, kDeleteWithGroup = 102;

// Once the dialog of that title is shown, `answer` runs on a thread of its own; what it saw is kept.
class Answerer {
 public:
  // The thread starts in the constructor and waits, through pumpUntil, for a visible dialog of
  // that title. dialog_ and focus_ are written on that thread and must only be read after join.
  Answerer(const wchar_t* title, std::function<void(HWND)> answer)
      : thread_([this, title, answer] {
          pumpUntil([&] {
            dialog_ = FindWindowW(L"#32770", title);
            return dialog_ && IsWindowVisible(dialog_);
          });
          // pumpUntil gave up without a dialog, so nothing is answered and dialog() stays null for
          // the test to report.
          if (!dialog_) return;
          GUITHREADINFO info{sizeof(info)};
          // Taken before any key is posted, so it reports where the dialog itself put the focus.
          if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog_, nullptr), &info)) focus_ = info.hwndFocus;
          answer(dialog_);
          // A dialog the keys did not close would hold the test forever: it is cancelled, and the answer shows it.
          if (!pumpUntil([&] { return !IsWindow(dialog_); }, 5000)) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
        }) {}
  // Joining in the destructor keeps a failed assertion from destroying a still-joinable thread.
  ~Answerer() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  HWND dialog() const { return dialog_; }
  HWND focusAtFirst() const { return focus_; }

 private:
  HWND dialog_ = nullptr;
  HWND focus_ = nullptr;
  std::thread thread_;
};

// An lParam of 1 is a repeat count of one.
void postKey(HWND control, UINT key) { PostMessageW(control, WM_KEYDOWN, key, 1); }
void postText(HWND control, const std::wstring& typed) {
  for (wchar_t c : typed) PostMessageW(control, WM_CHAR, c, 1);
}

TEST(GroupPrompts, TheNamePromptAnswersEnterWithTheTextAndEscapeWithNothing) {
  struct Case {
    const char* name;
    std::wstring initial, typed;
    UINT key;
    std::optional<std::wstring> answer;
  };
  const Case cases[] = {
      {"typed over the selected name", L"售后", L"客服", VK_RETURN, L"客服"},
      {"the name as it was", L"售后", L"", VK_RETURN, L"售后"},
      {"a new name", L"", L"新组", VK_RETURN, L"新组"},
      {"escape", L"售后", L"客服", VK_ESCAPE, std::nullopt},
  };
  // Each case gets its own Answerer. askName blocks until the dialog closes, and join comes before
  // the answerer's values are read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = nullptr;
    Answerer answerer(L"新建分组", [&](HWND dialog) {
      edit = GetDlgItem(dialog, kNameEdit);
      postText(edit, c.typed);
      postKey(edit, c.key);
    });
    // The initial name is shown in the edit. The first case expects the typed text to replace it.
    const auto answer = group_prompts::askName(nullptr, L"新建分组", c.initial);
    answerer.join();
    ASSERT_NE(answerer.dialog(), nullptr);
    EXPECT_EQ(answerer.focusAtFirst(), edit) << "typing goes to the name at once";
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(GroupPrompts, WherePhrasesGoIsAnsweredByTheListAndTheButtons) {
  using Go = group_prompts::PhrasesGo;
  struct Case {
    const char* name;
    std::function<void(HWND)> answer;
    Go::Action action;
    size_t target;
  };
  // target is an index into the offered list and is only compared when the action is move.
  const Case cases[] = {
      {"enter moves them into the first group", [](HWND d) { postKey(GetDlgItem(d, kGroupList), VK_RETURN); }, Go::Action::move, 0},
      {"another group chosen with the arrow key",
       [](HWND d) {
         postKey(GetDlgItem(d, kGroupList), VK_DOWN);
         postKey(GetDlgItem(d, kGroupList), VK_RETURN);
       },
       Go::Action::move, 1},
      {"deleted with the group", [](HWND d) { PostMessageW(GetDlgItem(d, kDeleteWithGroup), BM_CLICK, 0, 0); },
       Go::Action::deleteWithGroup, 0},
      {"escape", [](HWND d) { postKey(GetDlgItem(d, kGroupList), VK_ESCAPE); }, Go::Action::cancel, 0},
  };
  const std::wstring question = L"分组“售后”里有 2 条短语。\r\n将该分组的 2 条短语移到：";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring shownQuestion;
    std::vector<std::wstring> offered;
    Answerer answerer(L"【删除分组】", [&](HWND dialog) {
      // The question is looked for among the dialog's child windows by exact text.
      for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ui::windowText(child) == question) shownQuestion = question;
      HWND list = GetDlgItem(dialog, kGroupList);
      // Every entry of the group list is read, to check that exactly the given groups are offered,
      // in order.
      const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        std::wstring entry(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
        offered.push_back(entry);
      }
      c.answer(dialog);
    });
    // The two groups passed here are what the list must offer.
    const Go answer = group_prompts::askWherePhrasesGo(nullptr, L"【删除分组】", question, {L"默认", L"空组"});
    answerer.join();
    ASSERT_NE(answerer.dialog(), nullptr);
    EXPECT_EQ(shownQuestion, question);
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"默认", L"空组"}));
    EXPECT_EQ(answer.action, c.action);
    if (c.action == Go::Action::move) {
      EXPECT_EQ(answer.target, c.target);
    }
  }
}

}  // namespace
