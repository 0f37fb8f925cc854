// Drives the real settings window through its controls over a throwaway data folder; a recording fake
// of its Events is what the window reported.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/dpi.h"
#include "core/files.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"
#include "settings/backup_restore.h"
#include "settings/phrase_transfer.h"
#include "settings/settings_window.h"
#include "support/library_transfer.h"
#include "support/phrase_store_files.h"
#include "support/settings_support.h"
#include "support/store_write_lock.h"
#include "support/temp_folder.h"

namespace {

using namespace settings_ids;
using namespace settings_support;
using Preference = SettingsWindow::Preference;

// Turns a wide string into UTF-8 so gtest failure messages can print it; describe and the transfer
// tests stream their text through it.
std::string narrow(const std::wstring& s) { return text::toUtf8(s); }

// Compares field by field the six preferences that the controls report. settingsPage is not among
// them, because page changes reach RecordingEvents separately and land in pagesReported.
bool samePreferences(const Preferences& a, const Preferences& b) {
  return a.sendKey == b.sendKey && a.residentList == b.residentList && a.f4Enabled == b.f4Enabled &&
         a.listFontSize == b.listFontSize && a.listWidthStep == b.listWidthStep && a.mostUsedFirst == b.mostUsedFirst;
}

// Records every callback the window makes so a test can act first and check afterwards. The
// vectors and counters only grow, so a test that reopens the window in a loop clears what it reads
// before each case.
class RecordingEvents final : public SettingsWindow::Events {
 public:
  // One preference report: which preference was used, and a copy of all preferences as the window
  // held them at that moment.
  struct Reported {
    Preference which;
    Preferences now;
  };
  // What one settingsClosed call said. Defaulted equality lets EXPECT_EQ compare a whole report,
  // e.g. Closed{false, true} for a closing after only the font size changed.
  struct Closed {
    bool phrasesChanged, layoutChanged;
    bool operator==(const Closed&) const = default;
  };

  // Page switches go to pagesReported and every other preference goes to reported, so the
  // preference tests can require an empty reported list even while pages change.
  void preferenceChanged(Preference which, const Preferences& now) override {
    if (which == Preference::settingsPage)
      pagesReported.push_back(now.settingsPage);
    else
      reported.push_back({which, now});
  }
  void dataRestored() override { ++restored; }
  // Kept as a list rather than a flag, so closeAndReport can check that exactly one closing was
  // reported.
  void settingsClosed(bool phrasesChanged, bool layoutChanged) override {
    closed.push_back({phrasesChanged, layoutChanged});
  }
  void exitRequested() override { ++exits; }

  std::vector<Reported> reported;  // every preference but the page shown
  std::vector<int> pagesReported;
  int restored = 0;
  std::vector<Closed> closed;
  int exits = 0;
};

// Each test gets its own temporary folder and a store path inside it. open() builds the library
// and the window from the fixture's current fields, so a test writes the store, changes
// preferences_ or changes databasePath_ before calling it.
class SettingsWindowTest : public ::testing::Test {
 protected:
  // Can be called again in one test. The window it makes replaces the one held before, and it
  // returns null if creation failed, which every caller asserts against.
  SettingsWindow* open() {
    // A new PhraseLibrary on every call, so phrases, groups and damage written to disk before this
    // call are what the window sees.
    library_ = std::make_unique<PhraseLibrary>(databasePath_);  // reads the store as the test left it
    // No monitor is given, so the window places itself by the primary screen; TabsBringUpPages
    // checks that against SM_CXSCREEN and SM_CYSCREEN. The fixture's pictureCheck_ takes the place
    // of the real picture check.
    settings_ = SettingsWindow::create(events_, {*library_, folder_.path(), std::nullopt, pictureCheck_}, preferences_);
    return settings_.get();
  }
  // After the window closes, settings_ still exists, but window() comes back null, as
  // ClosingReportsWhatChanged expects.
  HWND window() const { return settings_ ? settings_->window() : nullptr; }
  // Built afresh from the current handle on every call, so it always wraps the window most
  // recently opened.
  SettingsControls controls() const { return SettingsControls(window()); }
  HWND control(int id) const { return controls().control(id); }
  void storePhrases(const std::vector<std::wstring>& phrases) { writeStorePhrases(databasePath_, phrases); }
  std::vector<std::wstring> storedPhrases() const { return readStorePhrases(databasePath_); }

  // What closing the window reports: whether phrases and whether the layout changed.
  RecordingEvents::Closed closeAndReport() {
    // Closes through the controls, the same way the user would, and not by destroying settings_,
    // so the window's own close path sends settingsClosed.
    controls().close();
    EXPECT_FALSE(settings_->isOpen());
    EXPECT_EQ(events_.closed.size(), 1u);
    // If nothing was reported, a default Closed is returned so the caller's comparison still runs
    // after the failed size check, instead of reading from an empty vector.
    return events_.closed.empty() ? RecordingEvents::Closed{} : events_.closed.back();
  }

  // Reads the font the editor actually uses. lfHeight is negative for a character height, which is
  // how pointsToHeight expresses it too.
  int editorFontHeight() const {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(kEditor), WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font.lfHeight;
  }
  // Converts points to a negative logical height at the screen's DPI. For example, 14 points at 96
  // DPI gives MulDiv(14, 96, 72) = 19, since MulDiv rounds 18.67 to the nearest whole number, so
  // the result is -19.
  static int pointsToHeight(int points) {
    HDC screen = GetDC(nullptr);
    // The DC is released before returning so repeated calls do not hold screen DCs.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return height;
  }

