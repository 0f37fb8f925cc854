// A send as the user's hands and windows make it go wrong: a pop-up that takes the foreground while the
// send waits, Shift still held at the click, and a phrase with marks pasted into Wine's own notepad and
// wordpad.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/phrase_store.h"
#include "core/text.h"
#include "e2e/support/clipboard.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"
#include "support/clipboard_contents.h"

namespace e2e {
namespace {

constexpr wchar_t kNoticeClass[] = L"TavolinNotice";
const std::vector<Setting> kSendWithEnter{{L"设置", L"发送规则", L"1"}};

// The keys pressed in the pop-up: it opens during Ctrl+V, so the releases of that chord reach it and do not count.
std::vector<std::string> popupKeyPresses(const ChatStandin& chat, size_t from) {
  std::vector<std::string> keys;
  for (const auto& line : chat.events(from))
    if (line.rfind("popup keydown", 0) == 0) keys.push_back(line);
  return keys;
}

bool logged(const ChatStandin& chat, size_t from, const std::string& line) {
  const auto events = chat.events(from);
  return std::find(events.begin(), events.end(), line) != events.end();
}

// Lines as one character: an edit box gives CR LF, a rich edit CR.
std::wstring lines(std::wstring text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out += text[i] == L'\r' ? L'\n' : text[i];
  }
  return out;
}

std::wstring titleOf(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

std::wstring textOfControl(HWND control) {
  wchar_t buffer[4096] = {};
  SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

// A key pressed on the X side (as by the user's hand) and let go whatever the case did.
class HeldKey {
 public:
  explicit HeldKey(const std::wstring& name) : name_(name), held_(xdotool(L"keydown " + name)) {}
  ~HeldKey() { xdotool(L"keyup " + name_); }
  bool held() const { return held_; }

 private:
  std::wstring name_;
  bool held_;
};

class SendGuarded : public EndToEnd {
 protected:
  // The program on the seed phrases sending with Enter, the chat stand-in in front with the options given,
  // the list open.
  void startWith(const std::wstring& chatOptions) {
    prepareDataFolder(kSendWithEnter);
    ASSERT_TRUE(tavolin.start()) << "the floating bar did not appear";
    ASSERT_TRUE(chat.start(chatOptions)) << "the chat stand-in did not get the foreground";
    ASSERT_TRUE(seedClipboard());
    before_ = readClipboard();
    mark_ = chat.mark();
    ASSERT_TRUE(tavolin.openListWithButton()) << "the list did not open";
    ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 4; }));
  }

  HWND shownNotice() { return findTopWindow(tavolin.process().pid(), kNoticeClass); }

  std::vector<ClipboardFormat> before_;
  size_t mark_ = 0;
};

TEST_F(SendGuarded, APopUpThatTakesTheForegroundDuringTheSendGetsNoKey) {
  ASSERT_NO_FATAL_FAILURE(startWith(L"--popup-on-paste"));
  ASSERT_TRUE(tavolin.hoverRow(1));
  ASSERT_TRUE(leftClick(centre(tavolin.rowRect(1))));

  ASSERT_TRUE(waitUntil([&] { return logged(chat, mark_, "popup"); })) << "the paste never reached the chat window";
  HWND notice = nullptr;
  EXPECT_TRUE(waitUntil([&] { return (notice = shownNotice()) != nullptr; })) << "no notice beside the bar";
  if (notice) EXPECT_EQ(text::toUtf8(titleOf(notice)), text::toUtf8(L"发送已取消：窗口已切换"));
  EXPECT_TRUE(saveScreenshot(L"send_cancelled_notice"));
  // A key of ours after the send's: once it has arrived, anything the send pressed has arrived too.
  tapKey(VK_F24);
  EXPECT_TRUE(waitUntil([&] { return logged(chat, mark_, "popup keyup 135"); }));
  EXPECT_EQ(popupKeyPresses(chat, mark_), std::vector<std::string>{"popup keydown 135"});
  EXPECT_TRUE(waitUntil([&] { return clipboardDifferences(before_, readClipboard()).empty(); }))
      << clipboardDifferences(before_, readClipboard());
  // The paste itself went where the user meant it, and the notice took the foreground from nobody.
  EXPECT_EQ(chat.text(), seedPhrases()[1]);
  EXPECT_EQ(titleOf(GetForegroundWindow()), L"Chat pop-up");
  EXPECT_TRUE(waitUntil([&] { return shownNotice() == nullptr; }, 8000)) << "the notice stayed";
  EXPECT_NE(tavolin.shownList(), nullptr) << "the list hid although nothing was sent";
}

