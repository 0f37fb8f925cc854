/*
 * Drives sendPhrase end to end. A TempStore supplies the phrases by index, appState.sendRule picks
 * the key pressed after the paste, and a TypingTarget in the foreground records every key and its
 * text. SetUp puts the user's text on the clipboard before each test, so every test can check that
 * this text is back afterwards. The cases cover a restored screenshot, the key order for each
 * rule, a send nested in the wait of another, sends refused before any key is pressed, and a
 * target on its own thread that reads the clipboard late.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "core/app_state.h"
#include "send/send_pipeline.h"
#include "send/support/send_fixture.h"

namespace {

using Key = TypingTarget::Key;

const std::wstring firstPhrase = L"您好，请稍等 😀👍";
const std::wstring secondPhrase = L"second 第二句";

const Key ctrlDown{WM_KEYDOWN, VK_CONTROL}, ctrlUp{WM_KEYUP, VK_CONTROL};
const Key vDown{WM_KEYDOWN, 'V'}, vUp{WM_KEYUP, 'V'};
const Key enterDown{WM_KEYDOWN, VK_RETURN}, enterUp{WM_KEYUP, VK_RETURN};

class SendPhraseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // appState is shared by every test and SendKeyOrder changes the rule, so each test starts
    // again from rule 0, which presses nothing after the paste.
    appState.sendRule = 0;
    ASSERT_TRUE(target.isReady()) << "the typing target could not take the foreground";
    fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  }

  // Phrase 0 is firstPhrase and phrase 1 is secondPhrase, as the expected texts below rely on.
  TempStore store{{firstPhrase, secondPhrase}};
  TypingTarget target;
};

TEST_F(SendPhraseTest, PastesThePhraseAndPutsAScreenshotBack) {
  TestPicture screenshot;
  // Leaves a bitmap alone on the clipboard, so the restore has to bring back a non-text format.
  fillClipboard({{CF_BITMAP, screenshot.toScreenBitmap()}});
  const auto before = clipboardContents();

  ASSERT_TRUE(sendPhrase(0));

  // Pasted during the wait: had the paste come after the restore, there would be no text to paste.
  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase; }))
      << "got: " << testing::PrintToString(target.text());
  EXPECT_EQ(clipboardContents(), before);
}

struct RuleCase {
  int sendRule;
  std::vector<Key> keysAfterPaste;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << "sendRule " << c.sendRule; }

class SendKeyOrder : public SendPhraseTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SendKeyOrder, CtrlVThenTheKeyOfTheSendRule) {
  appState.sendRule = GetParam().sendRule;
  ASSERT_TRUE(sendPhrase(1));
  ASSERT_TRUE(target.waitForEarlierKeys());

  std::vector<Key> expected{ctrlDown, vDown, ctrlUp, vUp};
  expected.insert(expected.end(), GetParam().keysAfterPaste.begin(), GetParam().keysAfterPaste.end());
  EXPECT_EQ(target.keys(), expected);
  EXPECT_EQ(clipboardText(), L"the user's text");
}

// Rule 7 is expected to behave like rule 0: no key after Ctrl+V.
INSTANTIATE_TEST_SUITE_P(Rules, SendKeyOrder,
                         ::testing::Values(RuleCase{0, {}}, RuleCase{1, {enterDown, enterUp}},
                                           RuleCase{2, {ctrlDown, enterDown, ctrlUp, enterUp}}, RuleCase{7, {}}),
                         [](const auto& info) { return "Rule" + std::to_string(info.param.sendRule); });

TEST_F(SendPhraseTest, ASendStartedDuringTheWaitOfAnotherLandsCompletely) {
  bool outerRunning = false, nestedStarted = false, nestedStartedInsideOuter = false, nestedResult = false;
  target.onKey = [&](const Key& key) {
    if (key == vUp && !nestedStarted) {
      nestedStarted = true;
      // Records whether the outer sendPhrase had not yet returned, which shows the nested send
      // began during the outer one's wait.
      nestedStartedInsideOuter = outerRunning;
      nestedResult = sendPhrase(1);
    }
  };

  outerRunning = true;
  const bool outerResult = sendPhrase(0);
  outerRunning = false;

  EXPECT_TRUE(outerResult);
  EXPECT_TRUE(nestedStartedInsideOuter);
  EXPECT_TRUE(nestedResult);
  // The outer phrase must land first with the nested one right after it, and the user's text must
  // still be on the clipboard at the end.
  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase + secondPhrase; }))
      << "got: " << testing::PrintToString(target.text());
  EXPECT_EQ(clipboardText(), L"the user's text");
}

// A send that cannot run leaves everything as it was: no key, no clipboard change. Each cause is staged
// by an object that lasts for the send.
struct RefusedCase {
  const char* name;
  // Brings the cause about. Whatever it returns is held until the send ends, so a clipboard holder
  // stays open throughout; causes that change a file or a path return an empty pointer.
  std::shared_ptr<void> (*stage)();
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSend : public SendPhraseTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSend, ReturnsFalseAndTouchesNothing) {
  const DWORD sequence = GetClipboardSequenceNumber();
  {
    // Scoped so that the holder lets go of the clipboard before the checks below read it.
    const auto cause = GetParam().stage();
    EXPECT_FALSE(sendPhrase(0));
  }
  // Waits for keys already queued, so any key the refused send pressed would show up here.
  ASSERT_TRUE(target.waitForEarlierKeys());
  EXPECT_TRUE(target.keys().empty());
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  EXPECT_EQ(clipboardText(), L"the user's text");
  EXPECT_EQ(target.text(), L"");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RefusedSend,
    ::testing::Values(RefusedCase{"StoreFileMissing",
                                  [] {
                                    appState.databasePath += L".missing";
                                    return std::shared_ptr<void>();
                                  }},
                      RefusedCase{"StoreFileUnreadable",
                                  [] {
                                    // Overwrites the store file with 11 bytes that are not a
                                    // store; the path stays valid, so only the content is wrong.
                                    HANDLE file = CreateFileW(appState.databasePath.c_str(), GENERIC_WRITE, 0, nullptr,
                                                              TRUNCATE_EXISTING, 0, nullptr);
                                    DWORD written = 0;
                                    WriteFile(file, "not a store", 11, &written, nullptr);
                                    CloseHandle(file);
                                    return std::shared_ptr<void>();
                                  }},
                      RefusedCase{"ClipboardHeldTooLong",
                                  [] {
                                    auto holder = std::make_shared<ClipboardHolder>();
                                    EXPECT_TRUE(holder->opened());
                                    return std::shared_ptr<void>(holder);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A chat window on a thread of its own that is busy when the paste keys arrive, so it reads the
// clipboard only well after the send's 40 ms wait.
class SlowTarget {
 public:
  // thread_ is declared last, so every other member is initialised before run starts on the new
  // thread.
  explicit SlowTarget(DWORD busyMs) : busyMs_(busyMs), thread_([this] { run(); }) {}
  ~SlowTarget() {
    // run leaves its loop on this WM_CLOSE and destroys the window itself; join then waits for
    // that.
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  bool isReady() const { return ready_ && GetForegroundWindow() == window_; }
  std::wstring text() const {
    wchar_t buffer[256] = {};
    GetWindowTextW(edit_, buffer, 256);
    return buffer;
  }

 private:
  static LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<SlowTarget*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    // Sleeping here holds the target's thread on the V key-down, so it handles the paste only
    // after the send's wait is over.
    if (message == WM_KEYDOWN && wParam == 'V') Sleep(self->busyMs_);
    return CallWindowProcW(self->editProc_, edit, message, wParam, lParam);
  }

  void run() {
    window_ = CreateWindowExW(0, L"STATIC", L"slow chat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 280, 150, window_, nullptr, nullptr,
                            nullptr);
    SetWindowLongPtrW(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    editProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
    SetForegroundWindow(window_);
    SetFocus(edit_);
    ready_ = true;
    MSG msg;
    // WM_CLOSE is caught before dispatch. If it were dispatched, the default handling would
    // destroy the window without ending this loop, and join would never return.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_CLOSE && msg.hwnd == window_) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // A window can only be destroyed by the thread that created it, so this is done here rather
    // than in the destructor.
    DestroyWindow(window_);
  }

  DWORD busyMs_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC editProc_ = nullptr;
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

TEST(SlowTargetSend, TheTargetReadsThePhraseAndTheUsersClipboardComesBackAfterwards) {
  TempStore store{{firstPhrase}};
  appState.sendRule = 0;
  fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  // A 300 ms stall is far beyond the 40 ms wait, yet the target must still get the phrase and the
  // user must get their text back.
  SlowTarget target(300);
  ASSERT_TRUE(pumpUntil([&] { return target.isReady(); })) << "the slow target could not take the foreground";

  ASSERT_TRUE(sendPhrase(0));

  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase; })) << "got: " << testing::PrintToString(target.text());
  EXPECT_EQ(clipboardText(), L"the user's text");
}

}  // namespace