  // Declared before databasePath_ because members are built in declaration order and
  // databasePath_'s initialiser needs the folder.
  TempFolder folder_;
  std::wstring databasePath_ = folder_.file(L"Tvl.edb");
  Preferences preferences_;
  // Captures the message boxes the window shows; tests read them through shown() to check which
  // box appeared, with what title and type.
  RecordedMessages messages_;
  // Declared before settings_, and members are destroyed in reverse order, so the window goes
  // first while the events, library and folder it was given still exist.
  RecordingEvents events_;
  std::unique_ptr<PhraseLibrary> library_;
  std::unique_ptr<SettingsWindow> settings_;
  // Stands in for the picture panel's check: a file whose name ends so is a picture.
  PictureCheck pictureCheck_ = [](const std::wstring& file) -> std::optional<std::wstring> {
    // The returned extension is used to name the copied picture; APictureIsGiven expects
    // "<id>.PNG" in the data folder. Returning nullopt makes the window refuse the file.
    return file.ends_with(L"good.png") ? std::optional<std::wstring>(L".PNG") : std::nullopt;
  };
};

// MapWindowPoints on two POINTs converts a screen rectangle into the parent's client coordinates,
// so controls can be compared with their page or their window.
RECT rectIn(HWND control, HWND parent) {
  RECT r{};
  GetWindowRect(control, &r);
  // A RECT is laid out as two POINTs, which lets one call map both corners.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Edges are inclusive, so a control flush with the page's client edge still counts as inside.
bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Uses IntersectRect, which reports no intersection for an empty common area. Two rectangles that
// only touch, such as a.right == b.left, therefore count as disjoint, so neighbouring controls
// that touch pass.
bool disjoint(const RECT& a, const RECT& b) {
  RECT common{};
  return !IntersectRect(&common, &a, &b);
}

// Id and caption, used only to say which control failed.
std::string describe(HWND c) { return std::to_string(GetDlgCtrlID(c)) + " " + narrow(ui::windowText(c)); }

// The group box style sits in the BS_TYPEMASK bits of the style, so a masked comparison tells it
// apart from check boxes and push buttons, which are also of the Button class.
bool isGroupBox(HWND c) {
  wchar_t cls[32] = {};
  GetClassNameW(c, cls, 32);
  // The class name is compared without regard to case.
  return lstrcmpiW(cls, L"Button") == 0 && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The width and height a control's caption needs in its own font: the text, and for a check box its box.
SIZE captionNeeds(HWND c) {
  // Measures the caption with the control's own font. The default font of a fresh DC would give
  // widths that do not match what is drawn.
  const std::wstring caption = ui::windowText(c);
  HDC dc = GetDC(c);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  SelectObject(dc, before);
  ReleaseDC(c, dc);
  wchar_t cls[32] = {};
  GetClassNameW(c, cls, 32);
  const LONG type = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
  // Only auto check boxes and push buttons get a width allowance on top of the text. The allowance
  // is given in 96-DPI pixels and scaled to the window's DPI; for example, the push button's 6
  // becomes MulDiv(6, 144, 96) = 9 at 144 DPI. Static controls and group boxes are measured by
  // their text alone.
  if (lstrcmpiW(cls, L"Button") == 0 && type == BS_AUTOCHECKBOX) text.cx += MulDiv(13 + 6, dpi::ofWindow(c), 96);
  if (lstrcmpiW(cls, L"Button") == 0 && type == BS_PUSHBUTTON) text.cx += MulDiv(6, dpi::ofWindow(c), 96);
  return text;
}

// Every control of the page within the page, no two overlapping except inside a group box they lie wholly
// within, and every caption wholly shown.
void expectPageFits(HWND page) {
  // The page's client area is the bound every control must stay within.
  RECT client{};
  GetClientRect(page, &client);
  std::vector<HWND> controls;
  // GW_CHILD followed by GW_HWNDNEXT walks only the page's direct children in z-order, not any
  // grandchildren.
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
  // ASSERT in a void helper ends only this helper. An empty list fails here instead of passing
  // vacuously.
  ASSERT_FALSE(controls.empty());
  for (HWND c : controls) {
    const RECT r = rectIn(c, page);
    EXPECT_TRUE(inside(r, client)) << describe(c) << " leaves its page";
    EXPECT_GT(r.right - r.left, 0) << describe(c);
    wchar_t cls[32] = {};
    GetClassNameW(c, cls, 32);
    // Captions are checked only for Button and Static controls. Edits and combo boxes hold content
    // rather than a fixed caption.
    if (lstrcmpiW(cls, L"Button") == 0 || lstrcmpiW(cls, L"Static") == 0) {
      const SIZE needs = captionNeeds(c);
      EXPECT_LE(needs.cx, r.right - r.left) << describe(c) << " cuts its caption";
      EXPECT_LE(needs.cy, r.bottom - r.top) << describe(c) << " cuts its caption";
    }
  }
  // Every pair is checked once (j starts after i), which is quadratic but small for one page.
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const RECT a = rectIn(controls[i], page), b = rectIn(controls[j], page);
      // Overlap is allowed only when one of the pair is a group box and the other lies wholly
      // inside it. A control straddling a box's edge fails.
      const bool boxAroundOther = (isGroupBox(controls[i]) && inside(b, a)) || (isGroupBox(controls[j]) && inside(a, b));
      EXPECT_TRUE(boxAroundOther || disjoint(a, b)) << describe(controls[i]) << " overlaps " << describe(controls[j]);
    }
  }
}

// Which control of each page, with what caption.
struct OnPage {
  // A control id and the page index it belongs to.
  int id, page;
  // The expected caption, compared exactly, spaces included. Null means the caption is not
  // checked, as for the combo boxes; L"" requires an empty caption.
  const wchar_t* text;
};
// Drives both the per-page visibility check and pageWindow, so every control that must show with
// its page needs an entry here.
constexpr OnPage kOnPages[] = {
    {kNumberLabel, settings_pages::kPhrases, L"序号："},  {kNumberList, settings_pages::kPhrases, nullptr},
    {kClear, settings_pages::kPhrases, L"清 空"},         {kAdd, settings_pages::kPhrases, L"添 加"},
    {kModify, settings_pages::kPhrases, L"修 改"},        {kDelete, settings_pages::kPhrases, L"删 除 "},
    {kEditor, settings_pages::kPhrases, L""},             {kMostUsedFirst, settings_pages::kPhrases, L"常用优先"},
    {kImport, settings_pages::kPhrases, L"导入"},         {kExport, settings_pages::kPhrases, L"导出"},
    {kGroupLabel, settings_pages::kPhrases, L"分组："},   {kGroup, settings_pages::kPhrases, nullptr},
    {kAddGroup, settings_pages::kPhrases, L"新建分组"},   {kRenameGroup, settings_pages::kPhrases, L"重命名"},
    {kDeleteGroup, settings_pages::kPhrases, L"删除分组"}, {kSendBox, settings_pages::kSend, L"自动发送"},
    {kEnterRule, settings_pages::kSend, L"Enrer键"},      {kCtrlEnterRule, settings_pages::kSend, L"Ctrl+Enter键"},
    {kFontSizeLabel, settings_pages::kList, L"字体大小："}, {kFontSize, settings_pages::kList, nullptr},
    {kListWidthLabel, settings_pages::kList, L"列表宽度："}, {kListWidth, settings_pages::kList, nullptr},
    {kListBox, settings_pages::kList, L"快捷列表"},       {kResident, settings_pages::kList, L"列表常驻"},
    {kF4, settings_pages::kList, L"弹出列表（F4)"},       {kDataBox, settings_pages::kData, L"软件功能"},
    {kBackup, settings_pages::kData, L"备份"},            {kRestore, settings_pages::kData, L"还原"},
    {kAbout, settings_pages::kData, L"关于"},             {kExit, settings_pages::kData, L"退出程序"},
};

// The window of a page: the parent of its controls.
HWND pageWindow(const SettingsWindow& settings, int page) {
  // Takes the parent of the first listed control on that page. All controls of a page are taken to
  // share that parent, and null comes back for a page with no entry.
  for (const OnPage& c : kOnPages)
    if (c.page == page) return GetParent(settings.control(c.id));
  return nullptr;
}

// The window is as large as its largest page needs, centred, with a tab per page; each control shows only
// with its page.
TEST_F(SettingsWindowTest, TabsBringUpPagesAndTheWindowFitsTheLargest) {
  // This window opens with no monitor given, so its placement is checked against the primary
  // screen below.
  ASSERT_NE(open(), nullptr);
  HWND window = this->window();
  EXPECT_EQ(ui::windowText(window), L"设置");
  const LONG style = GetWindowLongW(window, GWL_STYLE), exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  // A fixed-size window: there is no thick frame to resize it and no minimise or maximise box.
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  RECT outer{};
  GetWindowRect(window, &outer);
  // Centred to within one pixel, because halving an odd leftover size truncates.
  EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2, 1);
  EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, 1);

  HWND tabs = settings_->control(kTabs);
  ASSERT_NE(tabs, nullptr);
  const wchar_t* titles[] = {L"短语", L"发送", L"列表", L"数据"};
  // Exactly four tabs, titled in the order of the page indexes that showPage takes.
  ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
  for (int i = 0; i < 4; ++i) {
    wchar_t title[16] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    item.cchTextMax = 16;
    SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(title, titles[i]);
  }
  // The client area holds the tab control with a margin, and the tab control's display area every page.
  RECT client{}, tabsRect = rectIn(tabs, window);
  GetClientRect(window, &client);
  // The margin on the right equals the one on the left, and the margin at the bottom equals the
  // one at the top.
  EXPECT_EQ(client.right - tabsRect.right, tabsRect.left);
  EXPECT_EQ(client.bottom - tabsRect.bottom, tabsRect.top);
  RECT display = tabsRect;
  // TCM_ADJUSTRECT with FALSE shrinks the tab control's rectangle to its display area, the part
  // below the tab row where the pages must sit.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));

  // Default preferences open on the phrases page before any showPage call.
  EXPECT_EQ(settings_->shownPage(), settings_pages::kPhrases) << "the first page at the first opening";
  for (int page = 0; page < settings_pages::kCount; ++page) {
    SCOPED_TRACE(page);
    settings_->showPage(page);
    EXPECT_EQ(settings_->shownPage(), page);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), page);
    for (const OnPage& c : kOnPages) {
      SCOPED_TRACE(c.id);
      HWND control = settings_->control(c.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control, controls().control(c.id));
      // IsWindowVisible also needs the page and the window visible, so this holds a control to
      // being shown exactly when its own page is.
      EXPECT_EQ(IsWindowVisible(control) != FALSE, c.page == page);
      if (c.text) {
        EXPECT_EQ(ui::windowText(control), c.text);
      }
      if (c.page == page) {
        // Checks the page window, not just the control, so a page that spills past the display
        // area fails even if its controls are small.
        EXPECT_TRUE(inside(rectIn(GetParent(control), window), display)) << "the page lies in the tab's display area";
      }
    }
  }
  // The width entries run from 360px to 700px in steps of 10, 35 entries in all, so entry i reads
  // (360 + 10 * i)px; entry 34 is 700px.
  std::vector<std::wstring> widths;
  for (int px = 360; px <= 700; px += 10) widths.push_back(std::to_wstring(px) + L"px");
  EXPECT_EQ(controls().entries(kListWidth), widths);
  // Font sizes 6 to 20 in steps of 2, so size s sits at entry (s - 6) / 2; for example, 14 sits at
  // entry 4.
  EXPECT_EQ(controls().entries(kFontSize), (std::vector<std::wstring>{L"6", L"8", L"10", L"12", L"14", L"16", L"18", L"20"}));
}

// At 96 DPI and on a monitor of 144 DPI, nothing on any page leaves the page, overlaps or cuts its caption.
TEST_F(SettingsWindowTest, NothingOverlapsOrIsCutOnAnyPageAt96And144Dpi) {
  // The same window is laid out at 96 DPI first and then at 144, so the second pass also covers
  // rescaling an existing layout.
  ASSERT_NE(open(), nullptr);
  for (const UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    // The suggested rectangle is what WM_DPICHANGED carries; at 144 DPI it is 1050 by 750 pixels,
    // from MulDiv(700, 144, 96) and MulDiv(500, 144, 96).
    RECT suggested{100, 100, 100 + MulDiv(700, dpi, 96), 100 + MulDiv(500, dpi, 96)};
    // Sent directly, with the new DPI in both words of wParam, as the system sends it when a
    // window crosses to another monitor.
    SendMessageW(window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    for (int page = 0; page < settings_pages::kCount; ++page) {
      SCOPED_TRACE(page);
      settings_->showPage(page);
      expectPageFits(pageWindow(*settings_, page));
    }
  }
}

// Moved onto a monitor of 144 DPI (and back), the window stands at the suggested place, and its controls and
// fonts scale edge by edge: touching controls keep touching.
TEST_F(SettingsWindowTest, OnAMonitorOfAnotherDpiTheControlsAndFontsScale) {
  // Records each control's rectangle inside its parent as opened, before any DPI change, as the
  // reference both passes scale from.
  ASSERT_NE(open(), nullptr);
  HWND window = this->window();
  // Pairs of handle and rectangle, so one recorded rectangle is kept per listed control.
  std::vector<std::pair<HWND, RECT>> at96;
  for (const OnPage& c : kOnPages) {
    HWND control = settings_->control(c.id);
    at96.push_back({control, rectIn(control, GetParent(control))});
  }
  auto controlFontHeight = [](HWND c) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font.lfHeight;
  };
  // 144 first, then back to 96. The second pass must give back the recorded rectangles exactly, so
  // scaling leaves no rounding drift after a round trip.
  for (const UINT dpi : {144u, 96u}) {
    SCOPED_TRACE(dpi);
    RECT suggested{100, 120, 100 + MulDiv(700, dpi, 96), 120 + MulDiv(500, dpi, 96)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT outer{};
    GetWindowRect(window, &outer);
    // The window's top-left follows the suggested rectangle exactly.
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 120);
    for (const auto& [control, designed] : at96) {
      // dpi::scale of the recorded rectangle is the expected one. Scaling edges rather than sizes
      // is what keeps touching controls touching.
      const RECT expected = dpi::scale(designed, dpi);
      const RECT r = rectIn(control, GetParent(control));
      EXPECT_TRUE(EqualRect(&r, &expected)) << describe(control) << ": " << r.left << "," << r.top << "," << r.right << ","
                                            << r.bottom;
    }
    // The exit button's font is -12 at 96 DPI and -18 at 144, the 3/2 step.
    EXPECT_EQ(controlFontHeight(control(kExit)), dpi == 144 ? -18 : -12);
    // The editor's font is computed from listFontSize at the new DPI; for example, 12 points at
    // 144 DPI gives -MulDiv(12, 144, 72) = -24.
    EXPECT_EQ(editorFontHeight(), -MulDiv(preferences_.listFontSize, static_cast<int>(dpi), 72));
  }
}