struct HeldCase {
  const char* name;
  const wchar_t* xKey;
  int vk;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class HeldAtTheClick : public SendGuarded, public ::testing::WithParamInterface<HeldCase> {};

// The stand-in sends on Enter alone, as chat programs do: Shift+Enter or Ctrl+Enter would only add a line.
TEST_P(HeldAtTheClick, TheMessageIsStillSent) {
  ASSERT_NO_FATAL_FAILURE(startWith(L"--send-on-enter"));
  ASSERT_TRUE(tavolin.hoverRow(1));
  {
    HeldKey key(GetParam().xKey);
    ASSERT_TRUE(key.held());
    ASSERT_TRUE(waitUntil([] { return GetAsyncKeyState(GetParam().vk) < 0; }, 5000)) << "the key never went down";
    ASSERT_TRUE(leftClick(centre(tavolin.rowRect(1))));
    EXPECT_TRUE(waitUntil([&] { return logged(chat, mark_, "sent " + text::toUtf8(seedPhrases()[1])); }))
        << "chat text: " << text::toUtf8(chat.text()) << "\n"
        << ::testing::PrintToString(chat.events(mark_));
  }
  EXPECT_EQ(chat.text(), L"");
  EXPECT_TRUE(waitUntil([&] { return clipboardDifferences(before_, readClipboard()).empty(); }))
      << clipboardDifferences(before_, readClipboard());
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldAtTheClick,
                         ::testing::Values(HeldCase{"Shift", L"shift", VK_SHIFT}, HeldCase{"Ctrl", L"ctrl", VK_CONTROL}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EditorCase {
  const char* name;
  const wchar_t* exe;
};

void PrintTo(const EditorCase& c, std::ostream* out) { *out << c.name; }

class PlaceholdersInto : public EndToEnd, public ::testing::WithParamInterface<EditorCase> {};

// The clipboard's text goes in at {剪贴板}, the caret stays at {光标} (across a line break) and no Enter is
// pressed although the rule says Enter: a marker typed after the send lands at the mark.
TEST_P(PlaceholdersInto, ClipboardTextInsertedAndCaretLeftAtTheMark) {
  prepareDataFolder(kSendWithEnter);
  {
    PhraseStore store;
    ASSERT_TRUE(store.open(databasePath()));
    ASSERT_TRUE(store.appendPhrase(PhraseStore::kDefaultGroup, text::toUtf8(L"甲{剪贴板}乙{光标}丙\r\n丁")));
    ASSERT_TRUE(store.close());
  }
  ASSERT_TRUE(tavolin.start()) << "the floating bar did not appear";
  ProcessGuard editor;
  ASSERT_TRUE(editor.start(GetParam().exe));
  HWND main = nullptr, box = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    const auto windows = topWindowsOf(editor.pid());
    return !windows.empty() && (main = windows.front()) != nullptr;
  })) << "the editor did not open";
  ASSERT_TRUE(waitUntil([&] {
    if (GetForegroundWindow() == main && (box = focusOfThread(main)) != nullptr && box != main) return true;
    RECT r = windowRect(main);
    leftClick({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return false;
  })) << "the editor did not take the foreground";

  const std::wstring users = L"单号 12345";
  fillClipboard({{CF_UNICODETEXT, globalText(users)}});
  ASSERT_TRUE(tavolin.openListWithButton()) << "the list did not open";
  ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 5; }));
  ASSERT_TRUE(tavolin.hoverRow(4));
  ASSERT_TRUE(leftClick(centre(tavolin.rowRect(4))));

  // The list hides once the send has pressed its last key.
  ASSERT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the send did not end";
  ASSERT_TRUE(waitUntil([&] { return lines(textOfControl(box)) == L"甲单号 12345乙丙\n丁"; }))
      << text::toUtf8(textOfControl(box));
  tapKey('Z');
  EXPECT_TRUE(waitUntil([&] { return lines(textOfControl(box)) == L"甲单号 12345乙z丙\n丁"; }))
      << text::toUtf8(textOfControl(box));
  EXPECT_TRUE(saveScreenshot(std::wstring(L"placeholders_") + text::fromUtf8(GetParam().name)));
  EXPECT_EQ(GetForegroundWindow(), main);
  EXPECT_TRUE(waitUntil([&] { return clipboardText() == users; })) << text::toUtf8(clipboardText());
}

INSTANTIATE_TEST_SUITE_P(Editors, PlaceholdersInto,
                         ::testing::Values(EditorCase{"notepad", L"C:\\windows\\system32\\notepad.exe"},
                                           EditorCase{"wordpad", L"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
