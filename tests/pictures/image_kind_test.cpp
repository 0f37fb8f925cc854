/*
 * Checks detectImageKind, which names a file's picture kind from its first bytes, along with
 * readFileHead and toWidePath. A parameterised suite writes each head to a temporary file and
 * expects a kind name. The name is empty when no signature matches or the file is shorter than 16
 * bytes. Other tests cover paths that can't be read, files held by another handle, a GBK path, and
 * that detection leaves the caller's posted window messages unhandled.
 */
#include "pictures/image_kind.h"

#include <gtest/gtest.h>

#include "core/handles.h"
#include "core/text.h"
#include "core/ui.h"
#include "image_files.h"

namespace {

using image_files::Bytes;
using image_files::TempFolder;

// The head's start, padded to 16 bytes with bytes that begin no signature of their own.
Bytes headOf(std::initializer_list<uint8_t> start) {
  Bytes bytes(start);
  // Sixteen bytes are the head length that readFileHead needs, so shorter starts are filled up to
  // it.
  bytes.resize(16, 0x5A);
  return bytes;
}

struct KindCase {
  const char* name;
  Bytes bytes;
  const wchar_t* kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class DetectImageKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(DetectImageKind, NamesTheFirstMatchingSignature) {
  TempFolder folder;
  // All cases use the name picture.dat, so only the bytes can decide the kind.
  const std::wstring path = folder.file(L"picture.dat", GetParam().bytes);
  EXPECT_EQ(detectImageKind(path), GetParam().kind);
}

// The PNG signature, a chunk length of 13 and IHDR, which fill exactly sixteen bytes.
Bytes pngStart() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'}; }

INSTANTIATE_TEST_SUITE_P(
    EverySignature, DetectImageKind,
    ::testing::Values(
        KindCase{"Jpeg", headOf({0xFF, 0xD8, 0xFF, 0xE0}), L"JPEG"},
        KindCase{"Png", pngStart(), L"PNG"},
        KindCase{"Gif87", headOf({'G', 'I', 'F', '8', '7', 'a'}), L"GIF"},
        KindCase{"Gif89", headOf({'G', 'I', 'F', '8', '9', 'a'}), L"GIF"},
        KindCase{"TiffIntel", headOf({'I', 'I', 0x2A, 0}), L"TIFF"},
        KindCase{"TiffMotorola", headOf({'M', 'M', 0, 0x2A}), L"TIFF"},
        KindCase{"Bmp", headOf({'B', 'M'}), L"BMP"},
        KindCase{"Pcx", headOf({0x0A}), L"PCX"},
        KindCase{"SvgOrAnyMarkup", headOf({'<', 'h', 't', 'm', 'l', '>'}), L"SVG"},
        KindCase{"Psd", headOf({'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0}), L"PSD"},
        KindCase{"Swf", headOf({'F', 'W', 'S'}), L"SWF"},
        KindCase{"Wmf", headOf({0xD7, 0xCD, 0xC6, 0x9A, 0, 0}), L"WMF"},
        KindCase{"Emf", headOf({1, 0, 0, 0}), L"EMF"},
        KindCase{"Eps", headOf({0xC5, 0xD0, 0xD3, 0xC6}), L"EPS"},
        KindCase{"TgaOrCursorWithImageCountLowByteZero", headOf({0, 0, 2, 0, 0, 1}), L"TGA"},
        KindCase{"Tga", headOf({0, 0, 0x10, 0, 0}), L"TGA"},
        KindCase{"Icon", headOf({0, 0, 1, 0, 1, 0}), L"ICO"},
        KindCase{"CursorWithOneImage", headOf({0, 0, 2, 0, 1, 0}), L"CUR"},
        KindCase{"AniOrAnyRiff", headOf({'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'}), L"ANI"},
        KindCase{"Iff", headOf({'F', 'O', 'R', 'M'}), L"IFF"},
        KindCase{"PngSignatureWithoutItsHeaderChunk", headOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0C}), L""},
        KindCase{"PsdOfAnotherVersion", headOf({'8', 'B', 'P', 'S', 0, 2}), L""},
        KindCase{"NoSignature", headOf({'h', 'e', 'l', 'l', 'o'}), L""},
        KindCase{"JpegStartInTenBytes", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}, L""},
        KindCase{"FifteenBytes", [] {
                   // One byte short of the head gives no kind, even though it begins with BM.
                   Bytes b = headOf({'B', 'M'});
                   b.pop_back();
                   return b;
                 }(), L""},
        KindCase{"EmptyFile", Bytes{}, L""},
        KindCase{"LongerFileReadsOnlyItsHead", [] {
                   // The PNG head followed by 4984 more bytes must still name PNG.
                   Bytes b = pngStart();
                   b.resize(5000, 0xAB);
                   return b;
                 }(), L"PNG"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectImageKindFailures, MissingLockedAndUnnamedFilesHaveNoKind) {
  TempFolder folder;
  // A missing file, an empty path and a folder all give an empty kind.
  EXPECT_EQ(detectImageKind(folder.path() + L"\\missing.png"), L"");
  EXPECT_EQ(detectImageKind(L""), L"");
  EXPECT_EQ(detectImageKind(folder.path()), L"");  // a folder

  const std::wstring locked = folder.file(L"locked.png", pngStart());
  {
    // This opens the file with share mode 0, so nothing else can open it while holder lives.
    UniqueHandle holder = adoptFileHandle(
        CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    // While the holder is open the file can't be read, so it has no kind.
    EXPECT_EQ(detectImageKind(locked), L"");
  }
  EXPECT_EQ(detectImageKind(locked), L"PNG");  // once the other holder lets go
}

TEST(DetectImageKindFailures, FileOpenForWritingElsewhereIsStillRead) {
  TempFolder folder;
  const std::wstring path = folder.file(L"busy.gif", headOf({'G', 'I', 'F', '8', '9', 'a'}));
  // The writer shares read, write and delete access, so the file can still be opened for reading.
  UniqueHandle writer = adoptFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  EXPECT_EQ(detectImageKind(path), L"GIF");
}

TEST(ReadFileHead, GivesExactlyTheFirstSixteenBytes) {
  TempFolder folder;
  Bytes bytes;
  // Forty distinct bytes counting down from 0xF0, so a head taken from the wrong place shows as a
  // mismatch.
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<uint8_t>(0xF0 - i));
  const auto head = readFileHead(folder.file(L"long.bin", bytes));
  ASSERT_TRUE(head);
  EXPECT_TRUE(std::equal(head->begin(), head->end(), bytes.begin()));
  // A 15-byte file is too short for a head, so readFileHead gives none.
  EXPECT_FALSE(readFileHead(folder.file(L"short.bin", Bytes(bytes.begin(), bytes.begin() + 15))));
}

TEST(ToWidePath, ReadsCodePage936WhateverTheSystemCodePage) {
  EXPECT_EQ(toWidePath(""), L"");
  // The two GBK bytes pairs turn into the two Chinese characters, whatever code page the system
  // uses.
  EXPECT_EQ(toWidePath("C:\\\xCD\xBC\xC6\xAC\\a.png"), L"C:\\\u56FE\u7247\\a.png");  // 图片 in GBK

  // A caller holding a GBK path reaches the file with a Chinese name.
  TempFolder folder;
  folder.file(L"\u56FE\u7247.gif", headOf({'G', 'I', 'F', '8', '7', 'a'}));
  // The folder path is turned into GBK and the name's GBK bytes are added to it, so detection
  // reaches the file only if toWidePath reads the whole path back correctly.
  EXPECT_EQ(detectImageKind(toWidePath(text::toGbk(folder.path()) + "\\\xCD\xBC\xC6\xAC.gif")), L"GIF");
}

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each WM_APP adds one to the int whose address the window keeps in GWLP_USERDATA.
  if (message == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return DefWindowProcW(window, message, wParam, lParam);
}

// Looking at a file runs none of the caller's window messages: no handler can run in the middle of it.
TEST(DetectImageKindEvents, LeavesPendingWindowMessagesQueued) {
  TempFolder folder;
  const std::wstring path = folder.file(L"a.bmp", headOf({'B', 'M'}));
  const wchar_t* cls = ui::registerClass(L"TavolinKindTestCounter", countingProc);
  // HWND_MESSAGE makes a message-only window, which gets posted messages without being shown.
  HWND window = CreateWindowExW(0, cls, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(window);
  int handled = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));
  PostMessageW(window, WM_APP, 0, 0);
  PostMessageW(window, WM_APP, 0, 0);
  EXPECT_EQ(detectImageKind(path), L"BMP");
  // Both posted messages are still queued, so detection did not run the message loop.
  EXPECT_EQ(handled, 0);
  ui::processPendingEvents();
  // Running the pending events afterwards handles both messages.
  EXPECT_EQ(handled, 2);
  DestroyWindow(window);
}

}  // namespace
