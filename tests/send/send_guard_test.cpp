#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ui.h"
#include "send/send_pipeline.h"
#include "support/send_fixture.h"

namespace {

using Key = TypingTarget::Key;

const std::wstring phrase = L"您好，请稍等 😀";
const Key vDown{WM_KEYDOWN, 'V'}, vUp{WM_KEYUP, 'V'};
const Key enterDown{WM_KEYDOWN, VK_RETURN};
const Key leftDown{WM_KEYDOWN, VK_LEFT};

// Another top-level window with an edit box that takes the foreground when opened, and records the keys
// it gets: a pop-up of another program as far as the send can tell.
class Intruder {
 public:
  Intruder() {
    window_ = CreateWindowExW(0, L"STATIC", L"intruder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 300, 120, nullptr, nullptr,
                              nullptr, nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 280, 80, window_, nullptr, nullptr,
                            nullptr);
    SetWindowLongPtrW(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    default_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Intruder::proc)));
    SetForegroundWindow(window_);
    SetFocus(edit_);
  }
  ~Intruder() { DestroyWindow(window_); }
  Intruder(const Intruder&) = delete;
  Intruder& operator=(const Intruder&) = delete;
  bool inFront() const { return GetForegroundWindow() == window_; }
  const std::vector<WPARAM>& keys() const { return keys_; }

 private:
  static LRESULT CALLBACK proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<Intruder*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) self->keys_.push_back(wParam);
    return CallWindowProcW(self->default_, edit, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC default_ = nullptr;
  std::vector<WPARAM> keys_;
};

class SendGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.isReady()) << "the typing target could not take the foreground";
    fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  }

  TypingTarget target;
};

// The pop-up opens when the paste reaches the target, i.e. during the send's wait.
TEST_F(SendGuardTest, AWindowThatComesInFrontDuringTheWaitGetsNoSendKey) {
  std::unique_ptr<Intruder> intruder;
  target.onKey = [&](const Key& key) {
    if (key == vUp && !intruder) intruder = std::make_unique<Intruder>();
  };
  SendGuard guard = SendGuard::ofForeground();

  EXPECT_EQ(sendContent(textContent(phrase), SendKey::enter, guard), SendOutcome::windowChanged);

  ASSERT_TRUE(intruder && intruder->inFront());
  INPUT marker[2]{};
  marker[0].type = marker[1].type = INPUT_KEYBOARD;
  marker[0].ki.wVk = marker[1].ki.wVk = VK_F24;
  marker[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, marker, sizeof(INPUT));
  ASSERT_TRUE(pumpUntil([&] { return !intruder->keys().empty() && intruder->keys().back() == VK_F24; }));
  EXPECT_EQ(intruder->keys(), std::vector<WPARAM>{VK_F24}) << "a key of the send came after the marker";
  EXPECT_EQ(target.text(), phrase);  // the paste went where the user clicked
  EXPECT_EQ(clipboardText(), L"the user's text");

  // The next part of the same send stops at once and leaves the clipboard alone.
  const DWORD sequence = GetClipboardSequenceNumber();
  EXPECT_EQ(sendContent(textContent(L"part two"), SendKey::enter, guard), SendOutcome::windowChanged);
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
}

TEST_F(SendGuardTest, AWindowInFrontBeforeThePastePressesNothingAndLeavesTheClipboard) {
  SendGuard guard = SendGuard::ofForeground();
  Intruder intruder;
  ASSERT_TRUE(pumpUntil([&] { return intruder.inFront(); }));
  const DWORD sequence = GetClipboardSequenceNumber();

  EXPECT_EQ(sendContent(textContent(phrase), SendKey::enter, guard), SendOutcome::windowChanged);

  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  pumpUntil([] { return false; }, 200);
  EXPECT_TRUE(intruder.keys().empty());
  EXPECT_TRUE(target.keys().empty());
}

TEST_F(SendGuardTest, TheFocusMovingInsideTheTargetWindowIsNoChange) {
  HWND other = nullptr;
  target.onKey = [&](const Key& key) {
    if (key != vUp || other) return;
    other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 100, 380, 40, GetAncestor(GetFocus(), GA_ROOT),
                            nullptr, nullptr, nullptr);
    SetFocus(other);
  };
  SendGuard guard = SendGuard::ofForeground();

  EXPECT_EQ(sendContent(textContent(phrase), SendKey::enter, guard), SendOutcome::sent);

  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return ui::windowText(other) == L"\r\n"; })) << "the send key went elsewhere";
}

