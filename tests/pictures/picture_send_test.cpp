/*
 * Tests the Windows picture-sending code: htmlClipboardText's header offsets and file URLs, the
 * formats pictureContent puts on the clipboard, and sendPicture pasting into a focused window.
 * Helpers read the live clipboard into a ClipboardView, decode pixels from its DIB and PNG, and
 * seed user text. SendPictureTest creates a window whose procedure writes into the shared gTarget,
 * and SetUp resets gTarget before each test. The procedure logs keys and snapshots the clipboard
 * at Ctrl+V. keysSoFar sends an F9 marker to know that all earlier key input has arrived.
 */
#include "pictures/picture_send.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <set>

#include "pictures/picture_fixtures.h"
#include "send/send_pipeline.h"

using namespace picture_fixtures;

namespace {

// Parses the decimal after "key:" from a ten-character window; stoul stops at the first non-digit
// such as the CR. A missing key yields npos, which then fails the range assertions that follow.
size_t headerNumber(const std::string& data, const std::string& key) {
  const size_t at = data.find(key + ":");
  if (at == std::string::npos) return std::string::npos;
  return std::stoul(data.substr(at + key.size() + 1, 10));
}

TEST(HtmlClipboardText, OffsetsAreBytesAndTheImageNamesTheFileAsAUrl) {
  const struct {
    const wchar_t* path;
    const char* url;
  } cases[] = {
      {L"C:\\Users\\me\\AppData\\Roaming\\Tavolin\\Picture\\23456.GIF",
       "file:///C:/Users/me/AppData/Roaming/Tavolin/Picture/23456.GIF"},
      {L"C:\\用户\\张三\\Picture\\15585.BMP", "file:///C:/%E7%94%A8%E6%88%B7/%E5%BC%A0%E4%B8%89/Picture/15585.BMP"},
      {L"C:\\My Pics\\a&b #1.GIF", "file:///C:/My%20Pics/a%26b%20%231.GIF"},
      {L"\\\\server\\share\\x\"<y>.PNG", "file://server/share/x%22%3Cy%3E.PNG"},
  };
  // The cases cover non-ASCII folders, which must appear as percent-encoded UTF-8 bytes, reserved
  // characters, and a UNC path whose server becomes the URL host.
  for (const auto& c : cases) {
    const std::string data = htmlClipboardText(c.path);
    SCOPED_TRACE(data);
    ASSERT_TRUE(data.starts_with("Version:0.9\r\n"));
    const size_t startHtml = headerNumber(data, "StartHTML"), endHtml = headerNumber(data, "EndHTML");
    const size_t startFragment = headerNumber(data, "StartFragment"), endFragment = headerNumber(data, "EndFragment");
    ASSERT_LE(startHtml, data.size());
    EXPECT_TRUE(data.compare(startHtml, 6, "<html>") == 0);
    // EndHTML must be the full length, so nothing may follow the closing tag.
    EXPECT_EQ(endHtml, data.size());
    EXPECT_TRUE(data.ends_with("</html>"));
    ASSERT_LE(startFragment, endFragment);
    ASSERT_LE(endFragment, data.size());
    EXPECT_TRUE(data.substr(0, startFragment).ends_with("<!--StartFragment-->"));
    // The fragment must be exactly the img tag, with no whitespace around it.
    EXPECT_EQ(data.substr(startFragment, endFragment - startFragment), std::string("<img src=\"") + c.url + "\" alt=\"\" id=\"img\" />");
    EXPECT_TRUE(data.compare(endFragment, 18, "<!--EndFragment-->") == 0);
  }
}

// The clipboard's contents as this test reads them.
struct ClipboardView {
  std::set<UINT> formats;
  std::string html;
  std::string png;
  std::string dib;
  std::wstring text;
};

// The clipboard must already be open. The whole global block is copied, and GlobalSize may exceed
// what was written. A format that is absent gives an empty string.
std::string blockBytes(UINT format) {
  HANDLE data = GetClipboardData(format);
  if (!data) return {};
  const void* p = GlobalLock(data);
  std::string bytes(static_cast<const char*>(p), GlobalSize(data));
  GlobalUnlock(data);
  return bytes;
}

ClipboardView readClipboard() {
  ClipboardView view;
  if (!OpenClipboard(nullptr)) return view;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) view.formats.insert(f);
  view.html = blockBytes(RegisterClipboardFormatW(L"HTML Format"));
  view.png = blockBytes(RegisterClipboardFormatW(L"PNG"));
  view.dib = blockBytes(CF_DIB);
  const std::string unicode = blockBytes(CF_UNICODETEXT);
  // The c_str round trip cuts at the first NUL, dropping the terminator and any padding the block
  // carries.
  view.text = std::wstring(reinterpret_cast<const wchar_t*>(unicode.data()), unicode.size() / 2).c_str();
  CloseClipboard();
  return view;
}

