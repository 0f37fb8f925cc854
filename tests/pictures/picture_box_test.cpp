/*
 * Tests the picture box control inside a small non-activating, topmost popup that plays the part
 * of the picture panel. SetUp creates that popup and one box, and each test writes picture files
 * into a temporary folder and hands a path to setPictureBoxFile. It then reads back what the box
 * paints through printedPixels, which asks the box to draw itself with WM_PRINTCLIENT, so nothing
 * depends on what is on screen. WM_COMMAND notifications the box sends its parent are collected in
 * a Notifications record that the popup reaches through GWLP_USERDATA. waitFor pumps messages so
 * that timers and injected input are handled while a test waits.
 */
#include "pictures/picture_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "core/ui.h"
#include "image_files.h"
#include "pictures/picture_fixtures.h"

namespace {

using image_files::Bytes;
using image_files::TempFolder;

// The colour handed to createPictureBox; kBackgroundRgb below is the same colour written as
// 0xRRGGBB (224, 234, 235 = E0, EA, EB), the form printedPixels returns.
constexpr COLORREF kBackground = RGB(224, 234, 235);
// The box's control id. It must come back from GetDlgCtrlID and as the low word of every
// WM_COMMAND the box sends.
constexpr int kBoxId = 7;

// Pumps messages until the condition holds or ten seconds pass.
bool waitFor(const std::function<bool()>& condition) {
  // steady_clock cannot be moved by a change of the wall clock, so the ten seconds stay ten
  // seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    // The condition is tested before the deadline, so a condition that already holds returns true
    // without any pumping.
    if (std::chrono::steady_clock::now() > deadline) return false;
    ui::processPendingEvents();
    // With no handles this waits only for new input or 10 ms, so the loop yields instead of
    // spinning while timers are due.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The notifications the popup received, in arrival order; from keeps only the sender of the latest
// one.
struct Notifications {
  std::vector<std::pair<int, int>> commands;  // control id, notification
  HWND from = nullptr;
};

// WM_COMMAND from a control carries the control id in the low word of wParam, the notification
// code in the high word, and the sending control's handle in lParam.
LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    auto* seen = reinterpret_cast<Notifications*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    seen->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    seen->from = reinterpret_cast<HWND>(lParam);
    return 0;
  }
  // Answering MA_NOACTIVATE keeps a click on the popup from activating it, so another window can
  // keep the foreground.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Plain default behaviour; this class only gives the click test an ordinary window that can hold
// the foreground.
LRESULT CALLBACK editorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A non-activating panel holding one box, as the picture panel holds its slots.
class PictureBoxTest : public ::testing::Test {
 protected:
  // The Notifications pointer is stored before the box is created, so any WM_COMMAND the box sends
  // from creation on is recorded. The popup spans 300..500 horizontally, and the box sits at 10,20
  // in it, 88 pixels square.
  void SetUp() override {
    const wchar_t* cls = ui::registerClass(L"TavolinBoxTestPanel", parentProc, GetSysColorBrush(COLOR_WINDOW));
    panel_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, L"", WS_POPUP, 300, 200, 200, 200,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(panel_);
    SetWindowLongPtrW(panel_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen_));
    box_ = createPictureBox(panel_, kBoxId, 10, 20, 88, 88, kBackground);
    ASSERT_TRUE(box_);
    // SW_SHOWNA shows the popup without activating it, and UpdateWindow paints it before the test
    // starts.
    ShowWindow(panel_, SW_SHOWNA);
    UpdateWindow(panel_);
  }
  // Destroying the popup also destroys the box, its child.
  void TearDown() override {
    if (panel_) DestroyWindow(panel_);
  }

  // What the box shows: 0xRRGGBB, top row first.
  std::vector<uint32_t> shown() const { return picture_fixtures::printedPixels(box_); }
  // Example: for an 86 × 86 client area, 0.98, 0.98 gives row int(84.28) = 84 and column 84, so
  // index 84 × 86 + 84 = 7308. Fractions must stay below 1 or the index leaves the row or the
  // vector.
  uint32_t shownAt(double fx, double fy) const {
    RECT client;
    GetClientRect(box_, &client);
    return shown()[static_cast<int>(fy * client.bottom) * client.right + static_cast<int>(fx * client.right)];
  }
  // Compares blue, green and red separately, allowing 6 per channel for rounding in scaling and
  // blending; the top byte is ignored.
  static bool closeTo(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 6) return false;
    return true;
  }

  // The folder the tests write their picture files into.
  TempFolder folder_;
  Notifications seen_;
  HWND panel_ = nullptr;
  HWND box_ = nullptr;
};

constexpr uint32_t kBackgroundRgb = 0xE0EAEB;

