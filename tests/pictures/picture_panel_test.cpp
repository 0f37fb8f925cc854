#include "pictures/picture_panel.h"

#include <gtest/gtest.h>

#include <regex>

#include "pictures/picture_fixtures.h"

using namespace picture_fixtures;

namespace {

struct PlaceCase {
  const char* what;
  RECT bar;
  POINT current;
  SIZE screen;
  POINT expected;
};

TEST(PicturePanelPlace, UnderOrOverTheBarAndInsideTheScreenSideways) {
  const SIZE panel{178, 460};
  const PlaceCase cases[] = {
      {"upper half: under the bar", {500, 100, 640, 136}, {7, 7}, {1920, 1080}, {500, 136}},
      {"lower half: over the bar", {500, 1000, 640, 1036}, {7, 7}, {1920, 1080}, {500, 540}},
      {"left of the screen", {-20, 100, 120, 136}, {7, 7}, {1920, 1080}, {0, 136}},
      {"right of the screen", {1800, 100, 1940, 136}, {7, 7}, {1920, 1080}, {1742, 136}},
      {"top never clamped", {500, 1070, 640, 1106}, {7, 7}, {1920, 1080}, {500, 610}},
      {"above the screen, under the bar", {500, -30, 640, 6}, {7, 7}, {1920, 1080}, {500, 6}},
      {"exactly half: stays", {500, 540, 640, 576}, {300, 77}, {1920, 1080}, {300, 77}},
      {"exactly half: still clamped sideways", {500, 540, 640, 576}, {1900, 77}, {1920, 1080}, {1742, 77}},
      {"half of an odd height is compared exactly", {500, 540, 640, 576}, {7, 7}, {1920, 1081}, {500, 576}},
  };
  for (const PlaceCase& c : cases) {
    const POINT place = picturePanelPlace(c.bar, c.current, panel, c.screen);
    EXPECT_EQ(place.x, c.expected.x) << c.what;
    EXPECT_EQ(place.y, c.expected.y) << c.what;
  }
}

RECT placeIn(HWND control, HWND parent) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The name a copy must have: a number from 15585 to 95850 and the extension of its kind.
::testing::AssertionResult isCopyName(const std::wstring& folder, const std::wstring& path, const std::wstring& extension) {
  std::wsmatch m;
  const std::wregex pattern(L"(\\d+)" + std::regex_replace(extension, std::wregex(L"\\."), L"\\.") + L"$");
  if (path.substr(0, folder.size() + 1) != folder + L"\\" || !std::regex_match(path.cbegin() + folder.size() + 1, path.cend(), m, pattern))
    return ::testing::AssertionFailure() << "not a copy name: " << text::toUtf8(path);
  const int number = std::stoi(m[1].str());
  if (number < 15585 || number > 95850) return ::testing::AssertionFailure() << "number out of range: " << number;
  return ::testing::AssertionSuccess();
}

using PicturePanelTest = PanelTest;

TEST_F(PicturePanelTest, FirstCreationIsAnEmptyQuietTopmostPanelAndMakesTheFolderOnly) {
  HWND typing = CreateWindowExW(0, L"STATIC", L"chat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 600, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  SetForegroundWindow(typing);
  ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == typing; }));
  openPanel();
  HWND panel = picturePanelWindow();

  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_EQ(GetForegroundWindow(), typing);
  RECT r;
  GetWindowRect(panel, &r);
  EXPECT_EQ(r.right - r.left, 178);
  EXPECT_EQ(r.bottom - r.top, 460);
  const LONG exStyle = GetWindowLongW(panel, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);  // kept out of the taskbar
  EXPECT_FALSE(GetWindowLongW(panel, GWL_STYLE) & (WS_BORDER | WS_CAPTION | WS_THICKFRAME));

  struct { PictureSlot slot; RECT box; RECT button; } places[] = {
      {1, {1, 1, 89, 89}, {68, 2, 88, 22}},
      {4, {89, 89, 177, 177}, {156, 90, 176, 110}},
      {9, {1, 353, 89, 441}, {68, 354, 88, 374}},
  };
  for (const auto& p : places) {
    const RECT button = placeIn(slotButton(p.slot), panel);
    EXPECT_TRUE(EqualRect(&button, &p.button)) << "button of slot " << p.slot;
    if (HWND box = slotBox(p.slot)) {
      const RECT boxPlace = placeIn(box, panel);
      EXPECT_TRUE(EqualRect(&boxPlace, &p.box)) << "box of slot " << p.slot;
    }
  }
  for (PictureSlot slot = 1; slot <= 10; ++slot) EXPECT_FALSE(buttonShown(slot)) << slot;
  EXPECT_EQ(ui::windowText(slotButton(1)), L"×");

  HWND hint = GetDlgItem(panel, 21);
  EXPECT_EQ(ui::windowText(hint), L"鼠标右击可自定义图片");
  const RECT hintPlace = placeIn(hint, panel), expectedHint{1, 441, 177, 459};
  EXPECT_TRUE(EqualRect(&hintPlace, &expectedHint));

  EXPECT_EQ(appState.pictureFolder, pictureFolder);
  EXPECT_EQ(appState.pictureIniPath, pictureFolder + L"\\Picture.ini");
  EXPECT_TRUE(files::exists(pictureFolder));
  EXPECT_FALSE(files::exists(appState.pictureIniPath));
  DestroyWindow(typing);
}