// Opening selects the first number, shows its phrase and puts the focus in the editor.
TEST_F(SettingsWindowTest, OpensOnTheFirstStoredPhrase) {
  storePhrases({L"您好，请问有什么可以帮您？", L"稍等", L"再见"});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  // One entry per stored phrase, as built by the support numbers() helper.
  EXPECT_EQ(c.entries(kNumberList), numbers(3));
  EXPECT_EQ(c.selection(kNumberList), 0);
  EXPECT_EQ(c.editorText(), L"您好，请问有什么可以帮您？");
  EXPECT_EQ(GetFocus(), control(kEditor));
  // Each entry's item data is its 1-based number: position 0 holds 1, position 2 holds 3.
  for (int position = 0; position < 3; ++position)
    EXPECT_EQ(SendMessageW(control(kNumberList), CB_GETITEMDATA, position, 0), position + 1);

  // Picking an entry loads its phrase into the editor without any message box.
  c.choose(kNumberList, 2);
  EXPECT_EQ(c.editorText(), L"再见");
  EXPECT_TRUE(messages_.shown().empty());
}

// Each mark button puts its mark where the editor's selection is, replacing what is selected.
TEST_F(SettingsWindowTest, MarkButtonsInsertTheirMarksAtTheCaret) {
  // Only the editor changes here; the store keeps its single phrase, as the last check confirms.
  storePhrases({L"您好，再见"});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  EXPECT_EQ(ui::windowText(control(kFirstInsertMark + 3)), L"{剪贴板}");
  // EM_SETSEL counts UTF-16 units. The three characters "您好，" are three units, so 3 puts the caret
  // before "再见".
  SendMessageW(control(kEditor), EM_SETSEL, 3, 3);  // after "您好，"
  c.click(kFirstInsertMark);                        // {日期}
  c.click(kFirstInsertMark + 4);                    // {光标}
  EXPECT_EQ(c.editorText(), L"您好，{日期}{光标}再见");
  EXPECT_EQ(GetFocus(), control(kEditor));
  // Selecting everything (0 to -1) makes the next mark replace the whole text.
  SendMessageW(control(kEditor), EM_SETSEL, 0, -1);
  c.click(kFirstInsertMark + 3);
  EXPECT_EQ(c.editorText(), L"{剪贴板}");
  EXPECT_EQ(storedPhrases(), (std::vector<std::wstring>{L"您好，再见"})) << "inserting changes only the editor";
}

// No store is written before open(), so opening creates an empty store file with no phrases put
// into it.
TEST_F(SettingsWindowTest, MissingStoreIsCreatedEmptyWithoutSeeds) {
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  // The file exists right after open(), before anything is added.
  EXPECT_TRUE(files::exists(databasePath_));
  EXPECT_TRUE(storedPhrases().empty());
  EXPECT_TRUE(c.entries(kNumberList).empty());
  EXPECT_EQ(c.selection(kNumberList), CB_ERR);
  EXPECT_EQ(c.editorText(), L"");
  EXPECT_TRUE(IsWindowEnabled(control(kAdd)));
}

// The store path points into a folder that does not exist, so the store cannot be created. The
// window still opens, but Add is disabled.
TEST_F(SettingsWindowTest, StoreThatCannotBeCreatedDisablesAdd) {
  // Changed before open(), which reads databasePath_.
  databasePath_ = folder_.file(L"no such folder\\Tvl.edb");
  ASSERT_NE(open(), nullptr);
  EXPECT_FALSE(files::exists(databasePath_));
  EXPECT_FALSE(IsWindowEnabled(control(kAdd)));
  EXPECT_TRUE(controls().entries(kNumberList).empty());
}

// Each case opens a fresh window with the given preferences and checks that every control shows
// them without reporting anything.
TEST_F(SettingsWindowTest, ControlsShowThePreferencesGiven) {
  struct Case {
    int fontSize, listWidthStep;
    SendKey sendKey;
    bool resident, f4;
    int fontSelection, widthSelection;
  };
  // A width step is shown at entry step - 1 for steps 1 to 35. Step 9 is entry 8 (440px) and step
  // 35 is entry 34 (700px). Steps 0 and 40 have no entry, so nothing is selected (CB_ERR).
  static constexpr Case kCases[] = {
      {14, 9, SendKey::none, false, false, 4, 8},
      {20, 40, SendKey::enter, true, true, 7, CB_ERR},  // a width out of range, which reading never gives
      {6, 0, SendKey::ctrlEnter, false, false, 0, CB_ERR},
      {10, 35, SendKey::none, false, true, 2, 34},
  };
  for (const Case& c : kCases) {
    // A number that tells the cases apart, e.g. 14009 for font size 14 with step 9.
    SCOPED_TRACE(c.fontSize * 1000 + c.listWidthStep);
    // Aggregate initialisation in Preferences' declaration order: send key, resident list, F4,
    // font size, width step. The remaining fields keep their defaults.
    preferences_ = {c.sendKey, c.resident, c.f4, c.fontSize, c.listWidthStep};
    ASSERT_NE(open(), nullptr);
    const SettingsControls shown = controls();
    EXPECT_EQ(shown.selection(kFontSize), c.fontSelection);
    EXPECT_EQ(shown.selection(kListWidth), c.widthSelection);
    EXPECT_EQ(editorFontHeight(), pointsToHeight(c.fontSize));
    EXPECT_EQ(shown.ticked(kEnterRule), c.sendKey == SendKey::enter);
    EXPECT_EQ(shown.ticked(kCtrlEnterRule), c.sendKey == SendKey::ctrlEnter);
    EXPECT_EQ(shown.ticked(kResident), c.resident);
    EXPECT_EQ(shown.ticked(kF4), c.f4);
    // Destroyed before the check and before the next open, so neither showing the preferences nor
    // destroying the window may report a preference.
    settings_.reset();
    EXPECT_TRUE(events_.reported.empty());  // showing a preference never changes it
  }
}

// One phrase edit. The store starts as stored; the user picks an entry (or none), types, and
// presses button. The case then expects the store, the number list's selection, the editor text
// and any message box.
struct EditCase {
  const char* name;
  std::vector<std::wstring> stored;
  int chosen;  // entry the user picks first; -1 clears the selection
  std::wstring typed;
  int button;
  std::vector<std::wstring> after;
  int selected;
  std::wstring shown;
  std::optional<ShownMessage> message;
};

// gtest prints a parameter this way in failure output, so a failure names its case.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// The three success messages. Only a case that shows one of them counts as having changed the
// phrases when the window closes.
const ShownMessage kAdded{L"添加成功！", L"【添加】", MB_OK};
const ShownMessage kDeleted{L"已删除！", L"【删除】", MB_OK};
const ShownMessage kModified{L"修改成功！", L"【修改】", MB_OK | MB_ICONINFORMATION};

// Runs one test body over every EditCase, on the same fixture as the plain tests.
class PhraseEditing : public SettingsWindowTest, public ::testing::WithParamInterface<EditCase> {};