// Replaces the whole clipboard with one terminated CF_UNICODETEXT block; after SetClipboardData
// the block belongs to the clipboard.
void putUserText(const std::wstring& userText) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (userText.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(block), userText.c_str(), (userText.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

// The colour (0xRRGGBB) of a pixel of a packed DIB, counting rows from the top of the picture.
uint32_t dibPixel(const std::string& dib, int x, int y) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib.data(), sizeof header);
  // A positive biHeight means rows are stored bottom-up, so for 8 rows, y = 0 reads stored row 7.
  // Pixels are read as 32-bit values directly after the header.
  const int row = header.biHeight > 0 ? header.biHeight - 1 - y : y;
  const auto* p = reinterpret_cast<const unsigned char*>(dib.data()) + header.biSize + (row * header.biWidth + x) * 4;
  // DIB pixels are stored blue, green, red.
  return p[2] << 16 | p[1] << 8 | p[0];
}

// The size and the colour (0xRRGGBB) of pixel (0, 0) of a PNG.
struct PngLook {
  unsigned width = 0, height = 0;
  uint32_t topLeft = 0;
};
PngLook pngLook(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A failed read gives a zero size, which then fails the width and height checks.
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Asks libpng for tightly packed 8-bit RGB, so the first three bytes are pixel (0, 0).
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return {image.width, image.height, static_cast<uint32_t>(pixels[0] << 16 | pixels[1] << 8 | pixels[2])};
}

using PictureContentTest = PanelTest;

TEST_F(PictureContentTest, OffersHtmlNamingTheFileAndTheFirstFrameAsDibAndPng) {
  const struct {
    std::wstring path;
    uint32_t topLeft, bottomRight;
  } cases[] = {
      {source(L"照片 & 1.png", kPng), 0x2040E0, 0xE03020},
      {source(L"动图.gif", kAnimatedGif), 0xE03020, 0xE03020},  // the first of its two frames
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.path));
    std::optional<ClipboardContent> content = pictureContent(c.path);
    ASSERT_TRUE(content);
    ASSERT_TRUE(promiseOnClipboard(std::move(*content)));
    const ClipboardView view = readClipboard();
    // The exclusion format must be offered alongside the picture formats.
    EXPECT_TRUE(view.formats.count(historyExclusionFormat()));
    EXPECT_NE(view.html.find("src=\"" + pictureFileUrl(c.path) + "\""), std::string::npos) << view.html;
    // EndHTML must equal the text length up to the first NUL, so padding in the global block is
    // not counted.
    EXPECT_EQ(headerNumber(view.html, "EndHTML"), std::strlen(view.html.c_str()));
    // Enough bytes for the header plus 8 x 8 pixels of 4 bytes, so dibPixel(7, 7) stays inside the
    // data.
    ASSERT_GE(view.dib.size(), sizeof(BITMAPINFOHEADER) + 8 * 8 * 4);
    EXPECT_EQ(dibPixel(view.dib, 0, 0), c.topLeft);
    EXPECT_EQ(dibPixel(view.dib, 7, 7), c.bottomRight);
    const PngLook png = pngLook(view.png);
    EXPECT_EQ(png.width, 8u);
    EXPECT_EQ(png.height, 8u);
    EXPECT_EQ(png.topLeft, c.topLeft);
  }
}

// Content that cannot be decoded and a missing file both give no content.
TEST_F(PictureContentTest, AFileThatIsNoPictureHasNone) {
  EXPECT_FALSE(pictureContent(source(L"note.gif", "not a picture")));
  EXPECT_FALSE(pictureContent(sources + L"\\missing.png"));
}

