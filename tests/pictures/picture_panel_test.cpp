/*
 * Tests the picture panel in four areas: where picturePanelPlace puts it beside a bar, its layout
 * at 96 and 144 DPI, how filling, replacing and clearing a slot keep the picture folder, the
 * Picture.ini record and the slot's box and button in step, and how copies of chosen files are
 * named. Tests built on PanelTest start without a picture folder. They answer the file dialog from
 * nextChoice and collect user messages in shownMessages, and some replace the number draw that
 * names copies. In each refused or failing case the test checks that the record, the old copy, the
 * folder's file list and the picture shown all stay as they were.
 */
#include "pictures/picture_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "core/handles.h"
#include "image_files.h"
#include "pictures/picture_box.h"
#include "pictures/picture_fixtures.h"

using namespace picture_fixtures;

namespace {

// One placement case: the bar's rectangle, the panel's present top left, the bar's monitor and the
// top left expected back.
struct PlaceCase {
  const char* what;
  RECT bar;
  POINT current;
  RECT monitor;  // the bar's monitor
  POINT expected;
};

// The panel is 178 × 460. The bar's top is compared with the middle of its monitor. With a bar at
// 100..136 on a 0..1080 monitor, 100 < 540, so the panel goes under the bar at y 136. With a bar
// at 1000..1036, the panel goes over it at 1000 − 460 = 540. When the bar's top equals the middle,
// the present position is kept. On a 1081-high monitor the middle is 540.5, so a top of 540 counts
// as the upper half.
TEST(PicturePanelPlace, UnderOrOverTheBarAndInsideTheMonitorSideways) {
  const SIZE panel{178, 460};
  const RECT screen{0, 0, 1920, 1080};
  // Sideways, x starts from the bar's left (or the present x when the bar's top is at the middle)
  // and is held inside the monitor. Example: x 1800 on a monitor ending at 1920 becomes 1920 − 178
  // = 1742. On the monitor ending at 0, x −100 becomes −178. The vertical position is never
  // clamped.
  const PlaceCase cases[] = {
      {"upper half: under the bar", {500, 100, 640, 136}, {7, 7}, screen, {500, 136}},
      {"lower half: over the bar", {500, 1000, 640, 1036}, {7, 7}, screen, {500, 540}},
      {"left of the screen", {-20, 100, 120, 136}, {7, 7}, screen, {0, 136}},
      {"right of the screen", {1800, 100, 1940, 136}, {7, 7}, screen, {1742, 136}},
      {"top never clamped", {500, 1070, 640, 1106}, {7, 7}, screen, {500, 610}},
      {"above the screen, under the bar", {500, -30, 640, 6}, {7, 7}, screen, {500, 6}},
      {"exactly half: stays", {500, 540, 640, 576}, {300, 77}, screen, {300, 77}},
      {"exactly half: still clamped sideways", {500, 540, 640, 576}, {1900, 77}, screen, {1742, 77}},
      {"half of an odd height is compared exactly", {500, 540, 640, 576}, {7, 7}, {0, 0, 1920, 1081}, {500, 576}},
      // Other monitors: the halves and the sides are the bar's monitor's own.
      {"second monitor, upper half", {2500, 600, 2710, 654}, {7, 7}, {1920, 0, 4480, 1440}, {2500, 654}},
      {"second monitor, lower half", {2500, 800, 2710, 854}, {7, 7},
       {1920, 0, 4480, 1440}, {2500, 340}},
      {"second monitor, held inside its right edge", {4400, 100, 4610, 154}, {7, 7}, {1920, 0, 4480, 1440}, {4302, 154}},
      {"second monitor, held inside its left edge", {1900, 100, 2110, 154}, {7, 7}, {1920, 0, 4480, 1440}, {1920, 154}},
      {"negative origin, upper half", {-1950, -300, -1810, -264}, {7, 7}, {-1920, -400, 0, 680}, {-1920, -264}},
      {"negative origin, lower half", {-100, 500, 40, 536}, {7, 7}, {-1920, -400, 0, 680}, {-178, 40}},
      {"negative origin, exactly half stays", {-900, 140, -760, 176}, {-1000, 9}, {-1920, -400, 0, 680}, {-1000, 9}},
  };
  for (const PlaceCase& c : cases) {
    const POINT place = picturePanelPlace(c.bar, c.current, panel, c.monitor);
    EXPECT_EQ(place.x, c.expected.x) << c.what;
    EXPECT_EQ(place.y, c.expected.y) << c.what;
  }
}

// Maps the control's screen rectangle into the parent's client coordinates, treating the RECT's
// two corners as two POINTs.
RECT placeIn(HWND control, HWND parent) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The name a copy must have: a number from 15585 to 95850 and the extension of its kind.
::testing::AssertionResult isCopyName(const std::wstring& folder, const std::wstring& path, const std::wstring& extension) {
  std::wsmatch m;
  // Dots in the extension are escaped, so ".GIF" matches only a literal dot. The match is
  // case-sensitive. Example: for folder C:\p, the path C:\p\30000.GIF with ".GIF" gives the
  // pattern (\d+)\.GIF$ over "30000.GIF", and 30000 lies in range.
  const std::wregex pattern(L"(\\d+)" + std::regex_replace(extension, std::wregex(L"\\."), L"\\.") + L"$");
  // regex_match must cover the whole rest of the path, so a subfolder or any text before the
  // digits fails.
  if (path.substr(0, folder.size() + 1) != folder + L"\\" || !std::regex_match(path.cbegin() + folder.size() + 1, path.cend(), m, pattern))
    return ::testing::AssertionFailure() << "not a copy name: " << text::toUtf8(path);
  const int number = std::stoi(m[1].str());
  if (number < 15585 || number > 95850) return ::testing::AssertionFailure() << "number out of range: " << number;
  return ::testing::AssertionSuccess();
}

using PicturePanelTest = PanelTest;

// Turns encoder output into a std::string so it compares directly with readFile's result.
std::string asText(const image_files::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// kPng's lower right part is red; an empty box shows the box colour.
constexpr uint32_t kPngRed = 0xE03020;
constexpr uint32_t kEmptyBox = 0xE0EAEB;

TEST_F(PicturePanelTest, FirstCreationIsAnEmptyQuietTopmostPanelAndMakesTheFolderOnly) {
  // A visible window that holds the foreground; it must still hold it after the panel opens, which
  // shows that opening does not activate the panel.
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

  // Slots are 88 pixels apart, starting at 1,1, two to a row. Slot n sits in column (n − 1) % 2
  // and row (n − 1) / 2, so slot 9 is at 1, 1 + 4 × 88 = 353. Each button is 20 pixels square, one
  // pixel inside its box's top right corner.
  struct { PictureSlot slot; RECT box; RECT button; } places[] = {
      {1, {1, 1, 89, 89}, {68, 2, 88, 22}},
      {4, {89, 89, 177, 177}, {156, 90, 176, 110}},
      {9, {1, 353, 89, 441}, {68, 354, 88, 374}},
  };
  for (const auto& p : places) {
    const RECT button = placeIn(slotButton(p.slot), panel);
    EXPECT_TRUE(EqualRect(&button, &p.button)) << "button of slot " << p.slot;
    // A box's place is compared only when the panel returns a box for that slot.
    if (HWND box = slotBox(p.slot)) {
      const RECT boxPlace = placeIn(box, panel);
      EXPECT_TRUE(EqualRect(&boxPlace, &p.box)) << "box of slot " << p.slot;
    }
  }
  // Nothing is stored yet, so none of the ten clear buttons is visible.
  for (PictureSlot slot = 1; slot <= 10; ++slot) EXPECT_FALSE(buttonShown(slot)) << slot;
  EXPECT_EQ(ui::windowText(slotButton(1)), L"×");

  // Control 21 is the hint line under the five rows, starting at 1 + 5 × 88 = 441.
  HWND hint = GetDlgItem(panel, 21);
  EXPECT_EQ(ui::windowText(hint), L"鼠标右击可自定义图片");
  const RECT hintPlace = placeIn(hint, panel), expectedHint{1, 441, 177, 459};
  EXPECT_TRUE(EqualRect(&hintPlace, &expectedHint));

  // Opening creates the folder, but Picture.ini is written only once something is stored.
  EXPECT_TRUE(files::exists(pictureFolder));
  EXPECT_FALSE(files::exists(iniPath()));
  DestroyWindow(typing);
}

// The height the control's font was created with. In LOGFONT a negative value is a character
// height and a positive one is a cell height.
int fontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

// What the system sends when the panel lands on a monitor of another DPI.
void tellDpi(HWND window, UINT dpi, RECT suggested) {
  // Both words of wParam carry the new DPI, and lParam points to the suggested rectangle, which
  // stays alive for this synchronous send.
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(PicturePanelTest, OnAMonitorOfAnotherDpiTheSlotsScaleAndThePicturesAreScaledAnew) {
  openPanel();
  fill(3, source(L"照片 1.png", kPng));
  HWND window = picturePanelWindow();

  tellDpi(window, 144, {100, 100, 367, 790});
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right - r.left, 267);
  EXPECT_EQ(r.bottom - r.top, 690);
  struct { HWND control; RECT expected; } places[] = {
      {slotBox(1), {2, 2, 134, 134}},
      {slotBox(4), {134, 134, 266, 266}},
      {slotButton(1), {102, 3, 132, 33}},
      {GetDlgItem(window, 21), {2, 662, 266, 689}},
  };
  for (const auto& p : places) {
    const RECT place = placeIn(p.control, window);
    EXPECT_TRUE(EqualRect(&place, &p.expected)) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
  }
  EXPECT_EQ(fontHeight(slotButton(1)), -18);
  EXPECT_EQ(fontHeight(GetDlgItem(window, 21)), 18);
  // 0.95 of 132 is about 125 pixels, outside the 88 pixels the picture had before.
  EXPECT_EQ(shownAt(slotBox(3), 0.95, 0.95), kPngRed);  // the picture fills the larger box, not just its old size

  // Going back to 96 DPI restores the first layout and the first font size.
  tellDpi(window, 96, {100, 100, 278, 560});
  const RECT box = placeIn(slotBox(1), window), expectedBox{1, 1, 89, 89};
  EXPECT_TRUE(EqualRect(&box, &expectedBox));
  EXPECT_EQ(fontHeight(slotButton(1)), -12);
  EXPECT_EQ(shownAt(slotBox(3), 0.75, 0.75), kPngRed);
}

TEST_F(PicturePanelTest, BesideABarOnA144DpiMonitorThePanelTakesThatMonitorsSize) {
  openPanel();
  // At 144 DPI the panel takes the 267 × 690 size. The bar's top, 100, lies in the upper half of
  // 0..1440, so the panel is placed under the bar at its left edge.
  panel->placeBeside({2500, 100, 2710, 154}, {{1920, 0, 4480, 1440}, 144});
  RECT r;
  GetWindowRect(picturePanelWindow(), &r);
  EXPECT_EQ(r.left, 2500);
  EXPECT_EQ(r.top, 154);
  EXPECT_EQ(r.right - r.left, 267);
  EXPECT_EQ(r.bottom - r.top, 690);
}

TEST_F(PicturePanelTest, FilledSlotsAreStoredAsCopiesAndComeBackInANewPanel) {
  openPanel();
  const std::wstring png = source(L"照片 1.png", kPng), gif = source(L"动图.gif", kAnimatedGif);
  fill(3, png);
  fill(4, gif);

  const std::wstring copy3 = record(3), copy4 = record(4);
  // A PNG source is expected under a .BMP name and a GIF under .GIF, with the content left
  // unchanged.
  EXPECT_TRUE(isCopyName(pictureFolder, copy3, L".BMP"));
  EXPECT_TRUE(isCopyName(pictureFolder, copy4, L".GIF"));
  // The copies are byte-for-byte the sources, so the picture is copied, not re-encoded.
  EXPECT_EQ(readFile(copy3), kPng);
  EXPECT_EQ(readFile(copy4), kAnimatedGif);
  EXPECT_TRUE(buttonShown(3));
  EXPECT_TRUE(buttonShown(4));
  EXPECT_FALSE(buttonShown(5));

  // The new panel reads the slots back from Picture.ini, and the records are unchanged.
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
      {L"c.bmp", asText(image_files::encodeWithImagingComponent(GUID_ContainerFormatJpeg, 8, 8, std::vector<uint32_t>(64, 0x2040E0))), L".JPEG"},
      {L"d.jpg", asText(image_files::makeBmp(2, 2, std::vector<uint32_t>(4, 0x2040E0))), L".BMP"},
  };
  // Every case refills slot 1, so each one also replaces the previous case's copy.
  for (const auto& c : cases) {
    fill(1, source(c.name, c.bytes));
    const std::wstring copy = record(1);
    EXPECT_TRUE(isCopyName(pictureFolder, copy, c.extension)) << text::toUtf8(c.name);
    EXPECT_EQ(readFile(copy), c.bytes) << text::toUtf8(c.name);
    EXPECT_TRUE(buttonShown(1));
  }
  EXPECT_EQ(shownMessages, std::vector<std::wstring>{});
}

// A file that does not decode is refused before anything is touched: the slot keeps its record, its copy,
// its picture and its button, the picture folder gains no file, and the user is told which file it was.
TEST_F(PicturePanelTest, AFileThatIsNoUsablePictureIsRefusedAndTheSlotKeepsItsPicture) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  const std::wstring copy = record(3);
  ASSERT_EQ(shownAt(slotBox(3), 0.75, 0.75), kPngRed);
  // The folder's file list is taken before the cases, to show that no refused file leaves a copy
  // behind.
  const std::vector<std::wstring> folderBefore = fileNames(pictureFolder);
  const image_files::Bytes tiff =
      image_files::encodeWithImagingComponent(GUID_ContainerFormatTiff, 4, 4, std::vector<uint32_t>(16, 0x123456));
  const struct {
    const wchar_t* name;
    std::string bytes;
  } cases[] = {
      {L"x.png", "plain text named like a picture"},
      {L"cut.png", kPng.substr(0, kPng.size() / 2)},
      {L"empty.png", ""},
      {L"huge.png", asText(image_files::pngClaiming(10000, 10000))},  // over the pixel limit
      {L"scan.bmp", asText(tiff)},                                     // a kind the boxes cannot show
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.name));
    shownMessages.clear();
    fill(3, source(c.name, c.bytes));
    // Exactly one message is shown, and it contains the chosen file's name.
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_NE(shownMessages[0].find(c.name), std::wstring::npos) << text::toUtf8(shownMessages[0]);
    EXPECT_EQ(record(3), copy);
    EXPECT_EQ(readFile(copy), kPng);
    EXPECT_EQ(fileNames(pictureFolder), folderBefore);
    EXPECT_TRUE(buttonShown(3));
    EXPECT_EQ(shownAt(slotBox(3), 0.75, 0.75), kPngRed);
  }

  // An empty slot stays empty.
  shownMessages.clear();
  // The same refusal on an empty slot writes no record and shows no button.
  fill(7, source(L"x.png", "plain text"));
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(record(7), L"");
  EXPECT_FALSE(buttonShown(7));
  EXPECT_EQ(shownAt(slotBox(7), 0.5, 0.5), kEmptyBox);
}

