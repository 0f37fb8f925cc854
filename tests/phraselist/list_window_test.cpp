#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>

#include "core/app_state.h"
#include "core/files.h"
#include "core/phrase_store.h"
#include "phraselist/list_menu.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/support/list_fixture.h"
#include "settings/settings_window.h"

namespace {

const std::vector<std::wstring> kPhrases = {L"您好，在的", L"稍等，我查一下", L"好的，马上发货", L"谢谢惠顾 👍"};

RECT windowRect(HWND w) {
  RECT rc{};
  GetWindowRect(w, &rc);
  return rc;
}

TEST(PhraseList, ShowsTheStoredPhrasesSizedToThem) {
  StoreFolder store;
  openListWith(store, kPhrases);
  EXPECT_EQ(shownRows(), kPhrases);
  EXPECT_EQ(appState.phraseCount, 4);
  const RECT w = windowRect(phraseListWindow());
  const RECT l = windowRect(phraseListControl());
  EXPECT_EQ(w.right - w.left, 450);  // width step 10
  EXPECT_EQ(w.bottom - w.top, 4 * 23 + 2);
  EXPECT_EQ(l.left - w.left, 1);
  EXPECT_EQ(l.top - w.top, 1);
  EXPECT_EQ(l.right - l.left, 448);
  EXPECT_EQ(l.bottom - l.top, 4 * 23);
  // The list never takes the activation.
  EXPECT_TRUE(GetWindowLongW(phraseListWindow(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_NE(GetForegroundWindow(), phraseListWindow());
}

TEST(PhraseList, MissingStoreIsCreatedWithTheSeedPhrases) {
  StoreFolder store;
  appState.databasePath = store.databasePath();
  appState.listWidth = 1;
  appState.listFontSize = 14;
  loadPhraseList();
  ASSERT_TRUE(phraseListWindow());
  EXPECT_TRUE(files::exists(store.databasePath()));
  EXPECT_EQ(shownRows(), seedPhrases());
  EXPECT_EQ(store.readPhrases(), seedPhrases());
}

// What the screen shows at a point of the list control.
COLORREF screenPixel(POINT client) {
  ClientToScreen(phraseListControl(), &client);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, client.x, client.y);
  ReleaseDC(nullptr, screen);
  return c;
}

TEST(PhraseList, RowsTakeTheHeightAndStripesOfEachFontSize) {
  StoreFolder store;
  openListWith(store, {L"一", L"二", L"三", L"四"}, 10);
  movePointerTo({1500, 900});  // nothing highlighted
  RECT first{LVIR_BOUNDS};
  SendMessageW(phraseListControl(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.bottom - first.top, 17);  // the size the list opens with, not the design font's height
  const COLORREF pale = RGB(240, 250, 255), line = RGB(72, 96, 101), white = RGB(255, 255, 255);
  for (int size = 6; size <= 20; size += 2) {
    SCOPED_TRACE(size);
    appState.listFontSize = size;
    setListBackground();
    placePhraseList();
    const int h = rowHeightFor(size);
    RECT row{LVIR_BOUNDS};
    SendMessageW(phraseListControl(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.bottom - row.top, h);
    EXPECT_EQ(row.top, h);
    RedrawWindow(phraseListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const int x = 400;  // right of any text
    const struct {
      int y;
      COLORREF colour;
    } expected[] = {{h / 2, pale}, {h, line}, {h + h / 2, white}, {2 * h - 1, line}, {2 * h + h / 2, pale},
                    {3 * h, line}, {4 * h - 1, line}};
    for (const auto& e : expected)
      EXPECT_TRUE(pumpUntil([&] { return screenPixel({x, e.y}) == e.colour; }, 3000))
          << "y " << e.y << " shows " << std::hex << screenPixel({x, e.y});
  }
}

// The settings window re-stripes the list when a font size is chosen and places it when it closes.
TEST(PhraseList, FontSizeChosenInTheSettingsWindowResizesTheRows) {
  StoreFolder store;
  openListWith(store, kPhrases, 8);
  HWND settings = loadSettingsModeless();
  ASSERT_TRUE(settings);
  HWND sizes = GetDlgItem(settings, settings_ids::kFontSize);
  SendMessageW(sizes, CB_SETCURSEL, 7, 0);  // 20 points
  SendMessageW(settings, WM_COMMAND, MAKEWPARAM(settings_ids::kFontSize, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
  ASSERT_EQ(appState.listFontSize, 20);
  DestroyWindow(settings);
  RECT row{LVIR_BOUNDS};
  SendMessageW(phraseListControl(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.bottom - row.top, 31);
  const RECT w = windowRect(phraseListWindow());
  EXPECT_EQ(w.bottom - w.top, 4 * 31 + 2);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(phraseListControl(), WM_GETFONT, 0, 0)), sizeof(font), &font);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(20, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
}

// A list taller than the screen scrolls with its scroll bar, and the typing window keeps the focus.
TEST(PhraseList, ATallListScrollsByItsScrollBar) {
  StoreFolder store;
  TypingWindow typing;
  std::vector<std::wstring> many;
  for (int i = 1; i <= 80; ++i) many.push_back(std::to_wstring(i));
  openListWith(store, many);
  const RECT l = windowRect(phraseListControl());
  ASSERT_LT(l.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(SendMessageW(phraseListControl(), LVM_GETTOPINDEX, 0, 0), 0);
  // In the trough just above the down arrow: a page down.
  movePointerTo({l.right - GetSystemMetrics(SM_CXVSCROLL) / 2, l.bottom - GetSystemMetrics(SM_CYVSCROLL) - 10});
  clickLeft();
  EXPECT_TRUE(pumpUntil([] { return SendMessageW(phraseListControl(), LVM_GETTOPINDEX, 0, 0) > 0; }));
  EXPECT_TRUE(typing.hasForegroundAndFocus());
  movePointerTo(rowCentre(static_cast<int>(SendMessageW(phraseListControl(), LVM_GETTOPINDEX, 0, 0)) + 1));
  EXPECT_TRUE(pumpUntil([] { return selectedRow() == SendMessageW(phraseListControl(), LVM_GETTOPINDEX, 0, 0) + 1; }));
}

TEST(PhraseList, PointingHighlightsTheRowUnderThePointer) {
  StoreFolder store;
  openListWith(store, kPhrases);
  for (int row : {2, 0, 3}) {
    // A pointer glides: the last step before the row's centre comes from just beside it.
    const POINT centre = rowCentre(row);
    movePointerTo({centre.x - 3, centre.y});
    movePointerTo(centre);
    EXPECT_TRUE(pumpUntil([&] { return selectedRow() == row; })) << "row " << row;
    EXPECT_EQ(GetCapture(), phraseListControl());
  }
  movePointerTo({1500, 900});
  EXPECT_TRUE(pumpUntil([] { return selectedRow() == -1 && appState.pointerInside == 0; }));
  EXPECT_NE(GetCapture(), phraseListControl());
}

// A click pastes the row under the pointer into the window the user types in, which keeps the
// foreground and the focus; the list hides afterwards unless it is resident.
TEST(PhraseList, ClickPastesIntoTheTypingWindowAndKeepsItsFocus) {
  for (int resident : {0, 1}) {
    SCOPED_TRACE(resident);
    StoreFolder store;
    TypingWindow typing;
    ASSERT_TRUE(typing.hasForegroundAndFocus());
    appState.residentList = resident;
    openListWith(store, kPhrases);
    SetWindowPos(phraseListWindow(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    movePointerTo(rowCentre(1));
    ASSERT_TRUE(pumpUntil([] { return selectedRow() == 1; }));
    clickLeft();
    EXPECT_TRUE(pumpUntil([&] { return GetWindowTextLengthW(typing.window()) > 0; }));
    wchar_t typed[256] = {};
    GetWindowTextW(typing.window(), typed, 256);
    EXPECT_EQ(std::wstring(typed), kPhrases[1]);
    EXPECT_TRUE(typing.hasForegroundAndFocus());
    EXPECT_EQ(IsWindowVisible(phraseListWindow()) != FALSE, resident == 1);
    movePointerTo({1500, 900});
    DestroyWindow(phraseListWindow());
  }
}

// Presses the keys once the list's menu is open, from a thread of its own: the menu's loop runs on this one.
class MenuKeys {
 public:
  explicit MenuKeys(std::vector<WORD> keys)
      : worker_([this, keys] {
          const ULONGLONG end = GetTickCount64() + 10000;
          HWND menu = nullptr;
          while (!(menu = FindWindowW(L"#32768", nullptr)) || !IsWindowVisible(menu)) {
            if (GetTickCount64() > end) return;
            Sleep(20);
          }
          opened_ = true;
          for (WORD key : keys) {
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wVk = in[1].ki.wVk = key;
            in[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, in, sizeof(INPUT));
            Sleep(50);
          }
        }) {}
  ~MenuKeys() { worker_.join(); }
  bool opened() const { return opened_; }

 private:
  std::atomic<bool> opened_{false};
  std::thread worker_;
};

TEST(PhraseList, MenuItemsByRealInputAndTheTypingWindowGetsItsFocusBack) {
  const struct {
    const char* name;
    std::vector<WORD> keys;
    std::vector<std::wstring> rowsAfter;
    int reorderMode;
  } cases[] = {
      {"Esc closes it", {VK_ESCAPE}, kPhrases, 0},
      {"开启排序", {VK_DOWN, VK_RETURN}, kPhrases, 1},
      {"删除 the row", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {kPhrases[0], kPhrases[2], kPhrases[3]}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreFolder store;
    TypingWindow typing;
    openListWith(store, kPhrases);
    movePointerTo(rowCentre(1));
    ASSERT_TRUE(pumpUntil([] { return selectedRow() == 1; }));
    {
      MenuKeys keys(c.keys);
      clickRight();
      EXPECT_TRUE(pumpUntil([&] { return keys.opened(); }));
    }
    EXPECT_TRUE(pumpUntil([&] { return typing.hasForegroundAndFocus(); }));
    // The list stays shown on top of the typing window.
    EXPECT_TRUE(IsWindowVisible(phraseListWindow()));
    EXPECT_EQ(WindowFromPoint(rowCentre(0)), phraseListControl());
    EXPECT_EQ(appState.menuItemIndex, 1);
    EXPECT_EQ(appState.reorderMode, c.reorderMode);
    EXPECT_EQ(reorderMenuCaption(), c.reorderMode ? L"结束排序" : L"开启排序");
    EXPECT_EQ(shownRows(), c.rowsAfter);
    EXPECT_EQ(store.readPhrases(), c.rowsAfter);
    const RECT w = windowRect(phraseListWindow());
    EXPECT_EQ(w.bottom - w.top, static_cast<int>(c.rowsAfter.size()) * 23 + 2);
    movePointerTo({1500, 900});
    DestroyWindow(phraseListWindow());
  }
}

TEST(PhraseList, EditOpensTheSettingsWindowAtTheRowAndHidesTheList) {
  StoreFolder store;
  openListWith(store, kPhrases);
  appState.menuItemIndex = 2;
  editRowPhrase();
  ASSERT_TRUE(settingsWindow());
  HWND numbers = GetDlgItem(settingsWindow(), settings_ids::kNumberList);
  HWND editor = GetDlgItem(settingsWindow(), settings_ids::kEditor);
  EXPECT_EQ(SendMessageW(numbers, CB_GETCURSEL, 0, 0), 2);
  wchar_t shown[256] = {};
  GetWindowTextW(editor, shown, 256);
  EXPECT_EQ(std::wstring(shown), kPhrases[2]);
  EXPECT_FALSE(IsWindowVisible(phraseListWindow()));
  DestroyWindow(settingsWindow());
}

TEST(PhraseList, MenuWithoutARowDoesNothing) {
  StoreFolder store;
  openListWith(store, kPhrases);
  appState.menuItemIndex = -1;
  deleteRowPhrase();
  editRowPhrase();
  EXPECT_EQ(store.readPhrases(), kPhrases);
  EXPECT_EQ(shownRows(), kPhrases);
  EXPECT_FALSE(settingsWindow());
  EXPECT_TRUE(IsWindowVisible(phraseListWindow()));
}

}  // namespace