// A window of this process that has the keyboard focus, standing for the chat program: it notes what the
// clipboard holds at the moment Ctrl+V arrives, and every key it receives.
struct Target {
  HWND window = nullptr;
  bool pasted = false;
  ClipboardView atPaste;
  std::vector<WPARAM> keys;
};
Target gTarget;

// Logs every WM_KEYDOWN. A negative GetKeyState means Ctrl is held, and at that moment the
// clipboard is captured before the sender restores it.
LRESULT CALLBACK targetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    gTarget.keys.push_back(wParam);
    if (wParam == 'V' && GetKeyState(VK_CONTROL) < 0) {
      gTarget.pasted = true;
      gTarget.atPaste = readClipboard();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class SendPictureTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    gTarget = Target{};
    WNDCLASSW wc{};
    wc.lpfnWndProc = targetProc;
    wc.lpszClassName = L"PictureSendTarget";
    RegisterClassW(&wc);
    // A visible top-level window, so SetForegroundWindow can succeed and synthesized keys reach
    // it.
    gTarget.window = CreateWindowExW(0, wc.lpszClassName, L"chat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 300, 300, 200,
                                     nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(gTarget.window);
    SetFocus(gTarget.window);
    // Setup fails if the window never becomes the foreground window, since every later key check
    // depends on it.
    ASSERT_TRUE(pumpUntil([] { return GetForegroundWindow() == gTarget.window; }));
  }

  void TearDown() override {
    DestroyWindow(gTarget.window);
    PanelTest::TearDown();
  }

  // Presses a key nobody else sends and waits until the target has it: every key sent before it has
  // then arrived too.
  std::vector<WPARAM> keysSoFar() {
    keybd_event(VK_F9, 0, 0, 0);
    keybd_event(VK_F9, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(pumpUntil([] { return !gTarget.keys.empty() && gTarget.keys.back() == VK_F9; }));
    std::vector<WPARAM> keys = gTarget.keys;
    // Drops the F9 marker itself.
    keys.pop_back();
    return keys;
  }
};

TEST_F(SendPictureTest, PastesThePictureFormatsThenTheKeyAndPutsTheUsersClipboardBack) {
  const std::wstring gif = source(L"动图.gif", kAnimatedGif);
  putUserText(L"the user's own words");

  ASSERT_TRUE(sendPicture(gif, SendKey::enter));
  ASSERT_TRUE(gTarget.pasted);  // during the send's own wait
  const ClipboardView& atPaste = gTarget.atPaste;
  EXPECT_TRUE(atPaste.formats.count(RegisterClipboardFormatW(L"HTML Format")));
  EXPECT_TRUE(atPaste.formats.count(RegisterClipboardFormatW(L"PNG")));
  EXPECT_TRUE(atPaste.formats.count(CF_DIB));
  EXPECT_NE(atPaste.html.find(pictureFileUrl(gif)), std::string::npos);
  EXPECT_EQ(pngLook(atPaste.png).width, 8u);
  // By the time sendPicture returns, the user's text is back on the clipboard.
  EXPECT_EQ(readClipboard().text, L"the user's own words");
  // Only key-down messages are logged, so the expected list is Ctrl, V, Enter in order, with no
  // key-ups.
  EXPECT_EQ(keysSoFar(), (std::vector<WPARAM>{VK_CONTROL, 'V', VK_RETURN}));
}

TEST_F(SendPictureTest, NothingToPasteMeansNoKeysAndAnUntouchedClipboard) {
  const std::wstring paths[] = {source(L"note.gif", "not a picture"), sources + L"\\missing.png"};
  putUserText(L"keep me");
  const DWORD before = GetClipboardSequenceNumber();

  for (const auto& path : paths) EXPECT_FALSE(sendPicture(path, SendKey::enter));
  EXPECT_TRUE(keysSoFar().empty());
  EXPECT_EQ(readClipboard().text, L"keep me");
  // An unchanged sequence number shows the clipboard was never written to, not just written and
  // then restored.
  EXPECT_EQ(GetClipboardSequenceNumber(), before);
}

}  // namespace
