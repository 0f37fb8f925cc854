// A phrase with a picture, as a user sends it: the list marks its row, one click pastes the text and then the
// picture into the chat window, each a Ctrl+V of its own, with the send key where the preference puts it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/phrase_library.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "e2e/support/clipboard.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"
#include "phraselist/list_painting.h"
#include "pictures/picture_fixtures.h"

namespace e2e {
namespace {

const std::vector<std::string> kCtrlV{"down 17", "down 86", "up 17", "up 86"};
const std::vector<std::string> kEnter{"down 13", "up 13"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// How many pixels of the colour the screen shows in the rectangle.
int pixelsOf(COLORREF colour, const RECT& r) {
  HDC screen = GetDC(nullptr);
  int count = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (GetPixel(screen, x, y) == colour) ++count;
  ReleaseDC(nullptr, screen);
  return count;
}

struct BundleCase {
  const char* name;
  const wchar_t* everyPart;       // the stored preference
  std::vector<std::string> keys;  // what the chat window sees after the click
};

void PrintTo(const BundleCase& c, std::ostream* out) { *out << c.name; }

// The seed phrases sending with Enter, the second one with a picture, and the send key after every part or not.
void prepareBundle(const wchar_t* everyPart) {
  prepareDataFolder({{L"设置", L"发送规则", L"1"}, {L"图文发送", L"每段发送", everyPart}});
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring source = std::wstring(temp) + L"tavolin-e2e-bundle.png";
  ASSERT_TRUE(picture_fixtures::writeFile(source, picture_fixtures::kPng));
  PhraseLibrary library(databasePath());
  ASSERT_GE(library.phrases().size(), 2u);
  ASSERT_TRUE(library.setPicture(library.phrases()[1].id, source, L".PNG"));
  DeleteFileW(source.c_str());  // the phrase has its own copy
}

class Bundle : public EndToEnd, public ::testing::WithParamInterface<BundleCase> {};

TEST_P(Bundle, PastesTheTextThenThePictureUnderOneClick) {
  ASSERT_NO_FATAL_FAILURE(prepareBundle(GetParam().everyPart));
  ASSERT_NO_FATAL_FAILURE(startBoth());
  ASSERT_TRUE(seedClipboard());
  const std::vector<ClipboardFormat> before = readClipboard();
  const size_t mark = chat.mark();
  ASSERT_TRUE(tavolin.openListWithButton()) << "the list did not open";
  ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 4; }));

  // The mark at the right end of the bundle's row, and on no other row.
  const auto markPixels = [&](int row) {
    RECT r = tavolin.rowRect(row);
    r.left = r.right - 60;
    return pixelsOf(list_painting::kPictureMarkInk, r);
  };
  EXPECT_TRUE(waitUntil([&] { return markPixels(1) >= 10; })) << "the row shows no picture mark";
  EXPECT_EQ(markPixels(0), 0);
  EXPECT_EQ(markPixels(2), 0);
  EXPECT_TRUE(saveScreenshot(L"list_bundle_row_" + text::fromUtf8(GetParam().name)));

  ASSERT_TRUE(tavolin.hoverRow(1));
  ASSERT_TRUE(leftClick(centre(tavolin.rowRect(1))));
  EXPECT_TRUE(waitUntil([&] { return chat.keyEvents(mark) == GetParam().keys; }))
      << ::testing::PrintToString(chat.keyEvents(mark));
  EXPECT_TRUE(waitUntil([&] { return chat.text().starts_with(seedPhrases()[1]); })) << text::toUtf8(chat.text());

  // First the text alone, then the picture alone.
  const std::vector<std::string> offers = chat.pasteOffers(mark);
  ASSERT_EQ(offers.size(), 2u);
  const std::wstring withEnd = seedPhrases()[1] + L'\0';
  const std::string unicode = "13:" + std::to_string(withEnd.size() * 2) + ":" + fnv1aHex(withEnd.data(), withEnd.size() * 2);
  EXPECT_NE(offers[0].find(unicode), std::string::npos) << offers[0];
  EXPECT_EQ(offers[0].find("PNG"), std::string::npos) << offers[0];
  EXPECT_NE(offers[1].find("PNG:"), std::string::npos) << offers[1];
  EXPECT_NE(offers[1].find("HTML_Format"), std::string::npos) << offers[1];
  EXPECT_EQ(offers[1].find(unicode), std::string::npos) << offers[1];

  EXPECT_TRUE(waitUntil([&] { return clipboardDifferences(before, readClipboard()).empty(); }))
      << clipboardDifferences(before, readClipboard());
  EXPECT_EQ(chat.focusLosses(mark), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SendKey, Bundle,
                         ::testing::Values(BundleCase{"OnlyAfterTheLast", L"0", joined({kCtrlV, kCtrlV, kEnter})},
                                           BundleCase{"AfterEveryPart", L"1", joined({kCtrlV, kEnter, kCtrlV, kEnter})}),
                         [](const auto& info) { return std::string(info.param.name); });

class BundleGuarded : public EndToEnd {};

// A pop-up that takes the foreground at the text's Ctrl+V stops the whole bundle: the picture is never pasted,
// no key reaches the pop-up, and the notice says why.
TEST_F(BundleGuarded, APopUpAtTheTextStopsThePicture) {
  ASSERT_NO_FATAL_FAILURE(prepareBundle(L"1"));
  ASSERT_TRUE(tavolin.start()) << "the floating bar did not appear";
  ASSERT_TRUE(chat.start(L"--popup-on-paste")) << "the chat stand-in did not get the foreground";
  const size_t mark = chat.mark();
  ASSERT_TRUE(tavolin.openListWithButton()) << "the list did not open";
  ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 4; }));
  ASSERT_TRUE(tavolin.hoverRow(1));
  ASSERT_TRUE(leftClick(centre(tavolin.rowRect(1))));

  const auto logged = [&](const std::string& line) {
    const auto events = chat.events(mark);
    return std::find(events.begin(), events.end(), line) != events.end();
  };
  ASSERT_TRUE(waitUntil([&] { return logged("popup"); })) << "the text's paste never reached the chat window";
  EXPECT_TRUE(waitUntil([&] { return findTopWindow(tavolin.process().pid(), L"TavolinNotice") != nullptr; }))
      << "no notice beside the bar";
  // A key of ours after the send's: once it has arrived, anything the send pressed has arrived too.
  tapKey(VK_F24);
  EXPECT_TRUE(waitUntil([&] { return logged("popup keyup 135"); }));
  std::vector<std::string> popupPresses;
  for (const auto& line : chat.events(mark))
    if (line.rfind("popup keydown", 0) == 0) popupPresses.push_back(line);
  EXPECT_EQ(popupPresses, std::vector<std::string>{"popup keydown 135"});
  EXPECT_EQ(chat.pasteOffers(mark).size(), 1u) << "the picture was pasted after a stopped text";
  EXPECT_EQ(chat.text(), seedPhrases()[1]);
}

}  // namespace
}  // namespace e2e