TEST_F(PictureBoxTest, IsABorderedBoxShowingItsBackgroundUntilGivenAPicture) {
  RECT outer, client;
  GetWindowRect(box_, &outer);
  GetClientRect(box_, &client);
  EXPECT_EQ(outer.right - outer.left, 88);
  EXPECT_EQ(outer.bottom - outer.top, 88);
  EXPECT_EQ(client.right, 86);  // one line of border on each side
  EXPECT_EQ(client.bottom, 86);
  EXPECT_EQ(GetDlgCtrlID(box_), kBoxId);
  // Every pixel must equal the background exactly, with no tolerance, so no picture and no border
  // colour leaks into the client area.
  for (uint32_t p : shown()) ASSERT_EQ(p, kBackgroundRgb);
}

// Left half red, right half blue, in pictures four times wider than high, smaller and larger than the
// box: the box fills all of itself.
TEST_F(PictureBoxTest, StretchesThePictureOverTheWholeBox) {
  // Both pictures are four to one while the box is square, so filling the box means the
  // proportions are not kept. 8 × 2 is enlarged and 400 × 100 is reduced. The probes at 0.2 and
  // 0.8 stay clear of the middle, where the halves may blend.
  for (auto [width, height] : {std::pair{8, 2}, {400, 100}}) {
    std::vector<uint32_t> halves(static_cast<size_t>(width) * height);
    // Pixels are 0xAARRGGBB and fully opaque; for width 8, columns 0 to 3 are red and 4 to 7 are
    // blue.
    for (size_t i = 0; i < halves.size(); ++i) halves[i] = static_cast<int>(i % width) < width / 2 ? 0xFFFF0000 : 0xFF0000FF;
    setPictureBoxFile(box_, folder_.file(L"halves.png", image_files::makePng(width, height, halves)));
    EXPECT_TRUE(closeTo(shownAt(0.02, 0.02), 0xFF0000)) << width;
    EXPECT_TRUE(closeTo(shownAt(0.2, 0.98), 0xFF0000)) << width;
    EXPECT_TRUE(closeTo(shownAt(0.8, 0.02), 0x0000FF)) << width;
    EXPECT_TRUE(closeTo(shownAt(0.98, 0.98), 0x0000FF)) << width;
  }
}

TEST_F(PictureBoxTest, TransparentPixelsShowTheBackground) {
  // A 2 × 2 picture: top left is fully transparent, top right is opaque green, bottom left is
  // black at alpha 0x80, and bottom right is green.
  std::vector<uint32_t> pixels{0x00000000, 0xFF00FF00, 0x80000000, 0xFF00FF00};
  setPictureBoxFile(box_, folder_.file(L"clear.png", image_files::makePng(2, 2, pixels)));
  EXPECT_TRUE(closeTo(shownAt(0.2, 0.2), kBackgroundRgb));
  EXPECT_TRUE(closeTo(shownAt(0.8, 0.2), 0x00FF00));
  // At alpha 0x80, red 224 × 127 / 255 ≈ 112 = 0x70, and green and blue come to about 117 = 0x75.
  EXPECT_TRUE(closeTo(shownAt(0.2, 0.8), 0x707575));  // half black over the background
}

TEST_F(PictureBoxTest, FilesItCannotShowAndTheEmptyPathLeaveOnlyTheBackground) {
  // A 1 × 1 picture of 0x123456 that the box can show, so each case starts from a visible picture.
  const std::wstring bmp = folder_.file(L"a.bmp", image_files::makeBmp(1, 1, {0x123456}));
  const std::wstring tiff = folder_.file(L"a.tif", image_files::encodeWithImagingComponent(GUID_ContainerFormatTiff, 2, 2, std::vector<uint32_t>(4, 0x123456)));
  // Showing the BMP first in each round proves that the next call clears a picture rather than
  // never having shown one. The cases are a TIFF, the empty path and a file that does not exist.
  for (const std::wstring& other : {tiff, std::wstring(), folder_.path() + L"\\missing.png"}) {
    setPictureBoxFile(box_, bmp);
    ASSERT_TRUE(closeTo(shownAt(0.5, 0.5), 0x123456));
    setPictureBoxFile(box_, other);
    for (uint32_t p : shown()) ASSERT_EQ(p, kBackgroundRgb);
  }
}

