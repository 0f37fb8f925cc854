/*
 * Round-trip tests for ClipboardSnapshot. Each case puts formats on the clipboard the way another
 * program would and records what reading them gives. It then saves a snapshot, empties the
 * clipboard and restores it. The restored contents are compared both in this process and in a
 * separate reader process. Factories build each format's handle together with the bytes a read
 * must give, so a case can combine forms the system could derive from one another. Further tests
 * cover an empty clipboard, the marker left by an earlier send, a brief holder and a holder that
 * outlasts every operation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "send/send_pipeline.h"
#include "support/send_fixture.h"

namespace {

// One format as a program would put it on the clipboard, with what reading it must give.
struct Placed {
  // The handle as the clipboard takes it for this format: a global block for most, but a GDI
  // object for bitmaps, metafiles and palettes.
  UINT format;
  HANDLE data;
  // Bytes a read of the format must give; an empty value marks the zero-byte case that some
  // systems drop.
  Bytes expected;
};

Bytes bytesOf(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  return Bytes(p, p + size);
}

Placed unicodeText() {
  // The emoji takes a surrogate pair, and the expected bytes include the terminating null, (size +
  // 1) wide characters.
  const std::wstring text = L"发送 😀 text";
  return {CF_UNICODETEXT, globalText(text), bytesOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t))};
}

Placed htmlFormat() {
  const std::string html =
      "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000199\r\nStartFragment:0000000141\r\n"
      "EndFragment:0000000163\r\n<html><body><!--StartFragment--><b>\xE4\xBD\xA0\xE5\xA5\xBD</b>"
      "<!--EndFragment--></body></html>";
  // The expected bytes are exactly the block put, with no terminator added.
  return {RegisterClipboardFormatW(L"HTML Format"), globalBlock(html.data(), html.size()),
          bytesOf(html.data(), html.size())};
}

Placed privateFormat() {
  const unsigned char bytes[] = {0, 1, 2, 0, 0xFF, 0x80, 0, 7};
  return {RegisterClipboardFormatW(L"Tavolin Test Private"), globalBlock(bytes, sizeof(bytes)),
          bytesOf(bytes, sizeof(bytes))};
}

// A moveable global block of size zero; on systems that keep no such format the round-trip test
// skips instead of failing.
Placed zeroByteFormat() { return {RegisterClipboardFormatW(L"Tavolin Test Empty"), GlobalAlloc(GMEM_MOVEABLE, 0), {}}; }

Placed screenshotBitmap() {
  TestPicture picture;
  // The expected bytes are the picture's pixels, so a bitmap is compared by what its pixels read
  // as, not by its handle.
  return {CF_BITMAP, picture.toScreenBitmap(), picture.pixels};
}

Placed enhancedMetafile() {
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Rectangle(dc, 1, 2, 30, 40);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 25, 17);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  // A first call with no buffer gives the size, and the second fills the buffer.
  Bytes bits(GetEnhMetaFileBits(metafile, 0, nullptr));
  GetEnhMetaFileBits(metafile, bits.size(), bits.data());
  return {CF_ENHMETAFILE, metafile, bits};
}

Placed metafilePicture() {
  HDC dc = CreateMetaFileW(nullptr);
  Ellipse(dc, 3, 4, 50, 60);
  HMETAFILE metafile = CloseMetaFile(dc);
  // Mapping mode and extents travel in the block beside the metafile handle.
  const METAFILEPICT pict{MM_ANISOTROPIC, 1270, 1524, metafile};
  // The expected bytes hold the three header fields followed by the metafile's bits, leaving out
  // the handle value itself.
  const LONG head[3] = {pict.mm, pict.xExt, pict.yExt};
  Bytes expected = bytesOf(head, sizeof(head));
  Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
  GetMetaFileBitsEx(metafile, bits.size(), bits.data());
  expected.insert(expected.end(), bits.begin(), bits.end());
  return {CF_METAFILEPICT, globalBlock(&pict, sizeof(pict)), expected};
}

Placed palette() {
  // Laid out like LOGPALETTE but with room for three entries, since LOGPALETTE declares only one;
  // hence the cast at creation.
  struct {
    WORD version = 0x300;
    WORD count = 3;
    PALETTEENTRY entries[3] = {{10, 20, 30, 0}, {200, 0, 100, 0}, {1, 2, 3, 0}};
  } log;
  // Only the entries are expected, so a read of a palette is compared by its colours.
  return {CF_PALETTE, CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)), bytesOf(log.entries, sizeof(log.entries))};
}

// ANSI text a program put beside its Unicode text, different from what the system would derive from it.
Placed ansiText() {
  const std::string text = "ANSI only: not the Unicode text";
  // The terminating null is part of both the block and the expected bytes.
  return {CF_TEXT, globalBlock(text.c_str(), text.size() + 1), bytesOf(text.c_str(), text.size() + 1)};
}

// A picture as programs that keep transparency put it: an opaque CF_DIB and a CF_DIBV5 with alpha.
Placed opaqueDib() {
  struct {
    // A 2 x 1 bottom-up picture at 32 bits, uncompressed, with the pixels directly after the
    // header.
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_RGB};
    uint32_t pixels[2] = {0x00FF0000, 0x000000FF};
  } dib;
  return {CF_DIB, globalBlock(&dib, sizeof(dib)), bytesOf(&dib, sizeof(dib))};
}

Placed translucentDibV5() {
  struct {
    BITMAPV5HEADER header{};
    uint32_t pixels[2] = {0x80800000, 0x40000040};  // half and a quarter opaque, premultiplied
  } dib;
  dib.header.bV5Size = sizeof(BITMAPV5HEADER);
  dib.header.bV5Width = 2;
  dib.header.bV5Height = 1;
  dib.header.bV5Planes = 1;
  dib.header.bV5BitCount = 32;
  // Bit fields with an alpha mask, so the top byte of each pixel is alpha rather than padding.
  dib.header.bV5Compression = BI_BITFIELDS;
  dib.header.bV5RedMask = 0x00FF0000;
  dib.header.bV5GreenMask = 0x0000FF00;
  dib.header.bV5BlueMask = 0x000000FF;
  dib.header.bV5AlphaMask = 0xFF000000;
  dib.header.bV5CSType = LCS_sRGB;
  dib.header.bV5Intent = LCS_GM_IMAGES;
  return {CF_DIBV5, globalBlock(&dib, sizeof(dib)), bytesOf(&dib, sizeof(dib))};
}

struct SnapshotCase {
  const char* name;
  // Factories rather than handles, so each test run builds fresh handles of its own.
  std::vector<Placed (*)()> formats;
};

void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.name; }

// What another process reads from the clipboard, while this thread answers its render requests.
std::map<UINT, Bytes> readInAnotherProcess() {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring reader = exe;
  // Keeps the directory of this executable, including its trailing separator; the reader is
  // expected to sit beside it.
  reader.erase(reader.find_last_of(L"\\/") + 1);
  reader += L"clipboard_reader.exe";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Naming the output file by process id keeps test processes running at the same time from
  // sharing a file.
  const std::wstring out = std::wstring(temp) + L"tavolin-clipboard-read-" + std::to_wstring(GetCurrentProcessId());
  std::wstring commandLine = L"\"" + reader + L"\" \"" + out + L"\"";
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION started{};
  // The command line is passed as a writable buffer, because CreateProcessW may modify it; both
  // paths are quoted in case they contain spaces.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    ADD_FAILURE() << "could not start " << testing::PrintToString(reader);
    return {};
  }
  const UniqueHandle process(started.hProcess), thread(started.hThread);
  // Waiting by pumping rather than blocking lets this thread render the formats the reader asks
  // for; a blocked thread would leave the reader waiting.
  EXPECT_TRUE(pumpUntil([&] { return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }, 20000));
  // Starts at 1, so a failed GetExitCodeProcess also fails the check.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.get(), &exitCode);
  EXPECT_EQ(exitCode, 0u) << "the reader could not write what it read";
  std::map<UINT, Bytes> contents = readContentsFile(out);
  DeleteFileW(out.c_str());
  return contents;
}

class SnapshotRoundTrip : public ::testing::TestWithParam<SnapshotCase> {
 protected:
  // Puts the case's formats as a program would, saves them, empties the clipboard and restores them;
  // `before` is what the clipboard held.
  void saveEmptyAndRestore() {
    std::vector<Placed> placed;
    for (auto place : GetParam().formats) placed.push_back(place());
    std::vector<std::pair<UINT, HANDLE>> handles;
    for (const auto& p : placed) handles.emplace_back(p.format, p.data);
    fillClipboard(handles);
    before = clipboardContents();
    for (const auto& p : placed) {
      // GTEST_SKIP and ASSERT here return only from this helper, which is why callers check
      // IsSkipped and HasFatalFailure afterwards.
      if (!before.count(p.format) && p.expected.empty())
        GTEST_SKIP() << "this system keeps no zero-byte clipboard format (Windows 8 and later, Wine)";
      ASSERT_TRUE(before.count(p.format)) << "format " << p.format << " was not put";
      ASSERT_EQ(before.at(p.format), p.expected) << "format " << p.format << " as put";
    }

    ClipboardSnapshot snapshot;
    ASSERT_TRUE(snapshot.save());
    fillClipboard({});
    // Confirming the clipboard is empty ensures that whatever follows comes from the restore and
    // not from leftovers.
    ASSERT_TRUE(clipboardContents().empty());
    ASSERT_TRUE(snapshot.restore());
  }

  std::map<UINT, Bytes> before;
};

TEST_P(SnapshotRoundTrip, EmptiedClipboardGetsEveryFormatBackUnchanged) {
  saveEmptyAndRestore();
  if (IsSkipped() || HasFatalFailure()) return;
  // Formats the system derives (other text forms, the device-independent forms of a bitmap) included.
  EXPECT_EQ(clipboardContents(), before);
  // The restore marks itself with the history-exclusion format on top of the compared contents.
  EXPECT_TRUE(IsClipboardFormatAvailable(historyExclusionFormat())) << "the restore is kept out of history";
}

// The restored formats are promises this thread renders when asked: another program asks across
// processes, and the system derives its formats from the rendered ones there too.
TEST_P(SnapshotRoundTrip, AnotherProcessReadsEveryFormatBackUnchanged) {
  saveEmptyAndRestore();
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_EQ(readInAnotherProcess(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SnapshotRoundTrip,
    ::testing::Values(SnapshotCase{"UnicodeTextWithEmoji", {unicodeText}}, SnapshotCase{"HtmlFormat", {htmlFormat}},
                      SnapshotCase{"PrivateRegistered", {privateFormat}}, SnapshotCase{"ZeroBytes", {zeroByteFormat}},
                      SnapshotCase{"ScreenshotBitmap", {screenshotBitmap}},
                      SnapshotCase{"EnhancedMetafile", {enhancedMetafile}},
                      SnapshotCase{"MetafilePicture", {metafilePicture}}, SnapshotCase{"Palette", {palette}},
                      // Forms the system could derive from one another, put different: each comes back.
                      SnapshotCase{"AnsiTextBesideOtherUnicodeText", {unicodeText, ansiText}},
                      SnapshotCase{"DibV5BesideDib", {opaqueDib, translucentDibV5}},
                      SnapshotCase{"AllTogether",
                                   {unicodeText, htmlFormat, privateFormat, screenshotBitmap, enhancedMetafile,
                                    palette}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardSnapshot, AnEmptyClipboardIsRestoredEmptyWithoutTheMarker) {
  fillClipboard({});
  ClipboardSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  fillClipboard({{CF_UNICODETEXT, globalText(L"sent")}});
  ASSERT_TRUE(snapshot.restore());
  // Zero formats means the restore left the text cleared and added no marker either.
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST(ClipboardSnapshot, TheMarkerOfAnEarlierSendIsNotSavedTwice) {
  ASSERT_TRUE(promiseOnClipboard(textContent(L"an earlier phrase")));
  ClipboardSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  // The marker from the earlier send must not be among the saved formats, or the restore would
  // carry it over as data.
  for (const auto& saved : snapshot.formats()) EXPECT_NE(saved.format, historyExclusionFormat());
  ASSERT_TRUE(snapshot.restore());
  EXPECT_EQ(clipboardText(), L"an earlier phrase");
}

TEST(ClipboardSnapshot, SaveWaitsForAProgramThatHoldsTheClipboardBriefly) {
  fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  // The holder's 150 is meant to fall within the time save keeps retrying, so save succeeds once
  // it lets go.
  ClipboardHolder holder(150);
  ASSERT_TRUE(holder.opened());
  ClipboardSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  fillClipboard({});
  ASSERT_TRUE(snapshot.restore());
  EXPECT_EQ(clipboardText(), L"the user's text");
}

// Another program sits on the clipboard for longer than any operation waits: each one gives up and leaves
// the clipboard exactly as it was.
struct BusyCase {
  const char* name;
  // Plain function pointers, filled from captureless lambdas.
  bool (*operation)();
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyClipboard : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyClipboard, GivesUpWithoutTouchingTheClipboard) {
  fillClipboard({{CF_UNICODETEXT, globalText(L"the user's text")}});
  // The sequence number changes whenever the clipboard's contents change, so an unchanged number
  // shows that no operation wrote to it.
  const DWORD sequence = GetClipboardSequenceNumber();
  {
    // Held for the whole block and released before the checks, so those checks can open the
    // clipboard.
    ClipboardHolder holder;
    ASSERT_TRUE(holder.opened());
    EXPECT_FALSE(GetParam().operation());
  }
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  EXPECT_EQ(clipboardText(), L"the user's text");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BusyClipboard,
    ::testing::Values(BusyCase{"Save", [] { return ClipboardSnapshot().save(); }},
                      BusyCase{"PutText", [] { return promiseOnClipboard(textContent(L"phrase")); }},
                      BusyCase{"Restore", [] { return ClipboardSnapshot().restore(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