// Keys the user still holds are lifted before our keys, with the menu mask first where Alt or Win would
// otherwise open a menu on their release. (Wine keeps no modifier injected by SendInput held, so the real
// keys are covered end to end with a key held on the X side.)
struct HeldCase {
  const char* name;
  std::vector<BYTE> held;
  std::vector<std::pair<BYTE, bool>> released;  // key, up
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldModifiers : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldModifiers, AreLiftedOnceEach) {
  const auto& held = GetParam().held;
  std::vector<std::pair<BYTE, bool>> got;
  for (const INPUT& in : modifierReleases([&](BYTE key) { return std::find(held.begin(), held.end(), key) != held.end(); })) {
    EXPECT_EQ(in.type, INPUT_KEYBOARD);
    EXPECT_EQ(in.ki.dwExtraInfo, kOwnInputMark);
    got.emplace_back(static_cast<BYTE>(in.ki.wVk), (in.ki.dwFlags & KEYEVENTF_KEYUP) != 0);
  }
  EXPECT_EQ(got, GetParam().released);
}

constexpr BYTE kMask = 0xE8;

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldModifiers,
    ::testing::Values(HeldCase{"Nothing", {}, {}}, HeldCase{"LeftShift", {VK_LSHIFT}, {{VK_LSHIFT, true}}},
                      HeldCase{"RightShift", {VK_RSHIFT}, {{VK_RSHIFT, true}}},
                      HeldCase{"CtrlAndShift", {VK_RCONTROL, VK_LSHIFT}, {{VK_LSHIFT, true}, {VK_RCONTROL, true}}},
                      HeldCase{"Alt", {VK_LMENU}, {{kMask, false}, {kMask, true}, {VK_LMENU, true}}},
                      HeldCase{"WinAndShift", {VK_LWIN, VK_RSHIFT}, {{kMask, false}, {kMask, true}, {VK_RSHIFT, true}, {VK_LWIN, true}}},
                      HeldCase{"GenericCodesAreNotAsked", {VK_SHIFT, VK_CONTROL, VK_MENU}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rights decision itself is table-tested with levels as inputs (portable/rights_test); here the levels
// are read from real tokens. Wine runs every process at one level, so a target above us cannot be staged.
TEST(IntegrityLevel, IsReadFromOurTokenAndAnEqualTargetIsNoObstacle) {
  const std::optional<unsigned long> own = integrityLevelOf(GetCurrentProcessId());
  ASSERT_TRUE(own.has_value());
  EXPECT_GE(*own, 0x1000ul);
  EXPECT_EQ(integrityLevelOf(0xFFFFFFF0), std::nullopt) << "no such process";
  TypingTarget target;
  ASSERT_TRUE(target.isReady());
  EXPECT_EQ(SendGuard::ofForeground().check(), SendOutcome::sent);
}

// A phrase's marks through the real send: the user's clipboard text at {剪贴板}, the caret back at
// {光标} by Left presses, and no send key then.
TEST_F(SendGuardTest, PhraseMarksUseTheSavedClipboardAndLeaveTheCaret) {
  SendGuard guard = SendGuard::ofForeground();
  ASSERT_EQ(sendPhrase(L"单号：{剪贴板}{光标}，已发货\r\n谢谢", SendKey::enter, guard), SendOutcome::sent);
  ASSERT_TRUE(target.waitForEarlierKeys());

  const std::wstring expected = L"单号：the user's text，已发货\r\n谢谢";
  EXPECT_EQ(target.text(), expected);
  DWORD start = 0, end = 0;
  SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const DWORD mark = static_cast<DWORD>(expected.find(L'，'));
  EXPECT_EQ(start, mark);
  EXPECT_EQ(end, mark);
  EXPECT_EQ(std::count(target.keys().begin(), target.keys().end(), leftDown), 7);
  EXPECT_EQ(std::count(target.keys().begin(), target.keys().end(), enterDown), 0);
  EXPECT_EQ(clipboardText(), L"the user's text");
}

}  // namespace
