#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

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
    appState.sendRule = 0;
    ASSERT_TRUE(target.isReady()) << "the typing target could not take the foreground";
    fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  }

  TempStore store{{firstPhrase, secondPhrase}};
  TypingTarget target;
};

TEST_F(SendPhraseTest, PastesThePhraseAndPutsAScreenshotBack) {
  TestPicture screenshot;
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

INSTANTIATE_TEST_SUITE_P(Rules, SendKeyOrder,
                         ::testing::Values(RuleCase{0, {}}, RuleCase{1, {enterDown, enterUp}},
                                           RuleCase{2, {ctrlDown, enterDown, ctrlUp, enterUp}}, RuleCase{7, {}}),
                         [](const auto& info) { return "Rule" + std::to_string(info.param.sendRule); });

TEST_F(SendPhraseTest, ASendStartedDuringTheWaitOfAnotherLandsCompletely) {
  bool outerRunning = false, nestedStarted = false, nestedStartedInsideOuter = false, nestedResult = false;
  target.onKey = [&](const Key& key) {
    if (key == vUp && !nestedStarted) {
      nestedStarted = true;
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
  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase + secondPhrase; }))
      << "got: " << testing::PrintToString(target.text());
  EXPECT_EQ(clipboardText(), L"the user's text");
}

// A send that cannot run leaves everything as it was: no key, no clipboard change. Each cause is staged
// by an object that lasts for the send.
struct RefusedCase {
  const char* name;
  std::shared_ptr<void> (*stage)();
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSend : public SendPhraseTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSend, ReturnsFalseAndTouchesNothing) {
  const DWORD sequence = GetClipboardSequenceNumber();
  {
    const auto cause = GetParam().stage();
    EXPECT_FALSE(sendPhrase(0));
  }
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
