#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "core/monitors.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/support/list_fixture.h"
#include "support/menu_keys.h"

namespace {

const std::vector<std::wstring> kPhrases = {L"您好，在的", L"稍等，我查一下", L"好的，马上发货", L"谢谢惠顾 👍"};

RECT windowRect(HWND w) {
  RECT rc{};
  GetWindowRect(w, &rc);
  return rc;
}

TEST(PhraseList, ShowsThePhrasesSizedToThem) {
  ShownList list(kPhrases);
  EXPECT_EQ(shownRows(*list), kPhrases);
  const RECT w = windowRect(list->window());
  const RECT l = windowRect(list->listControl());
  EXPECT_EQ(w.right - w.left, 450);  // width step 10
  EXPECT_EQ(w.bottom - w.top, 4 * 23 + 2 + PhraseList::kStripHeight);
  EXPECT_EQ(l.left - w.left, 1);
  EXPECT_EQ(l.top - w.top, 1 + PhraseList::kStripHeight);  // below the search strip
  EXPECT_EQ(l.right - l.left, 448);
  EXPECT_EQ(l.bottom - l.top, 4 * 23);
  // The list never takes the activation.
  EXPECT_TRUE(GetWindowLongW(list->window(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_NE(GetForegroundWindow(), list->window());
}

// The lengths of the list follow the DPI of the monitor it is placed on: the strip, the tabs, the rows below
// them (where the control sits), the text inset, the number gutter and the drag label.
TEST(PhraseList, TheLayoutScalesWithTheDpi) {
  const struct {
    unsigned dpi;
    int strip, tabs, indent, gutter, label, labelOffset, tabPadding;
  } cases[] = {{96, 24, 22, 4, 18, 24, 6, 16}, {144, 36, 33, 6, 27, 36, 9, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    ShownList list(kPhrases);
    list->setRows(phraseRows(kPhrases, {L"默认", L"售后"}, {0, 0, 1, 1}));
    MonitorArea monitor = currentMonitors().front();
    monitor.dpi = c.dpi;
    list->placeBeside(RECT{0, 0, 140, 0}, monitor);
    const ListLayout& l = list->layout();
    EXPECT_EQ(l.strip.top, 1);
    EXPECT_EQ(l.strip.bottom - l.strip.top, c.strip);
    EXPECT_EQ(l.tabs.top, l.strip.bottom);
    EXPECT_EQ(l.tabs.bottom - l.tabs.top, c.tabs);
    EXPECT_EQ(l.rows.top, l.tabs.bottom);
    EXPECT_EQ(l.textIndent, c.indent);
    EXPECT_EQ(l.numberWidth, c.gutter);
    EXPECT_EQ(l.labelHeight, c.label);
    EXPECT_EQ(l.labelOffset, c.labelOffset);
    // The control lies on the rows' rectangle, inside the one-pixel frame.
    RECT control = windowRect(list->listControl());
    MapWindowPoints(nullptr, list->window(), reinterpret_cast<POINT*>(&control), 2);
    EXPECT_TRUE(EqualRect(&control, &l.rows)) << control.left << "," << control.top << "," << control.right << "," << control.bottom;
    RECT client{};
    GetClientRect(list->window(), &client);
    EXPECT_EQ(l.rows.right, client.right - 1);
    EXPECT_EQ(l.rows.bottom, client.bottom - 1);
    // Each tab is its caption's width in the strip font and the padding, on the tabs' row.
    const RECT tab = list->tabRect(1);
    EXPECT_EQ(tab.top, l.tabs.top);
    EXPECT_EQ(tab.bottom, l.tabs.bottom);
    EXPECT_EQ(tab.left, list->tabRect(0).right);
    EXPECT_GT(tab.right - tab.left, c.tabPadding);
  }
}

// A phrase with a line break is painted on one line with "↵" for the break (a glyph of the list's font, where
// the break itself draws boxes), exactly as a phrase with the mark itself; the control still gives out the
// phrase as stored, which is what is sent.
TEST(PhraseList, ALineBreakIsPaintedAsAMark) {
  const std::wstring broken = L"退货请寄回，\r\n运费我们出", marked = L"退货请寄回，\x21B5运费我们出";
  ShownList list({broken, L"一", marked, L"二", L"换行\n单独\r回车"});
  EXPECT_EQ(list->paintedText(0), marked);
  EXPECT_EQ(list->paintedText(4), L"换行\x21B5单独\x21B5回车");
  EXPECT_EQ(shownRows(*list)[0], broken);

  HWND control = list->listControl();
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  std::vector<WORD> glyphs(marked.size());
  GetGlyphIndicesW(dc, marked.c_str(), static_cast<int>(marked.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for character " << i;

  // Rows 0 and 2 share a stripe: what the screen shows of them is the same.
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  auto capture = [&](int row) {
    RECT rc{LVIR_BOUNDS};
    SendMessageW(control, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(control);
    for (LONG y = rc.top; y < rc.bottom; ++y)
      for (LONG x = rc.left; x < rc.right; ++x) pixels.push_back(GetPixel(screen, x, y));
    ReleaseDC(control, screen);
    return pixels;
  };
  const std::vector<COLORREF> first = capture(0), third = capture(2);
  EXPECT_TRUE(first == third) << "the row with the line break looks different from the row with the mark";
}

// What the screen shows at a point of the list control.
COLORREF screenPixel(HWND control, POINT client) {
  ClientToScreen(control, &client);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, client.x, client.y);
  ReleaseDC(nullptr, screen);
  return c;
}

TEST(PhraseList, RowsTakeTheHeightAndStripesOfEachFontSize) {
  ShownList list({L"一", L"二", L"三", L"四"}, 10);
  HWND control = list->listControl();
  RECT first{LVIR_BOUNDS};
  SendMessageW(control, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.bottom - first.top, 17);  // the size the list opens with, not the design font's height
  const COLORREF pale = RGB(240, 250, 255), line = RGB(72, 96, 101), white = RGB(255, 255, 255);
  for (int size = 6; size <= 20; size += 2) {
    SCOPED_TRACE(size);
    list->setLayout(size, 10);
    list.place();
    const int h = rowHeightFor(size);
    RECT row{LVIR_BOUNDS};
    SendMessageW(control, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.bottom - row.top, h);
    EXPECT_EQ(row.top, h);
    const RECT w = windowRect(list->window());
    EXPECT_EQ(w.bottom - w.top, 4 * h + 2 + PhraseList::kStripHeight);
    RedrawWindow(list->window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const int x = 400;  // right of any text
    const struct {
      int y;
      COLORREF colour;
    } expected[] = {{h / 2, pale}, {h, line}, {h + h / 2, white}, {2 * h - 1, line}, {2 * h + h / 2, pale},
                    {3 * h, line}, {4 * h - 1, line}};
    for (const auto& e : expected)
      EXPECT_TRUE(pumpUntil([&] { return screenPixel(control, {x, e.y}) == e.colour; }, 3000))
          << "y " << e.y << " shows " << std::hex << screenPixel(control, {x, e.y});
  }
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(20, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
}

// A list taller than the screen scrolls with its scroll bar, and the typing window keeps the focus.
TEST(PhraseList, ATallListScrollsByItsScrollBar) {
  TypingWindow typing;
  std::vector<std::wstring> many;
  for (int i = 1; i <= 80; ++i) many.push_back(std::to_wstring(i));
  ShownList list(many);
  HWND control = list->listControl();
  const RECT l = windowRect(control);
  ASSERT_LT(l.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(SendMessageW(control, LVM_GETTOPINDEX, 0, 0), 0);
  // In the trough just above the down arrow: a page down.
  movePointerTo({l.right - GetSystemMetrics(SM_CXVSCROLL) / 2, l.bottom - GetSystemMetrics(SM_CYVSCROLL) - 10});
  clickLeft();
  EXPECT_TRUE(pumpUntil([&] { return SendMessageW(control, LVM_GETTOPINDEX, 0, 0) > 0; }));
  EXPECT_TRUE(typing.hasForegroundAndFocus());
  EXPECT_TRUE(list.events.chosen.empty());
  const int below = static_cast<int>(SendMessageW(control, LVM_GETTOPINDEX, 0, 0)) + 1;
  movePointerTo(rowCentre(*list, below));
  EXPECT_TRUE(pumpUntil([&] { return list->selectedRow() == below; }));
}

TEST(PhraseList, PointingHighlightsTheRowUnderThePointer) {
  ShownList list(kPhrases);
  for (int row : {2, 0, 3}) {
    movePointerTo(rowCentre(*list, row));
    EXPECT_TRUE(pumpUntil([&] { return list->selectedRow() == row; })) << "row " << row;
    EXPECT_TRUE(list->pointerInside());
    EXPECT_EQ(GetCapture(), list->listControl());
  }
  movePointerTo(kPointerAway);
  EXPECT_TRUE(pumpUntil([&] { return list->selectedRow() == -1 && !list->pointerInside(); }));
  EXPECT_NE(GetCapture(), list->listControl());
}

// A click reports the row under the pointer and leaves the foreground and the focus where they were.
TEST(PhraseList, AClickReportsTheRowAndKeepsTheTypingWindowsFocus) {
  TypingWindow typing;
  ShownList list(kPhrases);
  movePointerTo(rowCentre(*list, 1));
  ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 1; }));
  clickLeft();
  EXPECT_TRUE(pumpUntil([&] { return !list.events.chosen.empty(); }));
  EXPECT_EQ(list.events.chosen, rowIds({1}));
  EXPECT_TRUE(typing.hasForegroundAndFocus());
  EXPECT_TRUE(IsWindowVisible(list->window()));  // hiding is the coordinator's decision
}

// The menu "功能" by real input: what it reports, and the typing window gets the foreground back.
TEST(PhraseList, MenuItemsByRealInputAndTheTypingWindowGetsItsFocusBack) {
  const struct {
    const char* name;
    std::vector<WORD> keys;
    bool reorderMode;
    std::vector<int> edits, deletes;
  } cases[] = {
      {"Esc closes it", {VK_ESCAPE}, false, {}, {}},
      {"开启排序", {VK_DOWN, VK_RETURN}, true, {}, {}},
      {"修改 the row", {VK_DOWN, VK_DOWN, VK_RETURN}, false, {1}, {}},
      {"删除 the row", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, false, {}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingWindow typing;
    ShownList list(kPhrases);
    movePointerTo(rowCentre(*list, 1));
    ASSERT_TRUE(pumpUntil([&] { return list->selectedRow() == 1; }));
    {
      MenuKeys keys(c.keys);
      clickRight();
      EXPECT_TRUE(pumpUntil([&] { return keys.opened(); }));
    }
    EXPECT_TRUE(pumpUntil([&] { return typing.hasForegroundAndFocus(); }));
    EXPECT_EQ(list.events.menusClosed, 1);
    EXPECT_EQ(list.events.edits, rowIds(c.edits));
    EXPECT_EQ(list.events.deletes, rowIds(c.deletes));
    EXPECT_TRUE(list.events.chosen.empty());
    EXPECT_EQ(list->inReorderMode(), c.reorderMode);
    EXPECT_EQ(list->reorderMenuCaption(), c.reorderMode ? L"结束排序" : L"开启排序");
    // The list stays shown on top of the typing window, with its rows as they were.
    EXPECT_TRUE(IsWindowVisible(list->window()));
    EXPECT_EQ(WindowFromPoint(rowCentre(*list, 0)), list->listControl());
    EXPECT_EQ(shownRows(*list), kPhrases);
  }
}

}  // namespace