// What happens to the chosen file after it was found good and before it is copied; the number draw runs
// in between, so the test acts there.
std::function<void()> gMeanwhile;
int drawAfterMeanwhile() {
  // std::exchange empties gMeanwhile before the action runs, so the action runs on the first draw
  // only.
  if (gMeanwhile) std::exchange(gMeanwhile, nullptr)();
  return 30000;
}

TEST_F(PicturePanelTest, ACopyThatFailsOrDoesNotDecodeChangesNothing) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  const std::wstring copy = record(3);
  const std::vector<std::wstring> folderBefore = fileNames(pictureFolder);
  // The draw runs after the chosen file has passed its first check, so each case changes the file
  // just before it is copied.
  setPictureNumberDraw(drawAfterMeanwhile);
  HANDLE holder = INVALID_HANDLE_VALUE;
  const struct {
    const char* what;
    std::function<void(const std::wstring& chosen)> act;
  } cases[] = {
      {"locked by another program", [&](const std::wstring& chosen) {
         // Share mode 0 lets no one else open the file while the handle is open.
         holder = CreateFileW(chosen.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(holder, INVALID_HANDLE_VALUE);
       }},
      {"deleted", [](const std::wstring& chosen) { ASSERT_TRUE(DeleteFileW(chosen.c_str())); }},
      {"overwritten with text", [](const std::wstring& chosen) { ASSERT_TRUE(writeFile(chosen, "no longer a picture")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring chosen = source(L"g.gif", kStillGif);
    gMeanwhile = [&] { c.act(chosen); };
    shownMessages.clear();
    fill(3, chosen);
    // Closing the handle after the fill lets the next case write g.gif again.
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(holder, INVALID_HANDLE_VALUE));
    // An emptied gMeanwhile proves that the draw ran, so the file passed its first check and the
    // failure came later.
    EXPECT_FALSE(gMeanwhile) << "the file was never looked at before the copy";
    EXPECT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(record(3), copy);
    EXPECT_EQ(readFile(copy), kPng);
    EXPECT_EQ(fileNames(pictureFolder), folderBefore);
    EXPECT_EQ(shownAt(slotBox(3), 0.75, 0.75), kPngRed);
  }
}

TEST_F(PicturePanelTest, ARecordThatCannotBeWrittenChangesNothing) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  const std::wstring copy = record(3);
  const std::vector<std::wstring> folderBefore = fileNames(pictureFolder);
  {
    // Another program reads the file and lets nobody replace it meanwhile.
    UniqueHandle reader = adoptFileHandle(CreateFileW(iniPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    fill(3, source(L"g.gif", kStillGif));
  }
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(record(3), copy);
  EXPECT_EQ(readFile(copy), kPng);
  EXPECT_EQ(fileNames(pictureFolder), folderBefore);
  EXPECT_EQ(shownAt(slotBox(3), 0.75, 0.75), kPngRed);
}

TEST_F(PicturePanelTest, ARecordOfAVanishedFileIsErasedAtCreation) {
  CreateDirectoryW(pictureFolder.c_str(), nullptr);
  // Slot 5 records 20000.BMP, which is never written, while slot 6 records a GIF that exists.
  const std::wstring ini = pictureFolder + L"\\Picture.ini", kept = pictureFolder + L"\\20001.GIF";
  writeFile(kept, kAnimatedGif);
  SettingsFile::write(ini, L"Picture", L"5", pictureFolder + L"\\20000.BMP");
  SettingsFile::write(ini, L"Picture", L"6", kept);

  openPanel();
  EXPECT_FALSE(buttonShown(5));
  EXPECT_TRUE(buttonShown(6));
  EXPECT_EQ(record(6), kept);
  // Reading with the default "missing" tells an emptied key from an absent one.
  EXPECT_EQ(SettingsFile::read(ini, L"Picture", L"5", L"missing"), L"");  // the key stays, emptied
}

TEST_F(PicturePanelTest, CancellingOrAnEmptyChoiceChangesNothing) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  const std::wstring copy = record(3);
  // A cancelled dialog, an empty path and a lone backslash. Each is tried on filled slot 3 and on
  // empty slot 7, and no message is expected.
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
  EXPECT_EQ(shownMessages, std::vector<std::wstring>{});
}

TEST_F(PicturePanelTest, ANewPictureReplacesTheSlotsCopy) {
  openPanel();
  fill(2, source(L"p.png", kPng));
  const std::wstring first = record(2);
  fill(2, source(L"g.gif", kStillGif));
  // Replacing deletes the slot's earlier copy.
  EXPECT_FALSE(files::exists(first));
  EXPECT_TRUE(isCopyName(pictureFolder, record(2), L".GIF"));
  EXPECT_EQ(readFile(record(2)), kStillGif);
  EXPECT_EQ(shownAt(slotBox(2), 0.5, 0.5), 0x20A040u);  // the green picture in place of the red one
}

TEST_F(PicturePanelTest, ClearingDeletesTheCopyEmptiesTheKeyAndHidesTheButton) {
  openPanel();
  fill(3, source(L"p.png", kPng));
  fill(4, source(L"g.gif", kAnimatedGif));
  const std::wstring copy3 = record(3), copy4 = record(4);

  // Sends what a click on slot 3's clear button produces, with 13 as the button's id; slot 4 must
  // stay as it was.
  SendMessageW(picturePanelWindow(), WM_COMMAND, MAKEWPARAM(13, BN_CLICKED), reinterpret_cast<LPARAM>(slotButton(3)));
  EXPECT_FALSE(files::exists(copy3));
  EXPECT_FALSE(buttonShown(3));
  EXPECT_EQ(SettingsFile::read(iniPath(), L"Picture", L"3", L"missing"), L"");
  EXPECT_EQ(readFile(copy4), kAnimatedGif);
  EXPECT_TRUE(buttonShown(4));
}

std::vector<int> gDraws;
size_t gNextDraw = 0;
// Returns the listed numbers in order and repeats the last one once the list runs out; gDraws must
// not be empty.
int drawFromList() { return gDraws[std::min(gNextDraw++, gDraws.size() - 1)]; }

TEST_F(PicturePanelTest, ADrawnNameAlreadyInUseIsDrawnAgain) {
  openPanel();
  gDraws = {30000, 30000, 30000, 40000};
  gNextDraw = 0;
  setPictureNumberDraw(drawFromList);
  // The first fill draws 30000, which is free. The second draws 30000 twice, finds it taken each
  // time, and then takes 40000.
  fill(4, source(L"a.gif", kAnimatedGif));
  ASSERT_EQ(record(4), pictureFolder + L"\\30000.GIF");
  fill(3, source(L"s.gif", kStillGif));
  EXPECT_EQ(record(3), pictureFolder + L"\\40000.GIF");
  EXPECT_EQ(readFile(pictureFolder + L"\\30000.GIF"), kAnimatedGif);
  EXPECT_EQ(readFile(pictureFolder + L"\\40000.GIF"), kStillGif);

  // A name another slot records is taken even while its file is missing (its copy failed).
  SettingsFile::write(iniPath(), L"Picture", L"6", pictureFolder + L"\\50000.GIF");
  gDraws = {50000, 60000};
  gNextDraw = 0;
  // 50000 is taken by slot 6's record even though no file exists, so 60000 is used.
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
  // Choosing the slot's own copy still yields a readable copy with the same content, under a name
  // the slot records.
  fill(3, own);
  ASSERT_FALSE(record(3).empty());
  EXPECT_EQ(readFile(record(3)), kPng);
  EXPECT_TRUE(buttonShown(3));
  // The former name is no longer recorded, so it is not left behind either.
  EXPECT_FALSE(files::exists(own));
}

// A copy deleted behind the program's back frees its name, which the next copy of that slot may draw.
TEST_F(PicturePanelTest, ANewCopyMayTakeTheNameOfTheSlotsVanishedCopy) {
  openPanel();
  gDraws = {30000};
  gNextDraw = 0;
  setPictureNumberDraw(drawFromList);
  fill(3, source(L"a.gif", kAnimatedGif));
  ASSERT_EQ(record(3), pictureFolder + L"\\30000.GIF");
  ASSERT_TRUE(DeleteFileW(record(3).c_str()));
  fill(3, source(L"s.gif", kStillGif));
  // The slot's own record of 30000 does not block the name once its file is gone; compare slot 6's
  // record of 50000, which did block it.
  EXPECT_EQ(record(3), pictureFolder + L"\\30000.GIF");
  EXPECT_EQ(readFile(pictureFolder + L"\\30000.GIF"), kStillGif);
  EXPECT_TRUE(buttonShown(3));
}

}  // namespace

namespace {

// A left click on a filled slot reports its picture for sending; an empty slot reports nothing. Each dialog
// the panel showed is reported as closed, so the coordinator can put its windows back on top.
TEST_F(PicturePanelTest, ALeftClickOnAFilledSlotReportsItsPicture) {
  openPanel();
  fill(3, source(L"a.png", kPng));
  // The file dialog of the one fill counts as one closed dialog.
  EXPECT_EQ(events.dialogsClosed, 1);
  // Sends what a box would send, with the slot number as the control id and the box as sender.
  // Slot 5 is empty.
  for (PictureSlot slot : {3, 5})
    SendMessageW(picturePanelWindow(), WM_COMMAND, MAKEWPARAM(slot, kPictureBoxLeftClick),
                 reinterpret_cast<LPARAM>(slotBox(slot)));
  // Only slot 3 is reported, and the path reported is its recorded copy.
  EXPECT_EQ(events.chosen, std::vector<std::wstring>{record(3)});
}

}  // namespace