TEST_F(PicturePanelTest, FilledSlotsAreStoredAsCopiesAndComeBackInANewPanel) {
  openPanel();
  const std::wstring png = source(L"照片 1.png", kPng), gif = source(L"动图.gif", kAnimatedGif);
  fill(3, png);
  fill(4, gif);

  const std::wstring copy3 = record(3), copy4 = record(4);
  EXPECT_TRUE(isCopyName(pictureFolder, copy3, L".BMP"));
  EXPECT_TRUE(isCopyName(pictureFolder, copy4, L".GIF"));
  EXPECT_EQ(readFile(copy3), kPng);
  EXPECT_EQ(readFile(copy4), kAnimatedGif);
  EXPECT_TRUE(buttonShown(3));
  EXPECT_TRUE(buttonShown(4));
  EXPECT_FALSE(buttonShown(5));

  closePanel();
  ASSERT_EQ(picturePanelWindow(), nullptr);
  openPanel();
  EXPECT_TRUE(buttonShown(3));
  EXPECT_TRUE(buttonShown(4));
  EXPECT_EQ(record(3), copy3);
  EXPECT_EQ(record(4), copy4);
}

TEST_F(PicturePanelTest, TheCopysExtensionFollowsTheFileKindNotItsName) {
  openPanel();
  const struct {
    const wchar_t* name;
    std::string bytes;
    const wchar_t* extension;
  } cases[] = {
      {L"a.gif", kPng, L".BMP"},
      {L"b.png", kStillGif, L".GIF"},
      {L"c.jpg", bytesOf({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1}), L".JPEG"},
      {L"d.bmp", "plain text, no picture at all", L"."},
      // A kind the boxes cannot show still fills the slot.
      {L"e.bmp", bytesOf({'I', 'I', 0x2A, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), L".TIFF"},
  };
  for (const auto& c : cases) {
    fill(1, source(c.name, c.bytes));
    const std::wstring copy = record(1);
    EXPECT_TRUE(isCopyName(pictureFolder, copy, c.extension)) << text::toUtf8(c.name);
    EXPECT_EQ(readFile(copy), c.bytes) << text::toUtf8(c.name);
    EXPECT_TRUE(buttonShown(1));
  }
}

TEST_F(PicturePanelTest, ARecordOfAVanishedFileIsErasedAtCreation) {
  CreateDirectoryW(pictureFolder.c_str(), nullptr);
  const std::wstring ini = pictureFolder + L"\\Picture.ini", kept = pictureFolder + L"\\20001.GIF";
  writeFile(kept, kAnimatedGif);
  SettingsFile::write(ini, L"Picture", L"5", pictureFolder + L"\\20000.BMP");
  SettingsFile::write(ini, L"Picture", L"6", kept);

  openPanel();
  EXPECT_FALSE(buttonShown(5));
  EXPECT_TRUE(buttonShown(6));
  EXPECT_EQ(record(6), kept);
  EXPECT_EQ(SettingsFile::read(ini, L"Picture", L"5", L"missing"), L"");  // the key stays, emptied
}

TEST_F(PicturePanelTest, CancellingOrAnEmptyChoiceChangesNothing) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  const std::wstring copy = record(3);
  const std::optional<std::wstring> choices[] = {std::nullopt, L"", L"\\"};
  for (const auto& choice : choices) {
    fill(3, choice);
    EXPECT_EQ(record(3), copy);
    EXPECT_EQ(readFile(copy), kPng);
    EXPECT_TRUE(buttonShown(3));
    fill(7, choice);
    EXPECT_EQ(record(7), L"");
    EXPECT_FALSE(buttonShown(7));
  }
}