TEST_F(PictureBoxTest, AnimatedGifPlaysItsFramesInOrderAndLoops) {
  // Each 4 × 4 frame is filled with palette index i: red, then green, then blue. The delays are
  // 50, 100 and 150 ms.
  std::vector<fixtures::GifFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].width = frames[i].height = 4;
    frames[i].indices = std::vector<uint8_t>(16, static_cast<uint8_t>(i));
    frames[i].delayHundredths = 5 + 5 * i;
  }
  setPictureBoxFile(box_, folder_.file(L"anim.gif", fixtures::makeGif(4, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0}, frames)));
  // Compared exactly and without waiting: the first frame is already shown when setPictureBoxFile
  // returns.
  EXPECT_EQ(shownAt(0.5, 0.5), 0xFF0000u);  // the first frame at once
  // Seeing red and then green again after blue shows that the animation wraps around rather than
  // stopping on its last frame.
  for (uint32_t next : {0x00FF00u, 0x0000FFu, 0xFF0000u, 0x00FF00u})
    EXPECT_TRUE(waitFor([&] { return shownAt(0.5, 0.5) == next; })) << std::hex << next;

  // A still picture in its place stops the animation.
  setPictureBoxFile(box_, folder_.file(L"still.bmp", image_files::makeBmp(1, 1, {0x123456})));
  // 400 ms is longer than any frame delay (at most 150 ms), so a timer still running the old
  // animation would repaint within this window.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < until) {
    ui::processPendingEvents();
    ASSERT_EQ(shownAt(0.5, 0.5), 0x123456u);
    Sleep(20);
  }
}

// 200 frames scaled to the box would pass what a box keeps: the animation is composed as it plays, and
// still plays every frame in order and starts over.
TEST_F(PictureBoxTest, ALongAnimationPlaysEveryFrameAsItIsComposed) {
  constexpr int kFrames = 200;
  std::vector<uint32_t> palette(256);
  // Entry i has red i, green 255 − i and blue 0x40, so the 200 frames, which use indices 0 to 199,
  // each have their own colour.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i << 16 | (255 - i) << 8 | 0x40);
  std::vector<fixtures::GifFrame> frames(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    frames[i].width = frames[i].height = 4;
    frames[i].indices = std::vector<uint8_t>(16, static_cast<uint8_t>(i));
    frames[i].delayHundredths = i == 0 || i == kFrames - 1 ? 60 : 2;  // the first and last long enough to see
  }
  setPictureBoxFile(box_, folder_.file(L"long.gif", fixtures::makeGif(4, 4, palette, frames, 8)));
  EXPECT_EQ(shownAt(0.5, 0.5), palette[0]);
  // The last frame comes after 0.6 s plus 198 frames of 20 ms, about 4.6 s, which is well inside
  // waitFor's ten seconds. Its 0.6 s on screen is long enough for the 10 ms polling to catch it.
  EXPECT_TRUE(waitFor([&] { return shownAt(0.5, 0.5) == palette[kFrames - 1]; }));
  EXPECT_TRUE(waitFor([&] { return shownAt(0.5, 0.5) == palette[0]; }));
}

// Moves the real cursor, then injects a press and a release in one SendInput call so that other
// input cannot come between them. With no MOUSEEVENTF_MOVE flag, the zero dx and dy leave the
// cursor where SetCursorPos put it.
void clickAt(POINT screen, DWORD down, DWORD up) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = down;
  inputs[1].mi.dwFlags = up;
  SendInput(2, inputs, sizeof(INPUT));
}

TEST_F(PictureBoxTest, ReportsButtonReleasesToItsParentWithoutTakingTheFocus) {
  const wchar_t* cls = ui::registerClass(L"TavolinBoxTestEditor", editorProc, GetSysColorBrush(COLOR_WINDOW));
  // The editor spans 600..900 horizontally and the popup spans 300..500, so the click at the box's
  // centre reaches the box and not the editor.
  HWND editor = CreateWindowExW(0, cls, L"editor", WS_OVERLAPPEDWINDOW, 600, 200, 300, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(editor);
  ShowWindow(editor, SW_SHOW);
  SetForegroundWindow(editor);
  // The foreground may change only after messages are handled, hence the wait. The final checks
  // depend on it, hence ASSERT.
  ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == editor; }));

  RECT r;
  GetWindowRect(box_, &r);
  // A window rectangle is in screen coordinates, which is what SetCursorPos expects.
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  clickAt(centre, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  // Waiting for the first notification before the right click keeps the two recorded in order.
  ASSERT_TRUE(waitFor([&] { return seen_.commands.size() == 1; }));
  clickAt(centre, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(waitFor([&] { return seen_.commands.size() == 2; }));

  EXPECT_EQ(seen_.commands[0], (std::pair<int, int>{kBoxId, kPictureBoxLeftClick}));
  EXPECT_EQ(seen_.commands[1], (std::pair<int, int>{kBoxId, kPictureBoxRightClick}));
  EXPECT_EQ(seen_.from, box_);
  EXPECT_EQ(GetForegroundWindow(), editor);
  EXPECT_NE(GetFocus(), box_);
  // The box itself must refuse activation, not only its parent.
  EXPECT_EQ(SendMessageW(box_, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(panel_), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  DestroyWindow(editor);
}

}  // namespace
