/*
 * Drives sendText and sendPicture end to end against a TypingTarget in the foreground, with the
 * user's text put on the clipboard before each test. Text sends are checked for the key order of
 * each SendKey, for a send nested in the wait of another, and for several sends in a row that must
 * give back the user's screenshot and text together. A refused send must press nothing and leave
 * the clipboard sequence number unchanged. It must also write a reason to the diagnostics log that
 * never contains the phrase. A target kept busy on its own thread records what the clipboard held
 * when it finally pasted, for a phrase and for a picture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "core/diagnostics.h"
#include "pictures/picture_send.h"
#include "send/send_pipeline.h"
#include "support/send_fixture.h"
#include "support/temp_folder.h"

namespace {

using Key = TypingTarget::Key;

const std::wstring firstPhrase = L"您好，请稍等 😀👍";
const std::wstring secondPhrase = L"second 第二句";

const Key ctrlDown{WM_KEYDOWN, VK_CONTROL}, ctrlUp{WM_KEYUP, VK_CONTROL};
const Key vDown{WM_KEYDOWN, 'V'}, vUp{WM_KEYUP, 'V'};
const Key enterDown{WM_KEYDOWN, VK_RETURN}, enterUp{WM_KEYUP, VK_RETURN};

class SendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.isReady()) << "the typing target could not take the foreground";
    fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  }

  TypingTarget target;
};

TEST_F(SendTest, PastesTheTextAndPutsAScreenshotBack) {
  TestPicture screenshot;
  // Leaves only a bitmap on the clipboard, so the snapshot compared below checks that a non-text
  // format survives the restore.
  fillClipboard({{CF_BITMAP, screenshot.toScreenBitmap()}});
  const auto before = clipboardContents();

  ASSERT_TRUE(sendText(firstPhrase, SendKey::none));

  // Pasted during the wait: had the paste come after the restore, there would be no text to paste.
  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase; }))
      << "got: " << testing::PrintToString(target.text());
  EXPECT_EQ(clipboardContents(), before);
}

struct KeyCase {
  SendKey key;
  std::vector<Key> keysAfterPaste;
};

// Prints SendKey as its number, matching the instance names Key0 to Key2 built below.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "SendKey " << static_cast<int>(c.key); }

class SendKeyOrder : public SendTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SendKeyOrder, CtrlVThenTheSendKey) {
  ASSERT_TRUE(sendText(secondPhrase, GetParam().key));
  ASSERT_TRUE(target.waitForEarlierKeys());

  // Ctrl down, V down, Ctrl up, V up is the paste as the target receives it; the send key's
  // presses must follow it and nothing else.
  std::vector<Key> expected{ctrlDown, vDown, ctrlUp, vUp};
  expected.insert(expected.end(), GetParam().keysAfterPaste.begin(), GetParam().keysAfterPaste.end());
  EXPECT_EQ(target.keys(), expected);
  EXPECT_EQ(clipboardText(), L"the user's text");
}

INSTANTIATE_TEST_SUITE_P(Keys, SendKeyOrder,
                         ::testing::Values(KeyCase{SendKey::none, {}}, KeyCase{SendKey::enter, {enterDown, enterUp}},
                                           KeyCase{SendKey::ctrlEnter, {ctrlDown, enterDown, ctrlUp, enterUp}}),
                         [](const auto& info) { return "Key" + std::to_string(static_cast<int>(info.param.key)); });

TEST_F(SendTest, ASendStartedDuringTheWaitOfAnotherLandsCompletely) {
  bool outerRunning = false, nestedStarted = false, nestedStartedInsideOuter = false, nestedResult = false;
  target.onKey = [&](const Key& key) {
    if (key == vUp && !nestedStarted) {
      nestedStarted = true;
      // True only if the outer sendText had not yet returned, so the nested send began during its
      // wait.
      nestedStartedInsideOuter = outerRunning;
      nestedResult = sendText(secondPhrase, SendKey::none);
    }
  };

  outerRunning = true;
  const bool outerResult = sendText(firstPhrase, SendKey::none);
  outerRunning = false;

  EXPECT_TRUE(outerResult);
  EXPECT_TRUE(nestedStartedInsideOuter);
  EXPECT_TRUE(nestedResult);
  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase + secondPhrase; }))
      << "got: " << testing::PrintToString(target.text());
  EXPECT_EQ(clipboardText(), L"the user's text");
}

// Sends right after one another: each one's snapshot takes over the user's clipboard as the one before
// gave it back (promised, partly rendered or not), so the user's own data is what comes back at the end.
TEST_F(SendTest, SendsInARowGiveBackTheUsersDataNotOurs) {
  TestPicture screenshot;
  // Two formats at once, so the final comparison checks that the restore keeps both, not just the
  // text.
  fillClipboard({{CF_BITMAP, screenshot.toScreenBitmap()}, {CF_UNICODETEXT, globalText(L"the user's text")}});
  const auto before = clipboardContents();

  ASSERT_TRUE(sendText(firstPhrase, SendKey::none));
  EXPECT_EQ(clipboardText(), L"the user's text");  // renders one format of the given-back content
  // Each later send starts from the given-back content as it stands, with one format already
  // rendered by the read above; after three sends the full snapshot must still equal before.
  ASSERT_TRUE(sendText(secondPhrase, SendKey::none));
  ASSERT_TRUE(sendText(firstPhrase, SendKey::none));

  EXPECT_TRUE(pumpUntil([&] { return target.text() == firstPhrase + secondPhrase + firstPhrase; }));
  EXPECT_EQ(clipboardContents(), before);
}

// A send that cannot run leaves everything as it was: no key, no clipboard change, and a line in the log
// that says why without the phrase. Each cause is staged by an object that lasts for the send.
const std::wstring kSecretPhrase = L"密码是 hunter2";

struct RefusedCase {
  const char* name;
  // Every send takes the picture path so that text and picture sends share one signature; text
  // sends ignore it.
  bool (*send)(const std::wstring& picture);
  std::shared_ptr<void> (*stage)();
  // A fragment matched as a substring anywhere in the log, so it can stop before variable parts
  // such as an error number.
  const char* logged;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Opens the clipboard and keeps it open for as long as the returned pointer lives;
// shared_ptr<void> still destroys it as a ClipboardHolder.
std::shared_ptr<void> holdTheClipboard() {
  auto holder = std::make_shared<ClipboardHolder>();
  EXPECT_TRUE(holder->opened());
  return holder;
}
// For causes that sit in the send itself, such as a wrong path.
std::shared_ptr<void> nothing() { return nullptr; }

class RefusedSend : public SendTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSend, ReturnsFalseTouchesNothingAndLeavesALine) {
  TempPictureFile picture;
  TempFolder logFolder;
  const DWORD sequence = GetClipboardSequenceNumber();
  {
    const auto cause = GetParam().stage();
    // The log folder points at the temporary folder only for the send, so the lines read below
    // come from it.
    diagnostics::setLogFolder(logFolder.path());
    EXPECT_FALSE(GetParam().send(picture.path()));
    diagnostics::setLogFolder(L"");
  }
  const std::string log = readBytes(logFolder.file(diagnostics::kLogName));
  EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
  // hunter2 is part of kSecretPhrase, which is typed in the text case and written into the file in
  // FileThatIsNoPicture, so neither the phrase nor the file's content may reach the log.
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  ASSERT_TRUE(target.waitForEarlierKeys());
  EXPECT_TRUE(target.keys().empty());
  // An unchanged sequence number shows that the clipboard was never even rewritten, not merely
  // restored.
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  EXPECT_EQ(clipboardText(), L"the user's text");
  EXPECT_EQ(target.text(), L"");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RefusedSend,
    ::testing::Values(
        RefusedCase{"TextWhileTheClipboardIsHeldTooLong",
                    [](const std::wstring&) { return sendText(kSecretPhrase, SendKey::enter); }, holdTheClipboard,
                    "[send] the user's clipboard could not be saved; nothing was pasted (error "},
        RefusedCase{"PictureWhileTheClipboardIsHeldTooLong",
                    [](const std::wstring& path) { return sendPicture(path, SendKey::enter); }, holdTheClipboard,
                    "[send] the user's clipboard could not be saved"},
        RefusedCase{"PictureFileMissing",
                    [](const std::wstring& path) { return sendPicture(path + L".missing", SendKey::enter); }, nothing,
                    "[send] the picture could not be read: "},
        RefusedCase{"FileThatIsNoPicture",
                    [](const std::wstring&) {
                      // A store file holding the secret phrase serves as a file that exists but is
                      // no picture; it lives until this lambda returns, after the send.
                      TempStore notAPicture{{kSecretPhrase}};
                      return sendPicture(notAPicture.path(), SendKey::enter);
                    },
                    nothing, "[send] the picture could not be read: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A chat window on a thread of its own that is busy when the paste keys arrive, so it reads the
// clipboard only well after the send's 40 ms wait. It notes what the clipboard offers it then.
class SlowTarget {
 public:
  explicit SlowTarget(DWORD busyMs) : busyMs_(busyMs), thread_([this] { run(); }) {}
  ~SlowTarget() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  bool isReady() const { return ready_ && GetForegroundWindow() == window_; }
  bool pasted() const { return pasted_; }
  // The clipboard's Unicode text and HTML when the target pasted.
  std::wstring textAtPaste() const {
    std::lock_guard lock(mutex_);
    return textAtPaste_;
  }
  std::string htmlAtPaste() const {
    std::lock_guard lock(mutex_);
    return htmlAtPaste_;
  }

 private:
  static LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<SlowTarget*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    // GetKeyState gives the thread's key state as of this message, so a negative value means Ctrl
    // was held with V; a bare V does not count as a paste.
    if (message == WM_KEYDOWN && wParam == 'V' && GetKeyState(VK_CONTROL) < 0) {
      Sleep(self->busyMs_);  // the staged fault: a target busy with something else
      self->notePaste(edit);
    }
    return CallWindowProcW(self->editProc_, edit, message, wParam, lParam);
  }

  void notePaste(HWND edit) {
    // If the clipboard cannot be opened, pasted_ stays false and the test's wait for it fails.
    if (!OpenClipboard(edit)) return;
    // The HTML format is looked up by its registered name, so its id matches the one the send
    // offers.
    const Bytes text = formatContents(CF_UNICODETEXT), html = formatContents(RegisterClipboardFormatW(L"HTML Format"));
    CloseClipboard();
    std::lock_guard lock(mutex_);
    // Fewer than two bytes cannot hold even one wide character, so the text is taken as empty.
    textAtPaste_ = text.size() >= 2 ? std::wstring(reinterpret_cast<const wchar_t*>(text.data())) : L"";
    htmlAtPaste_.assign(html.begin(), html.end());
    // Set under the same lock once both strings are stored, so once the test sees it the accessors
    // return complete values.
    pasted_ = true;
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
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_CLOSE && msg.hwnd == window_) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    DestroyWindow(window_);
  }

  DWORD busyMs_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC editProc_ = nullptr;
  std::atomic<bool> ready_{false};
  std::atomic<bool> pasted_{false};
  mutable std::mutex mutex_;
  std::wstring textAtPaste_;
  std::string htmlAtPaste_;
  // Declared last so that the other members are initialised before run starts on the new thread.
  std::thread thread_;
};

struct SlowCase {
  const char* name;
  bool (*send)(const std::wstring& picturePath);
  // Judges, from what the target noted at paste time, whether it saw the content the send offered.
  bool (*sawTheContent)(const SlowTarget& target, const std::wstring& picturePath);
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

class SlowTargetSend : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowTargetSend, TheTargetReadsTheContentAndTheUsersClipboardComesBackAfterwards) {
  TempPictureFile picture;
  fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  // A 300 ms stall against the 40 ms wait makes the target read the clipboard long after the
  // send's wait has ended.
  SlowTarget target(300);
  ASSERT_TRUE(pumpUntil([&] { return target.isReady(); })) << "the slow target could not take the foreground";

  ASSERT_TRUE(GetParam().send(picture.path()));

  ASSERT_TRUE(pumpUntil([&] { return target.pasted(); }));
  EXPECT_TRUE(GetParam().sawTheContent(target, picture.path()))
      << "text: " << testing::PrintToString(target.textAtPaste()) << "\nhtml: " << target.htmlAtPaste();
  EXPECT_EQ(clipboardText(), L"the user's text");
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SlowTargetSend,
    ::testing::Values(
        SlowCase{"Phrase", [](const std::wstring&) { return sendText(firstPhrase, SendKey::none); },
                 [](const SlowTarget& target, const std::wstring&) { return target.textAtPaste() == firstPhrase; }},
        SlowCase{"Picture", [](const std::wstring& path) { return sendPicture(path, SendKey::none); },
                 [](const SlowTarget& target, const std::wstring& path) {
                   // A picture send is expected to offer HTML carrying the file's URL from
                   // pictureFileUrl, and no Unicode text at all.
                   return target.htmlAtPaste().find(pictureFileUrl(path)) != std::string::npos &&
                          target.textAtPaste().empty();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