TEST_F(PicturePanelTest, ANewPictureReplacesTheSlotsCopy) {
  openPanel();
  fill(2, source(L"p.png", kPng));
  const std::wstring first = record(2);
  fill(2, source(L"g.gif", kStillGif));
  EXPECT_FALSE(files::exists(first));
  EXPECT_TRUE(isCopyName(pictureFolder, record(2), L".GIF"));
  EXPECT_EQ(readFile(record(2)), kStillGif);
}

TEST_F(PicturePanelTest, ClearingDeletesTheCopyEmptiesTheKeyAndHidesTheButton) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  fill(4, source(L"g.gif", kAnimatedGif));
  const std::wstring copy3 = record(3), copy4 = record(4);

  SendMessageW(picturePanelWindow(), WM_COMMAND, MAKEWPARAM(13, BN_CLICKED), reinterpret_cast<LPARAM>(slotButton(3)));
  EXPECT_FALSE(files::exists(copy3));
  EXPECT_FALSE(buttonShown(3));
  EXPECT_EQ(SettingsFile::read(appState.pictureIniPath, L"Picture", L"3", L"missing"), L"");
  EXPECT_EQ(readFile(copy4), kAnimatedGif);
  EXPECT_TRUE(buttonShown(4));
}

std::vector<int> gDraws;
size_t gNextDraw = 0;
int drawFromList() { return gDraws[std::min(gNextDraw++, gDraws.size() - 1)]; }

TEST_F(PicturePanelTest, ADrawnNameAlreadyInUseIsDrawnAgain) {
  openPanel();
  gDraws = {30000, 30000, 30000, 40000};
  gNextDraw = 0;
  setPictureNumberDraw(drawFromList);
  fill(4, source(L"a.gif", kAnimatedGif));
  ASSERT_EQ(record(4), pictureFolder + L"\\30000.GIF");
  fill(3, source(L"s.gif", kStillGif));
  EXPECT_EQ(record(3), pictureFolder + L"\\40000.GIF");
  EXPECT_EQ(readFile(pictureFolder + L"\\30000.GIF"), kAnimatedGif);
  EXPECT_EQ(readFile(pictureFolder + L"\\40000.GIF"), kStillGif);

  // A name another slot records is taken even while its file is missing (its copy failed).
  SettingsFile::write(appState.pictureIniPath, L"Picture", L"6", pictureFolder + L"\\50000.GIF");
  gDraws = {50000, 60000};
  gNextDraw = 0;
  fill(7, source(L"s.gif", kStillGif));
  EXPECT_EQ(record(7), pictureFolder + L"\\60000.GIF");

  // When drawing keeps hitting taken names, the first free number is used.
  gDraws = {30000};
  gNextDraw = 0;
  fill(5, source(L"s.gif", kStillGif));
  EXPECT_EQ(record(5), pictureFolder + L"\\15585.GIF");
}

TEST_F(PicturePanelTest, ChoosingTheSlotsOwnCopyKeepsThePicture) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  const std::wstring own = record(3);
  fill(3, own);
  ASSERT_FALSE(record(3).empty());
  EXPECT_EQ(readFile(record(3)), kPng);
  EXPECT_TRUE(buttonShown(3));
  // The former name is no longer recorded, so it is not left behind either.
  EXPECT_FALSE(files::exists(own));
}

}  // namespace