// Every case ends by closing the window and checks whether phrases were reported changed.
TEST_P(PhraseEditing, ChangesStoreListAndEditBox) {
  const EditCase& c = GetParam();
  // With no phrases given, nothing is written and open() creates the empty store.
  if (!c.stored.empty()) storePhrases(c.stored);
  ASSERT_NE(open(), nullptr);
  const SettingsControls controls = this->controls();
  // choose() picks an entry as the user would, which loads its phrase into the editor before
  // type() replaces the text.
  if (c.chosen >= 0)
    controls.choose(kNumberList, c.chosen);
  else
    SendMessageW(control(kNumberList), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  controls.type(c.typed);

  controls.click(c.button);

  EXPECT_EQ(storedPhrases(), c.after);
  EXPECT_EQ(controls.entries(kNumberList), numbers(static_cast<int>(c.after.size())));
  EXPECT_EQ(controls.selection(kNumberList), c.selected);
  EXPECT_EQ(controls.editorText(), c.shown);
  EXPECT_EQ(GetFocus(), control(kEditor));
  if (c.message) {
    EXPECT_EQ(messages_.shown(), std::vector<ShownMessage>{*c.message});
  } else {
    EXPECT_TRUE(messages_.shown().empty());
  }
  // Refusals, and clicks that do nothing, show no success message and must leave phrasesChanged
  // false.
  const bool changed = c.message && (*c.message == kAdded || *c.message == kDeleted || *c.message == kModified);
  EXPECT_EQ(closeAndReport(), (RecordingEvents::Closed{changed, false}));
}

// Five phrases, used by AddToFive.
const std::vector<std::wstring> kFive = {L"甲", L"乙", L"丙", L"丁", L"戊"};

// Worked rows: deleting entry 1 of four shows the next phrase at the same entry, deleting the last
// shows the one before it, and deleting the only one leaves no selection. Blanks are added but an
// empty editor is refused; an empty modify is saved; Clear empties only the editor.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseEditing,
    ::testing::Values(
        EditCase{"AddToEmptyStore", {}, -1, L"新的回复", kAdd, {L"新的回复"}, 0, L"新的回复", kAdded},
        EditCase{"AddToFive", kFive, 2, L"己", kAdd, {L"甲", L"乙", L"丙", L"丁", L"戊", L"己"}, 5, L"己", kAdded},
        EditCase{"AddBlanksOnly", {L"甲"}, 0, L"  ", kAdd, {L"甲", L"  "}, 1, L"  ", kAdded},
        EditCase{"AddEmptyRefused", {L"甲"}, 0, L"", kAdd, {L"甲"}, 0, L"",
                 ShownMessage{L"当前无内容，添加失败！", L"【添加】", MB_OK}},
        EditCase{"DeleteSecondOfFour", {L"甲", L"乙", L"丙", L"丁"}, 1, L"乙", kDelete, {L"甲", L"丙", L"丁"}, 1, L"丙", kDeleted},
        EditCase{"DeleteLastOfFour", {L"甲", L"乙", L"丙", L"丁"}, 3, L"丁", kDelete, {L"甲", L"乙", L"丙"}, 2, L"丙", kDeleted},
        EditCase{"DeleteTheOnlyOne", {L"甲"}, 0, L"甲", kDelete, {}, CB_ERR, L"", kDeleted},
        EditCase{"DeleteWithNothingSelected", {L"甲", L"乙"}, -1, L"乙", kDelete, {L"甲", L"乙"}, CB_ERR, L"乙", std::nullopt},
        EditCase{"ModifySecond", {L"甲", L"乙", L"丙"}, 1, L"乙改", kModify, {L"甲", L"乙改", L"丙"}, 1, L"乙改", kModified},
        EditCase{"ModifyToEmpty", {L"甲", L"乙"}, 0, L"", kModify, {L"", L"乙"}, 0, L"", kModified},
        EditCase{"ModifyWithNothingSelected", {L"甲", L"乙"}, -1, L"丙", kModify, {L"甲", L"乙"}, CB_ERR, L"丙", std::nullopt},
        EditCase{"ClearKeepsStoreAndSelection", {L"甲", L"乙"}, 1, L"乙", kClear, {L"甲", L"乙"}, 1, L"", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A phrase with line breaks keeps them after a save and a reload.
TEST_F(SettingsWindowTest, PhraseWithLineBreaksRoundTrips) {
  storePhrases({L"甲"});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  // CR LF line ends with an empty third line, so the editor must report four lines after
  // reloading.
  const std::wstring phrase = L"第一行\r\n第二行\r\n\r\n第四行";
  c.type(phrase);
  c.click(kAdd);
  c.choose(kNumberList, 0);
  c.choose(kNumberList, 1);
  EXPECT_EQ(c.editorText(), phrase);
  // Reading entry 1 after moving away to entry 0 shows the editor was refilled from the store, not
  // left as typed.
  EXPECT_EQ(SendMessageW(control(kEditor), EM_GETLINECOUNT, 0, 0), 4);
  PhraseStore store;
  ASSERT_TRUE(store.open(databasePath_, true));
  const auto phrases = store.allPhrases();
  ASSERT_EQ(phrases.size(), 2u);
  // Compared against the store directly, in UTF-8, so the CR LF pairs are shown to be stored
  // unchanged and not just redisplayed.
  EXPECT_EQ(phrases[1].text, text::toUtf8(phrase));  // exactly what the edit box held, CR LF included
}

// Pointing at a phrase of any group selects its number and shows its text and group; a phrase that is gone
// changes nothing.
TEST_F(SettingsWindowTest, PointingAtAPhraseSelectsItsEntryAndGroup) {
  // The number list runs across groups in order, so 丁 is entry 3 although it is second in its own
  // group.
  writeStoreGroups(databasePath_, {{L"默认", {L"甲", L"乙"}}, {L"售后", {L"丙", L"丁"}}});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  // pointAt takes a stored phrase id, looked up from the file by text.
  settings_->pointAt(storedPhraseId(databasePath_, L"乙"));
  EXPECT_EQ(c.selection(kNumberList), 1);
  EXPECT_EQ(c.editorText(), L"乙");
  EXPECT_EQ(c.selection(kGroup), 0);
  settings_->pointAt(storedPhraseId(databasePath_, L"丁"));
  EXPECT_EQ(c.selection(kNumberList), 3);
  EXPECT_EQ(c.editorText(), L"丁");
  EXPECT_EQ(c.selection(kGroup), 1);
  // An id with no phrase changes neither the selection nor the editor.
  settings_->pointAt(99999);
  EXPECT_EQ(c.selection(kNumberList), 3);
  EXPECT_EQ(c.editorText(), L"丁");
  // The modify still reaches 丁, which shows the failed pointAt left the window on it.
  c.type(L"丁改");
  c.click(kModify);
  EXPECT_EQ(storeLayout(databasePath_), L"默认: 甲 乙 | 售后: 丙 丁改");
}

// Each use of a preference control reports that one preference once, with every preference as it now is.
TEST_F(SettingsWindowTest, EachPreferenceIsReportedWhenUsed) {
  // Each step uses one control once and expects exactly one report naming that preference,
  // carrying all preferences as they now are.
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  struct Step {
    const char* name;
    int id;
    int position;  // entry chosen in a list; -1 for a click on a check box
    Preference which;
    void (*change)(Preferences&);
  };
  // Steps build on each other: expected carries every earlier change. The send-key steps tick one
  // rule while the other is ticked, to show that ticking one unticks the other and that unticking
  // leaves none.
  static const Step kSteps[] = {
      {"font 10", kFontSize, 2, Preference::listFontSize, [](Preferences& p) { p.listFontSize = 10; }},
      {"font 20", kFontSize, 7, Preference::listFontSize, [](Preferences& p) { p.listFontSize = 20; }},
      {"font 6", kFontSize, 0, Preference::listFontSize, [](Preferences& p) { p.listFontSize = 6; }},
      {"width 700px", kListWidth, 34, Preference::listWidth, [](Preferences& p) { p.listWidthStep = 35; }},
      {"width 360px", kListWidth, 0, Preference::listWidth, [](Preferences& p) { p.listWidthStep = 1; }},
      {"tick Ctrl+Enter", kCtrlEnterRule, -1, Preference::sendKey, [](Preferences& p) { p.sendKey = SendKey::ctrlEnter; }},
      {"tick Enter over Ctrl+Enter", kEnterRule, -1, Preference::sendKey, [](Preferences& p) { p.sendKey = SendKey::enter; }},
      {"untick Enter", kEnterRule, -1, Preference::sendKey, [](Preferences& p) { p.sendKey = SendKey::none; }},
      {"tick Enter", kEnterRule, -1, Preference::sendKey, [](Preferences& p) { p.sendKey = SendKey::enter; }},
      {"tick Ctrl+Enter over Enter", kCtrlEnterRule, -1, Preference::sendKey, [](Preferences& p) { p.sendKey = SendKey::ctrlEnter; }},
      {"untick Ctrl+Enter", kCtrlEnterRule, -1, Preference::sendKey, [](Preferences& p) { p.sendKey = SendKey::none; }},
      {"tick resident", kResident, -1, Preference::residentList, [](Preferences& p) { p.residentList = true; }},
      {"untick resident", kResident, -1, Preference::residentList, [](Preferences& p) { p.residentList = false; }},
      {"untick F4", kF4, -1, Preference::f4, [](Preferences& p) { p.f4Enabled = false; }},
      {"tick F4", kF4, -1, Preference::f4, [](Preferences& p) { p.f4Enabled = true; }},
      {"tick most-used first", kMostUsedFirst, -1, Preference::mostUsedFirst, [](Preferences& p) { p.mostUsedFirst = true; }},
      {"untick most-used first", kMostUsedFirst, -1, Preference::mostUsedFirst, [](Preferences& p) { p.mostUsedFirst = false; }},
  };
  Preferences expected = preferences_;
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    // Cleared per step so the count of 1 below belongs to this step alone.
    events_.reported.clear();
    if (s.position >= 0)
      c.choose(s.id, s.position);
    else
      c.click(s.id);
    // The expected state is changed after the control is used, so it matches the window only if
    // that one change was made.
    s.change(expected);
    ASSERT_EQ(events_.reported.size(), 1u);
    EXPECT_EQ(events_.reported[0].which, s.which);
    EXPECT_TRUE(samePreferences(events_.reported[0].now, expected));
    EXPECT_EQ(c.ticked(kEnterRule), expected.sendKey == SendKey::enter);  // the two send keys exclude each other
    EXPECT_EQ(c.ticked(kCtrlEnterRule), expected.sendKey == SendKey::ctrlEnter);
    EXPECT_EQ(c.ticked(kF4), expected.f4Enabled);
    EXPECT_EQ(editorFontHeight(), pointsToHeight(expected.listFontSize));
  }
  EXPECT_TRUE(messages_.shown().empty());
  // The font and width steps change the layout, so closing reports a layout change but no phrase
  // change.
  EXPECT_EQ(closeAndReport(), (RecordingEvents::Closed{false, true}));
}

// The layout counts as changed only by the font size or the list width, whatever else was used.
TEST_F(SettingsWindowTest, ClosingReportsWhatChanged) {
  // Each case reopens the window on the same two stored phrases and closes it once.
  struct Case {
    const char* name;
    void (*use)(const SettingsControls&);
    RecordingEvents::Closed closed;
  };
  // The lambdas use comma expressions, which run their clicks left to right.
  const Case kCases[] = {
      {"nothing", [](const SettingsControls&) {}, {false, false}},
      {"send key, resident and F4", [](const SettingsControls& c) { c.click(kEnterRule), c.click(kResident), c.click(kF4); },
       {false, false}},
      {"width", [](const SettingsControls& c) { c.choose(kListWidth, 34); }, {false, true}},
      {"font", [](const SettingsControls& c) { c.choose(kFontSize, 0); }, {false, true}},
      {"phrase added and font",
       [](const SettingsControls& c) { c.type(L"丙"), c.click(kAdd), c.choose(kFontSize, 7); },
       {true, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    events_.closed.clear();
    // Rewritten per case so the phrase added in the last case cannot leak into another.
    storePhrases({L"甲", L"乙"});
    ASSERT_NE(open(), nullptr);
    c.use(controls());
    EXPECT_EQ(closeAndReport(), c.closed);
    // After closing, the window gives no handle.
    EXPECT_EQ(window(), nullptr);
  }
}

// The About box shows its text with title 程序说明, as plain MB_OK.
TEST_F(SettingsWindowTest, AboutShowsTheDataFolder) {
  ASSERT_NE(open(), nullptr);
  controls().click(kAbout);
  const auto& shown = messages_.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"程序说明");
  EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));  // no icon
  std::vector<std::wstring> lines;
  const std::wstring& about = shown[0].text;
  // Splits on CR LF. The last find returns npos, and substr(start, npos - start) takes the rest;
  // "a\r\nb" gives "a" and then "b".
  for (size_t start = 0;;) {
    const size_t end = about.find(L"\r\n", start);
    lines.push_back(about.substr(start, end - start));
    if (end == std::wstring::npos) break;
    start = end + 2;
  }
  // Nine lines, with the odd lines empty as separators.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], L"程序作者：Tavolin 开发组");
  EXPECT_EQ(lines[2], L"发布日期：2021年5月7日");
  EXPECT_EQ(lines[4], L"当前版本：正式版 V21.5.7.13");
  EXPECT_EQ(lines[6].rfind(L"程序说明：", 0), 0u);
  EXPECT_TRUE(lines[6].ends_with(L"本程序免费提供使用。"));
  for (int empty : {1, 3, 5, 7}) EXPECT_EQ(lines[empty], L"");
  // The last line ends with the data folder the window was given.
  EXPECT_EQ(lines[8], L"数据路径：" + folder_.path());
}

// A store that cannot be read or saved never reports success and loses nothing.
struct FailureCase {
  // Which failure: a store file that does not read, or a readable store that cannot be written.
  const char* name;
  bool damaged;  // otherwise the store reads fine but cannot be saved
  int button;
  const wchar_t* title;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StoreFailure : public SettingsWindowTest, public ::testing::WithParamInterface<FailureCase> {};

// After a failed save, the store's bytes are unchanged, one error box shows, and the editor keeps
// the typed text.
TEST_P(StoreFailure, NoSuccessMessageAndNothingLost) {
  const FailureCase& c = GetParam();
  // Held in an optional so the lock lives until the end of the test body, through the click and
  // the close.
  std::optional<StoreWriteLock> otherWriter;
  if (c.damaged) {
    // Overwrites the store with bytes that are not a store, before the window opens.
    ASSERT_TRUE(files::replaceAtomically(databasePath_, "this is no phrase store"));
  } else {
    storePhrases({L"甲", L"乙", L"丙"});
    // Another program holds the store's write lock: the save cannot be made.
    otherWriter.emplace(databasePath_);
    ASSERT_TRUE(otherWriter->held());
  }
  // The exact file contents before the click, compared byte for byte after it.
  const std::string before = files::readAll(databasePath_).value();
  ASSERT_NE(open(), nullptr);
  const SettingsControls controls = this->controls();
  const size_t entriesBefore = controls.entries(kNumberList).size();
  // A damaged store shows no numbers, so an entry is picked only when the store reads.
  if (!c.damaged) controls.choose(kNumberList, 1);
  controls.type(L"刚写好的回复");

  controls.click(c.button);

  // Not one byte was written, so a partial save would fail here too.
  EXPECT_EQ(files::readAll(databasePath_).value(), before);
  const auto& shown = messages_.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, c.title);
  EXPECT_EQ(shown[0].text, L"保存失败，内容未保存！");
  EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(controls.editorText(), L"刚写好的回复");
  EXPECT_EQ(controls.entries(kNumberList).size(), entriesBefore);
  EXPECT_EQ(closeAndReport(), (RecordingEvents::Closed{false, false}));
}

// Each button's failure shows its own title.
INSTANTIATE_TEST_SUITE_P(Cases, StoreFailure,
                         ::testing::Values(FailureCase{"AddToDamagedStore", true, kAdd, L"【添加】"},
                                           FailureCase{"AddUnsaved", false, kAdd, L"【添加】"},
                                           FailureCase{"ModifyUnsaved", false, kModify, L"【修改】"},
                                           FailureCase{"DeleteUnsaved", false, kDelete, L"【删除】"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A restore that was cancelled leaves the phrases as they were: nothing to report, nothing to refill.
TEST_F(SettingsWindowTest, CancelledRestoreReportsNoChange) {
  // Entry 1 is picked first so a refill after the cancelled restore would show as a changed
  // selection.
  storePhrases({L"甲", L"乙"});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  c.choose(kNumberList, 1);
  const BackupDialogs saved = backupDialogs;
  // backupDialogs is shared and global. A dialog returning no file stands for the user cancelling
  // the choice.
  backupDialogs.chooseDataArchive = [](HWND) { return std::optional<std::wstring>(); };
  c.click(kRestore);
  // Put back right after the click so later tests get the dialogs they had before.
  backupDialogs = saved;
  EXPECT_EQ(events_.restored, 0);
  EXPECT_EQ(c.selection(kNumberList), 1);
  EXPECT_EQ(c.editorText(), L"乙");
  EXPECT_EQ(closeAndReport(), (RecordingEvents::Closed{false, false}));
}

// The window only asks; ending the program is its owner's business.
TEST_F(SettingsWindowTest, ExitButtonAsksToEndTheProgram) {
  // The exit button only reports exitRequested. The window stays open and reports no closing.
  ASSERT_NE(open(), nullptr);
  controls().click(kExit);
  EXPECT_EQ(events_.exits, 1);
  EXPECT_TRUE(settings_->isOpen());
  EXPECT_TRUE(events_.closed.empty());
}

// While alive, the thread's keyboard state has these keys held, as GetKeyState reads them in the message loop.
class HeldKeys {
 public:
  // Copies the thread's 256-byte key state and sets the high bit of each given key, which
  // GetKeyState reads as held.
  explicit HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(before_);
    BYTE held[256];
    memcpy(held, before_, sizeof(held));
    // OR keeps any other bits of the key's entry as they were.
    for (int key : keys) held[key] |= 0x80;
    SetKeyboardState(held);
  }
  // Puts back the state copied at construction, so the keys are released when this object leaves
  // scope.
  ~HeldKeys() { SetKeyboardState(before_); }

 private:
  BYTE before_[256];
};

// The keys as the message loop hands them to the window. Tab leaves even the editor, which takes every key
// itself; Alt+F4 closes from the font-size drop-down, which keeps it to itself otherwise; Escape in the
// editor is swallowed and the window stays.
TEST_F(SettingsWindowTest, DialogKeysFromTheMessageLoop) {
  // Messages are handed to isDialogMessage as the message loop would; its return value says the
  // window consumed the key.
  ASSERT_NE(open(), nullptr);
  auto key = [&](UINT message, WPARAM vk, int focusedId, LPARAM flags = 0) {
    SetFocus(control(focusedId));
    // The low word of lParam is the repeat count, 1; flags go in the high word.
    MSG msg{control(focusedId), message, vk, 1 | flags};
    return settings_->isDialogMessage(msg);
  };
  EXPECT_TRUE(key(WM_KEYDOWN, VK_TAB, kEditor));
  EXPECT_EQ(GetFocus(), control(kFirstInsertMark));
  // Returns true, meaning consumed, yet the window stays open.
  EXPECT_TRUE(key(WM_KEYDOWN, VK_ESCAPE, kEditor));
  EXPECT_TRUE(settings_->isOpen());

  // Changing the font size first makes the Alt+F4 closing report a layout change, which tells it
  // apart from a closing with nothing changed.
  controls().choose(kFontSize, 0);
  // KF_ALTDOWN shifted into lParam's high word marks the key as pressed with Alt, which
  // WM_SYSKEYDOWN carries.
  EXPECT_TRUE(key(WM_SYSKEYDOWN, VK_F4, kFontSize, static_cast<LPARAM>(KF_ALTDOWN) << 16));
  EXPECT_FALSE(settings_->isOpen());
  EXPECT_EQ(events_.closed, (std::vector<RecordingEvents::Closed>{{false, true}})) << "closed not as by the close box";
}

// Tab goes along each page's layout, row by row from the top, then to the tab control and round again;
// Shift+Tab goes back the same way.
TEST_F(SettingsWindowTest, TabFollowsTheLayoutOfEachPage) {
  // For each page, Tab from the tab control must visit the listed controls in order and come back
  // to the tab control.
  ASSERT_NE(open(), nullptr);
  // One focus order per page index, first control first.
  const std::vector<int> kOrders[] = {
      {kNumberList, kClear, kAdd, kModify, kDelete, kEditor, kFirstInsertMark, kFirstInsertMark + 1, kFirstInsertMark + 2,
       kFirstInsertMark + 3, kFirstInsertMark + 4, kMostUsedFirst, kImport, kExport, kGroup, kAddGroup,
       kRenameGroup, kDeleteGroup, kChoosePicture, kRemovePicture},
      {kEnterRule, kCtrlEnterRule, kEveryPartSendKey, kProgramTable, kProgramName, kProgramKey, kAddProgram, kRemoveProgram},
      {kFontSize, kListWidth, kResident, kF4, kHotkey, kHotkeyWin},
      {kBackup, kRestore, kAbout, kStartWithWindows, kExit},
  };
  // Sends one Tab and returns the id of whichever control has the focus afterwards.
  auto tab = [&](bool backwards) {
    HWND focus = GetFocus();
    MSG msg{focus, WM_KEYDOWN, VK_TAB, 1};
    if (backwards) {
      // Scoped inside the branch, so Shift is released as soon as the message has been handled.
      HeldKeys shift{VK_SHIFT};
      EXPECT_TRUE(settings_->isDialogMessage(msg));
    } else {
      EXPECT_TRUE(settings_->isDialogMessage(msg));
    }
    // The focus of a combo box that can be typed into is on its edit field.
    HWND now = GetFocus();
    wchar_t parentClass[32] = L"";
    GetClassNameW(GetParent(now), parentClass, 32);
    // An editable combo box gives the focus to its edit child, so the combo's own id is reported.
    return GetDlgCtrlID(std::wstring(parentClass) == L"ComboBox" ? GetParent(now) : now);
  };
  for (int page = 0; page < settings_pages::kCount; ++page) {
    SCOPED_TRACE(page);
    settings_->showPage(page);
    const std::vector<int>& order = kOrders[page];
    SetFocus(settings_->control(kTabs));
    std::vector<int> seen;
    // order.size() + 1 presses, because the last press returns to the tab control.
    for (size_t i = 0; i <= order.size(); ++i) seen.push_back(tab(false));
    std::vector<int> expected = order;
    expected.push_back(kTabs);
    EXPECT_EQ(seen, expected);
    // Along the layout: each control right of the one before in its row, or in a row further down.
    for (size_t i = 1; i < order.size(); ++i) {
      const RECT before = rectIn(control(order[i - 1]), window()), now = rectIn(control(order[i]), window());
      // Two controls share a row when their vertical spans overlap. Then the next must start at or
      // right of the previous one's right edge; otherwise it must start at or below the previous
      // one's bottom.
      const bool sameRow = now.top < before.bottom && before.top < now.bottom;
      EXPECT_TRUE(sameRow ? now.left >= before.right : now.top >= before.bottom) << order[i - 1] << " then " << order[i];
    }
    std::vector<int> back;
    // From the tab control, Shift+Tab goes to the last control first, so the expected order is
    // reversed with kTabs at the end.
    for (size_t i = 0; i <= order.size(); ++i) back.push_back(tab(true));
    std::vector<int> expectedBack(order.rbegin(), order.rend());
    expectedBack.push_back(kTabs);
    EXPECT_EQ(back, expectedBack);
  }
}

// Ctrl+Tab brings up the next page and Ctrl+Shift+Tab the one before, round the ends, from any control; the
// focus goes to the page's first control (the editor on the phrase page).
TEST_F(SettingsWindowTest, CtrlTabSwitchesPages) {
  // Ctrl+Tab and Ctrl+Shift+Tab change the page from whatever control holds the focus, and each
  // page brought up is reported.
  ASSERT_NE(open(), nullptr);
  auto ctrlTab = [&](bool backwards) {
    HWND focus = GetFocus();
    MSG msg{focus, WM_KEYDOWN, VK_TAB, 1};
    // Both operands of the conditional are prvalues of the same type, so one HeldKeys is built and
    // it holds the keys until the lambda returns.
    HeldKeys held = backwards ? HeldKeys{VK_CONTROL, VK_SHIFT} : HeldKeys{VK_CONTROL};
    EXPECT_TRUE(settings_->isDialogMessage(msg));
    return settings_->shownPage();
  };
  ASSERT_EQ(GetFocus(), control(kEditor));
  std::vector<int> pages;
  // Five steps forward from page 0 wrap after page 3: 1, 2, 3, 0, 1.
  for (int i = 0; i < 5; ++i) pages.push_back(ctrlTab(false));
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 0, 1}));
  // Page 1's first control takes the focus.
  EXPECT_EQ(GetFocus(), control(kEnterRule));
  pages.clear();
  for (int i = 0; i < 3; ++i) pages.push_back(ctrlTab(true));
  // Three steps back from page 1: 0, then wrapping to 3, then 2.
  EXPECT_EQ(pages, (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(GetFocus(), control(kFontSize));
  EXPECT_TRUE(IsWindowVisible(control(kFontSize)));
  EXPECT_FALSE(IsWindowVisible(control(kEditor)));
  EXPECT_EQ(SendMessageW(control(kTabs), TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(events_.pagesReported, (std::vector<int>{1, 2, 3, 0, 1, 0, 3, 2})) << "each page brought up is reported";
  EXPECT_TRUE(events_.reported.empty());
}

// A click on a tab brings up its page and reports it; the page given opens first next time.
TEST_F(SettingsWindowTest, TheTabClickedIsReportedAndOpensFirstNextTime) {
  // Clicking a tab reports the page once. Closing and reopening with that page in preferences
  // opens there without a report.
  ASSERT_NE(open(), nullptr);
  controls().clickTab(settings_pages::kData);
  EXPECT_EQ(settings_->shownPage(), settings_pages::kData);
  EXPECT_TRUE(IsWindowVisible(control(kExit)));
  ASSERT_EQ(events_.pagesReported, std::vector<int>{settings_pages::kData});
  // A click on the page already shown adds no report.
  controls().clickTab(settings_pages::kData);
  EXPECT_EQ(events_.pagesReported.size(), 1u) << "the page shown already is not reported again";
  controls().close();

  // The fixture's preferences are what the next open() reads.
  preferences_.settingsPage = settings_pages::kList;
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(settings_->shownPage(), settings_pages::kList);
  EXPECT_TRUE(IsWindowVisible(control(kFontSize)));
  EXPECT_FALSE(IsWindowVisible(control(kEditor)));
  EXPECT_EQ(GetFocus(), control(kFontSize));
  EXPECT_EQ(events_.pagesReported.size(), 1u) << "opening on a page changes nothing";
}

// Preferences replaced from outside (a restored Tvl.ini) show on every page without being reported; the
// controls then report from the new values.
TEST_F(SettingsWindowTest, PreferencesShownFromOutsideAreNotReported) {
  // showPreferences puts the given values into every control on every page and reports nothing;
  // later use of a control reports from those values.
  ASSERT_NE(open(), nullptr);
  Preferences restored;
  restored.sendKey = SendKey::ctrlEnter;
  restored.residentList = true;
  restored.f4Enabled = false;
  restored.listFontSize = 20;
  restored.listWidthStep = 35;
  restored.mostUsedFirst = true;
  // No page is shown first; the list and send controls on other pages are updated all the same.
  settings_->showPreferences(restored);
  const SettingsControls c = controls();
  EXPECT_FALSE(c.ticked(kEnterRule));
  EXPECT_TRUE(c.ticked(kCtrlEnterRule));
  EXPECT_TRUE(c.ticked(kResident));
  EXPECT_FALSE(c.ticked(kF4));
  EXPECT_TRUE(c.ticked(kMostUsedFirst));
  EXPECT_EQ(c.selection(kFontSize), 7);
  EXPECT_EQ(c.selection(kListWidth), 34);
  EXPECT_EQ(editorFontHeight(), pointsToHeight(20));
  EXPECT_TRUE(events_.reported.empty());
  EXPECT_TRUE(events_.pagesReported.empty());

  // Enter replaces the restored Ctrl+Enter, and the report carries the other restored values, e.g.
  // font 20 and width step 35.
  c.click(kEnterRule);
  ASSERT_EQ(events_.reported.size(), 1u);
  Preferences expected = restored;
  expected.sendKey = SendKey::enter;
  EXPECT_TRUE(samePreferences(events_.reported[0].now, expected));
  EXPECT_FALSE(c.ticked(kCtrlEnterRule));
}

// The number list covers every group in list order; choosing a number shows that phrase's group.
TEST_F(SettingsWindowTest, EveryGroupsPhrasesAreReachedByNumber) {
  // An empty third group gives a group entry but no numbers, so four numbers cover two groups of
  // two.
  writeStoreGroups(databasePath_, {{L"默认", {L"甲", L"乙"}}, {L"售后", {L"丙", L"丁"}}, {L"空组", {}}});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  // Numbering runs in group order: 甲 and 乙 are entries 0 and 1, and 丙 and 丁 are 2 and 3.
  EXPECT_EQ(c.entries(kNumberList), numbers(4));
  EXPECT_EQ(c.entries(kGroup), (std::vector<std::wstring>{L"默认", L"售后", L"空组"}));
  EXPECT_EQ(c.selection(kGroup), 0);
  // Each pair is an entry to pick, then the phrase and group index it must show; for example,
  // entry 2 shows 丙 in group 1.
  const std::pair<int, std::pair<const wchar_t*, int>> chosen[] = {{2, {L"丙", 1}}, {1, {L"乙", 0}}, {3, {L"丁", 1}}};
  for (const auto& [number, shown] : chosen) {
    SCOPED_TRACE(number);
    c.choose(kNumberList, number);
    EXPECT_EQ(c.editorText(), shown.first);
    EXPECT_EQ(c.selection(kGroup), shown.second);
  }
}

// Adding goes to the end of the chosen group; modifying saves the text and moves the phrase to the chosen
// group; deleting goes by the phrase's id; clearing keeps the group.
struct GroupEditCase {
  // A case of editing across groups, checked by the store's layout string and the controls
  // afterwards.
  const char* name;
  int number;  // chosen first
  // -1 keeps the group that picking the number showed.
  int group;   // then chosen in the group chooser; -1 leaves it as the number showed it
  std::wstring typed;
  int button;
  std::wstring after;  // the store's groups
  int selected;
  std::wstring shown;
  int groupShown;
};

void PrintTo(const GroupEditCase& c, std::ostream* os) { *os << c.name; }

class GroupEditing : public SettingsWindowTest, public ::testing::WithParamInterface<GroupEditCase> {};

// Same flow as PhraseEditing, but the result is checked against storeLayout, which is written as
// "group: phrases | ...".
TEST_P(GroupEditing, GoesByIdIntoTheChosenGroup) {
  const GroupEditCase& c = GetParam();
  writeStoreGroups(databasePath_, {{L"默认", {L"甲", L"乙"}}, {L"售后", {L"丙", L"丁"}}, {L"空组", {}}});
  ASSERT_NE(open(), nullptr);
  const SettingsControls controls = this->controls();
  // Picking a number also sets the group chooser to that phrase's group, before any explicit group
  // choice.
  controls.choose(kNumberList, c.number);
  if (c.group >= 0) controls.choose(kGroup, c.group);
  controls.type(c.typed);

  controls.click(c.button);

  EXPECT_EQ(storeLayout(databasePath_), c.after);
  {
    // Scoped so the store opened for the count is closed again before the window is closed.
    PhraseStore store;
    ASSERT_TRUE(store.open(databasePath_, true));
    EXPECT_EQ(controls.entries(kNumberList), numbers(static_cast<int>(store.allPhrases().size())));
  }
  EXPECT_EQ(controls.selection(kNumberList), c.selected);
  EXPECT_EQ(controls.editorText(), c.shown);
  EXPECT_EQ(controls.selection(kGroup), c.groupShown);
  // Every button but Clear changes the phrases.
  EXPECT_EQ(closeAndReport().phrasesChanged, c.button != kClear);
}

// Worked row AddToAnotherGroup: 新 goes to the end of 售后, making the numbers 甲 乙 丙 丁 新, so it is
// selected at 4. ModifyAndMoveOut moves 甲改 behind 丁, giving 乙 丙 丁 甲改 and selection 3.
// DeleteShowsTheNextGroupsPhrase selects 丙 at entry 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEditing,
    ::testing::Values(
        GroupEditCase{"AddToAnotherGroup", 0, 1, L"新", kAdd, L"默认: 甲 乙 | 售后: 丙 丁 新 | 空组:", 4, L"新", 1},
        GroupEditCase{"AddToAnEmptyGroup", 3, 2, L"新", kAdd, L"默认: 甲 乙 | 售后: 丙 丁 | 空组: 新", 4, L"新", 2},
        GroupEditCase{"AddToTheDefaultGroupFromAnother", 2, 0, L"新", kAdd, L"默认: 甲 乙 新 | 售后: 丙 丁 | 空组:", 2, L"新", 0},
        GroupEditCase{"ModifyInAnotherGroup", 3, -1, L"丁改", kModify, L"默认: 甲 乙 | 售后: 丙 丁改 | 空组:", 3, L"丁改", 1},
        GroupEditCase{"ModifyAndMoveOut", 0, 1, L"甲改", kModify, L"默认: 乙 | 售后: 丙 丁 甲改 | 空组:", 3, L"甲改", 1},
        GroupEditCase{"ModifyAndMoveIn", 2, 0, L"丙改", kModify, L"默认: 甲 乙 丙改 | 售后: 丁 | 空组:", 2, L"丙改", 0},
        GroupEditCase{"ModifyAndMoveIntoAnEmptyGroup", 1, 2, L"乙", kModify, L"默认: 甲 | 售后: 丙 丁 | 空组: 乙", 3, L"乙", 2},
        GroupEditCase{"DeleteInAnotherGroup", 2, -1, L"丙", kDelete, L"默认: 甲 乙 | 售后: 丁 | 空组:", 2, L"丁", 1},
        GroupEditCase{"DeleteTheLastPhrase", 3, -1, L"丁", kDelete, L"默认: 甲 乙 | 售后: 丙 | 空组:", 2, L"丙", 1},
        GroupEditCase{"DeleteShowsTheNextGroupsPhrase", 1, -1, L"乙", kDelete, L"默认: 甲 | 售后: 丙 丁 | 空组:", 1, L"丙", 1},
        GroupEditCase{"ClearKeepsTheGroup", 2, 2, L"丙", kClear, L"默认: 甲 乙 | 售后: 丙 丁 | 空组:", 2, L"", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The file dialogs answered by the test: the file chosen, and the merge-or-replace question answered.
std::optional<std::wstring> gChosenFile;
// The lambdas installed in SetUp capture nothing; the answers they give and what they were asked
// live in these globals, which SetUp resets for each test.
std::wstring gProposedExport;
int gImportAnswer = IDYES;
std::vector<std::wstring> gAsked;

// Replaces the file dialogs and the settings message box for each test and puts the previous ones
// back in TearDown.
class TransferTest : public SettingsWindowTest {
 protected:
  // Each test starts with no chosen file and nothing asked.
  void SetUp() override {
    gChosenFile.reset();
    gAsked.clear();
    previousDialogs_ = phrase_transfer::transferDialogs;
    // Three dialogs: the import file, the export file (which also records the proposed name) and
    // the picture file. All three return gChosenFile.
    phrase_transfer::transferDialogs = {[](HWND) { return gChosenFile; },
                                        [](HWND, const std::wstring& proposed) {
                                          gProposedExport = proposed;
                                          return gChosenFile;
                                        },
                                        [](HWND) { return gChosenFile; }};
    // setSettingsMessageBox returns the box it replaced, which TearDown puts back.
    previousBox_ = setSettingsMessageBox([](HWND, const std::wstring& text, const std::wstring&, UINT type) {
      gAsked.push_back(text);
      // The merge-or-replace question is the only yes/no/cancel box, answered with gImportAnswer;
      // every other box gets IDOK.
      return (type & MB_YESNOCANCEL) == MB_YESNOCANCEL ? gImportAnswer : IDOK;
    });
  }
  // Restored in reverse order of installation.
  void TearDown() override {
    setSettingsMessageBox(previousBox_);
    phrase_transfer::transferDialogs = previousDialogs_;
  }
  phrase_transfer::TransferDialogs previousDialogs_{};
  SettingsMessageBox previousBox_ = nullptr;
};

// Import asks merge or replace, refills the numbers and reports changed phrases; a broken file names its
// line and changes nothing; a cancelled question imports nothing.
TEST_F(TransferTest, ImportAsksMergeOrReplaceAndRefusesABrokenFile) {
  // The store starts as 甲 and 乙. The same file holding 丙 and 甲 is imported three times with
  // different answers.
  storePhrases({L"甲", L"乙"});
  ASSERT_NE(open(), nullptr);
  const std::wstring file = folder_.file(L"in.txt");
  // Plain UTF-8 without a byte order mark, one phrase per CR LF line.
  writeBytes(file, text::toUtf8(L"丙\r\n甲\r\n"));
  gChosenFile = file;
  struct Step {
    const char* name;
    int answer;
    std::vector<std::wstring> after;
  };
  // Cancel leaves the store unchanged. Merge adds only 丙, because 甲 is already stored. Replace
  // leaves exactly the file's phrases, in the file's order.
  const Step steps[] = {
      {"cancel", IDCANCEL, {L"甲", L"乙"}},
      {"merge skips 甲", IDYES, {L"甲", L"乙", L"丙"}},
      {"replace", IDNO, {L"丙", L"甲"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    gAsked.clear();
    gImportAnswer = step.answer;
    controls().click(kImport);
    ASSERT_FALSE(gAsked.empty());
    EXPECT_EQ(gAsked[0], kImportQuestion);
    EXPECT_EQ(storedPhrases(), step.after);
    EXPECT_EQ(controls().entries(kNumberList), numbers(static_cast<int>(step.after.size())));
  }
  // With a BOM, a header row and an opening quote never closed, the second line of the file is the
  // broken one.
  writeBytes(file, "\xEF\xBB\xBF" + text::toUtf8(L"分组,内容\r\n售后,\"坏\r\n"));
  gAsked.clear();
  controls().click(kImport);
  ASSERT_EQ(gAsked.size(), 2u);
  EXPECT_NE(gAsked[1].find(L"第 2 行"), std::wstring::npos) << narrow(gAsked[1]);
  EXPECT_EQ(storedPhrases(), (std::vector<std::wstring>{L"丙", L"甲"}));
  // The earlier imports changed the phrases, so closing reports that.
  EXPECT_EQ(closeAndReport(), (RecordingEvents::Closed{true, false}));
}

// "配图…" gives the shown phrase a copy of a file that passes the picture check and refuses any other with a
// message; "去掉配图" takes it away and deletes the copy. Both report changed phrases.
TEST_F(TransferTest, APictureIsGivenToTheShownPhraseAndTakenAway) {
  // The picture belongs to the phrase shown, here the first one.
  storePhrases({L"甲", L"乙"});
  ASSERT_NE(open(), nullptr);
  // The id decides the copy's file name.
  const long long id = library_->phrases().at(0).id;
  EXPECT_EQ(ui::windowText(control(kPictureName)), L"配图：无");
  const std::wstring bad = folder_.file(L"bad.txt"), good = folder_.file(L"good.png");
  writeBytes(bad, "text");
  writeBytes(good, "picture");
  // bad.txt fails the fixture's picture check, so the window refuses it with a message and leaves
  // the phrase without a picture.
  gChosenFile = bad;
  controls().click(kChoosePicture);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_NE(gAsked[0].find(L"“bad.txt”不是可以显示的图片"), std::wstring::npos) << narrow(gAsked[0]);
  EXPECT_EQ(library_->phrase(id)->picture, L"");

  gAsked.clear();
  // good.png passes and no message is shown.
  gChosenFile = good;
  controls().click(kChoosePicture);
  EXPECT_TRUE(gAsked.empty());
  // The copy goes under Picture\phrases in the data folder, named by phrase id with the extension
  // the check returned.
  const std::wstring copy = folder_.file(L"Picture\\phrases\\") + std::to_wstring(id) + L".PNG";
  // Read through a fresh library so the check proves the picture was saved to disk.
  EXPECT_EQ(PhraseLibrary(databasePath_).phrase(id)->picture, copy);
  EXPECT_EQ(readBytes(copy), "picture");
  EXPECT_EQ(ui::windowText(control(kPictureName)), L"配图：" + std::to_wstring(id) + L".PNG");
  EXPECT_EQ(controls().editorText(), L"甲") << "the text stays as it was";

  // Removing the picture clears it in the store and deletes the copied file.
  controls().click(kRemovePicture);
  EXPECT_EQ(PhraseLibrary(databasePath_).phrase(id)->picture, L"");
  // INVALID_FILE_ATTRIBUTES means the file no longer exists.
  EXPECT_EQ(GetFileAttributesW(copy.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ui::windowText(control(kPictureName)), L"配图：无");
  EXPECT_EQ(closeAndReport(), (RecordingEvents::Closed{true, false}));
}

// Export proposes a name, writes CSV with a byte order mark, and produces a file that import reads
// back to the same phrases.
TEST_F(TransferTest, ExportProposesTheDesktopAndWritesWhatImportReadsBack) {
  storePhrases({L"您好", L"多\r\n行"});
  ASSERT_NE(open(), nullptr);
  const std::wstring file = folder_.file(L"out.csv");
  gChosenFile = file;
  controls().click(kExport);
  // Only the name's ending is checked.
  EXPECT_TRUE(gProposedExport.ends_with(L"\\快捷文字.csv"));
  EXPECT_TRUE(gAsked.empty()) << "no message on success";
  // The file starts with the UTF-8 byte order mark.
  EXPECT_TRUE(readBytes(file).starts_with("\xEF\xBB\xBF"));
  storePhrases({L"别的"});
  // The store is overwritten first so the replace import alone must bring both phrases back, the
  // multi-line one included.
  EXPECT_TRUE(importInto(databasePath_, file, PhraseStore::ImportMode::replace).ok);
  EXPECT_EQ(storedPhrases(), (std::vector<std::wstring>{L"您好", L"多\r\n行"}));
}

}  // namespace

namespace {

// The group prompts and the message boxes answered by the test, and what they were asked.
struct GroupAnswers {
  // The name prompt's answer; nullopt means cancelled.
  std::optional<std::wstring> name;
  // The answer to where a deleted group's phrases go: cancel, move to an offered group by index,
  // or delete them along with the group.
  group_prompts::PhrasesGo place;
  int yesNo = IDYES;
};
// Reset to defaults in SetUp, which each looping test calls again per case.
GroupAnswers gGroupAnswers;
// Lets a test check that the name prompt was asked and what text it started with.
std::vector<std::wstring> gNameAsked;         // the initial text of each name prompt
std::vector<std::wstring> gPlaceAsked;        // the question of each where-do-they-go prompt
std::vector<std::wstring> gPlacesOffered;     // the groups that prompt offered
std::vector<ShownMessage> gGroupMessages;

// Installs the group prompts and a message box that record what they were asked, then writes three
// groups: 默认 and 售后 with two phrases each, and 空组 with none.
class GroupButtonsTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    gGroupAnswers = {};
    gNameAsked.clear();
    gPlaceAsked.clear();
    gPlacesOffered.clear();
    gGroupMessages.clear();
    // setGroupPrompts returns the prompts it replaced.
    previousPrompts_ = setGroupPrompts(
        {[](HWND, const std::wstring&, const std::wstring& initial) {
           gNameAsked.push_back(initial);
           return gGroupAnswers.name;
         },
         [](HWND, const std::wstring&, const std::wstring& question, const std::vector<std::wstring>& groups) {
           gPlaceAsked.push_back(question);
           gPlacesOffered = groups;
           return gGroupAnswers.place;
         }});
    previousBox_ = setSettingsMessageBox([](HWND, const std::wstring& text, const std::wstring& title, UINT type) {
      gGroupMessages.push_back({text, title, type});
      // Yes/no boxes get the case's answer; other boxes get IDOK.
      return (type & MB_YESNO) == MB_YESNO ? gGroupAnswers.yesNo : IDOK;
    });
    // Rewritten on every SetUp call, so each case in the loops below starts from the same three
    // groups.
    writeStoreGroups(databasePath_, {{L"默认", {L"甲", L"乙"}}, {L"售后", {L"丙", L"丁"}}, {L"空组", {}}});
  }
  void TearDown() override {
    setSettingsMessageBox(previousBox_);
    setGroupPrompts(previousPrompts_);
  }
  GroupPrompts previousPrompts_{};
  SettingsMessageBox previousBox_ = nullptr;
};

using Go = group_prompts::PhrasesGo;
// The three-group layout as storeLayout writes it; a case expects it whenever nothing should
// change.
const std::wstring kThree = L"默认: 甲 乙 | 售后: 丙 丁 | 空组:";
const std::vector<std::wstring> kThreeGroups = {L"默认", L"售后", L"空组"};

// Each group button acts on the chosen group through its prompt; a refused name or a cancelled question
// changes nothing, and every change is reported when the window closes.
TEST_F(GroupButtonsTest, AddRenameAndDeleteTheChosenGroup) {
  // One use of a group button: the group picked, the prompt answers, and the expected layout,
  // chooser entries, selection and the single message, if any.
  struct Case {
    const char* name;
    int chosen;  // in the group chooser
    int button;
    const wchar_t* typed;  // the name prompt's answer; null when cancelled
    Go place;
    int yesNo;
    std::wstring after;  // the store's groups
    std::vector<std::wstring> groupsShown;
    int groupChosen;
    std::wstring message;  // the one message shown, if any
  };
  // Refusal texts; each is expected to be the one message shown.
  const std::wstring emptyName = L"分组名称不能为空。";
  const std::wstring nameInUse = L"已有名为“售后”的分组，请换一个名称。";
  const std::wstring everyGroup = L"“全部”是短语列表里显示所有分组的标签，不能用作分组名称。";
  // moveToEmpty's index 1 counts among the groups offered, which leave out the group being
  // deleted. Deleting 售后 offers 默认 and 空组, so 1 means 空组.
  const Go none{}, cancel{Go::Action::cancel, 0}, moveToEmpty{Go::Action::move, 1}, deleteThem{Go::Action::deleteWithGroup, 0};
  const Case cases[] = {
      {"add, trimmed", 1, kAddGroup, L" 新组\u3000", none, IDYES, kThree + L" | 新组:", {L"默认", L"售后", L"空组", L"新组"}, 3, L""},
      {"add cancelled", 1, kAddGroup, nullptr, none, IDYES, kThree, kThreeGroups, 1, L""},
      {"add blanks", 1, kAddGroup, L"  ", none, IDYES, kThree, kThreeGroups, 1, emptyName},
      {"add the tab of every group", 1, kAddGroup, L"全部", none, IDYES, kThree, kThreeGroups, 1, everyGroup},
      {"add a name in use", 0, kAddGroup, L"售后", none, IDYES, kThree, kThreeGroups, 0, nameInUse},
      {"rename", 1, kRenameGroup, L"客服", none, IDYES, L"默认: 甲 乙 | 客服: 丙 丁 | 空组:", {L"默认", L"客服", L"空组"}, 1, L""},
      {"rename the default group", 0, kRenameGroup, L"常用", none, IDYES, L"常用: 甲 乙 | 售后: 丙 丁 | 空组:",
       {L"常用", L"售后", L"空组"}, 0, L""},
      {"rename to another group's name", 2, kRenameGroup, L"售后", none, IDYES, kThree, kThreeGroups, 2, nameInUse},
      {"rename to its own name", 1, kRenameGroup, L"售后 ", none, IDYES, kThree, kThreeGroups, 1, L""},
      {"rename cancelled", 1, kRenameGroup, nullptr, none, IDYES, kThree, kThreeGroups, 1, L""},
      {"delete the default group", 0, kDeleteGroup, nullptr, none, IDYES, kThree, kThreeGroups, 0, L"默认分组“默认”不能删除。"},
      {"delete an empty group", 2, kDeleteGroup, nullptr, none, IDYES, L"默认: 甲 乙 | 售后: 丙 丁", {L"默认", L"售后"}, 0,
       L"确定删除分组“空组”吗？"},
      {"delete an empty group, answered no", 2, kDeleteGroup, nullptr, none, IDNO, kThree, kThreeGroups, 2, L"确定删除分组“空组”吗？"},
      {"delete moving the phrases", 1, kDeleteGroup, nullptr, moveToEmpty, IDYES, L"默认: 甲 乙 | 空组: 丙 丁", {L"默认", L"空组"}, 1, L""},
      {"delete with the phrases", 1, kDeleteGroup, nullptr, deleteThem, IDYES, L"默认: 甲 乙 | 空组:", {L"默认", L"空组"}, 0, L""},
      {"delete cancelled", 1, kDeleteGroup, nullptr, cancel, IDYES, kThree, kThreeGroups, 1, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called again so the store and every record start over for this case.
    SetUp();
    events_.closed.clear();
    ASSERT_NE(open(), nullptr);
    const SettingsControls controls = this->controls();
    controls.choose(kGroup, c.chosen);
    // The answers are set after the group is picked, so they are what the button's prompts get.
    gGroupAnswers = {c.typed ? std::optional<std::wstring>(c.typed) : std::nullopt, c.place, c.yesNo};

    controls.click(c.button);

    EXPECT_EQ(storeLayout(databasePath_), c.after);
    EXPECT_EQ(controls.entries(kGroup), c.groupsShown);
    EXPECT_EQ(controls.selection(kGroup), c.groupChosen);
    PhraseStore store;
    ASSERT_TRUE(store.open(databasePath_, true));
    EXPECT_EQ(controls.entries(kNumberList), numbers(static_cast<int>(store.allPhrases().size())));
    store.close();
    if (c.message.empty()) {
      EXPECT_TRUE(gGroupMessages.empty());
    } else {
      ASSERT_EQ(gGroupMessages.size(), 1u);
      EXPECT_EQ(gGroupMessages[0].text, c.message);
    }
    // Add and rename ask for a name once; delete never does.
    EXPECT_EQ(gNameAsked.size(), c.button == kDeleteGroup ? 0u : 1u);
    if (c.button == kRenameGroup) {
      // Renaming starts the prompt from the group's current name.
      EXPECT_EQ(gNameAsked.at(0), kThreeGroups[static_cast<size_t>(c.chosen)]) << "the name to edit";
    }
    // Any change to groups counts as changed phrases when the window closes.
    EXPECT_EQ(closeAndReport().phrasesChanged, c.after != kThree);
  }
}

// A group holding phrases asks where they go among the other groups, saying how many there are.
TEST_F(GroupButtonsTest, DeletingAGroupWithPhrasesAsksWhereTheyGo) {
  // Entry 2 is 丙, so the chooser shows 售后 and the delete button acts on that group, which has two
  // phrases.
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  c.choose(kNumberList, 2);  // 丙, of 售后
  EXPECT_EQ(c.selection(kGroup), 1);
  c.type(L"丙，还没保存");
  // Index 0 among the offered groups, which is 默认.
  gGroupAnswers.place = {Go::Action::move, 0};
  c.click(kDeleteGroup);
  ASSERT_EQ(gPlaceAsked.size(), 1u);
  // The question states the group and its phrase count twice, separated by CR LF.
  EXPECT_EQ(gPlaceAsked[0], L"分组“售后”里有 2 条短语。\r\n将该分组的 2 条短语移到：");
  // The group being deleted is not offered.
  EXPECT_EQ(gPlacesOffered, (std::vector<std::wstring>{L"默认", L"空组"}));
  EXPECT_EQ(storeLayout(databasePath_), L"默认: 甲 乙 丙 丁 | 空组:");
  // 丙 and 丁 go after 甲 and 乙, so 丙 is still entry 2; the unsaved editor text is not reloaded.
  EXPECT_EQ(c.selection(kNumberList), 2) << "the phrase shown keeps its entry";
  EXPECT_EQ(c.editorText(), L"丙，还没保存") << "and the editor what it holds";
  EXPECT_EQ(c.selection(kGroup), 0) << "the group they went to";

}

// Deleted with its group, the phrase shown gives way to the one that took its number.
TEST_F(GroupButtonsTest, DeletingThePhraseShownWithItsGroupShowsTheNext) {
  // Deleting 售后 along with its phrases leaves 甲 and 戊, so 戊 takes entry 1, which 丙 held.
  writeStoreGroups(databasePath_, {{L"默认", {L"甲"}}, {L"售后", {L"丙", L"丁"}}, {L"其他", {L"戊"}}});
  ASSERT_NE(open(), nullptr);
  const SettingsControls c = controls();
  c.choose(kNumberList, 1);  // 丙
  // deleteWithGroup takes no group index.
  gGroupAnswers.place = {Go::Action::deleteWithGroup, 0};
  c.click(kDeleteGroup);
  EXPECT_EQ(storeLayout(databasePath_), L"默认: 甲 | 其他: 戊");
  EXPECT_EQ(c.entries(kNumberList), numbers(2));
  // Entry 1 stays selected, now showing 戊, and the group chooser follows it to 其他.
  EXPECT_EQ(c.selection(kNumberList), 1);
  EXPECT_EQ(c.editorText(), L"戊");
  EXPECT_EQ(c.selection(kGroup), 1) << "the group of the phrase shown";
}

// A group change the store cannot save says so and changes nothing.
TEST_F(GroupButtonsTest, AFailedGroupChangeSaysSoAndChangesNothing) {
  // Each button's change fails while another writer holds the store's lock.
  struct Case {
    const char* name;
    int chosen, button;
    const wchar_t* typed;
    Go::Action action;
    const wchar_t* title;
  };
  // Both delete cases reach the save: one through the yes/no confirmation, the other by moving
  // phrases to group 0.
  const Case cases[] = {
      {"add", 0, kAddGroup, L"新组", Go::Action::cancel, L"【新建分组】"},
      {"rename", 1, kRenameGroup, L"客服", Go::Action::cancel, L"【重命名】"},
      {"delete an empty group", 2, kDeleteGroup, nullptr, Go::Action::cancel, L"【删除分组】"},
      {"delete moving the phrases", 1, kDeleteGroup, nullptr, Go::Action::move, L"【删除分组】"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts over from the three groups.
    SetUp();
    events_.closed.clear();
    ASSERT_NE(open(), nullptr);
    controls().choose(kGroup, c.chosen);
    gGroupAnswers = {c.typed ? std::optional<std::wstring>(c.typed) : std::nullopt, {c.action, 0}, IDYES};
    {
      // The lock is held only within this block, so the layout read afterwards reads freely.
      StoreWriteLock otherWriter(databasePath_);
      ASSERT_TRUE(otherWriter.held());
      controls().click(c.button);
    }
    // The store keeps the three groups and the chooser still lists them.
    EXPECT_EQ(storeLayout(databasePath_), kThree);
    EXPECT_EQ(controls().entries(kGroup), kThreeGroups);
    ASSERT_FALSE(gGroupMessages.empty());
    // back(), because a delete shows its confirmation first and the save failure last.
    EXPECT_EQ(gGroupMessages.back(), (ShownMessage{L"保存失败，内容未保存！", c.title, MB_OK | MB_ICONERROR}));
    EXPECT_EQ(closeAndReport().phrasesChanged, false);
  }
}

}  // namespace
