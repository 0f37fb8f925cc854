#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/monitors.h"
#include "core/window.h"
#include "core/phrase_rows.h"
#include "phraselist/group_tabs.h"
#include "phraselist/list_layout.h"
#include "phraselist/list_pointer.h"
#include "phraselist/list_search.h"

// Row height in pixels of each list font size in points; 0 for a size without an entry.
int rowHeightFor(int fontSize);

// Everything the placement beside the bar depends on, as plain numbers (physical pixels). The "screen" is
// the monitor the bar is on (its full rectangle); the design lengths are scaled to its DPI here, the row and
// strip heights come already scaled.
struct ListPlacementInput {
  int barLeft = 0, barTop = 0, barWidth = 0, barHeight = 0;
  int screenLeft = 0, screenTop = 0, screenWidth = 0, screenHeight = 0;
  unsigned dpi = 96;
  int listWidthStep = 1;      // 1 to 35
  int rowHeight = 0;          // rowHeightFor(listFontSize) at the DPI; 0 keeps the control's height
  int phraseCount = 0;        // the rows shown
  int stripHeight = 0;        // the search strip above the rows
  int currentListHeight = 0;  // the control's height now
};

struct ListPlacement {
  int left = 0, top = 0, width = 0, height = 0;  // the window, screen pixels
  int listWidth = 0, listHeight = 0;             // the control at (1, 1 + strip) inside the window
  int columnWidth = 0;
};

ListPlacement computeListPlacement(const ListPlacementInput& in);

// The pop-up list of phrases beside the bar. It never takes the activation or the focus, so the window the
// user is typing in keeps both while rows are pointed at and clicked. Pointing at a row highlights it; a
// click reports the row's phrase; a right click opens the menu "功能" (reorder mode, edit, delete). In reorder
// mode rows are dragged into a new order with the left button, each within its own group, and the order is
// reported when the mode ends.
//
// Above the rows sits the search strip. While searching, the keys the user types come to the list instead of
// the window that has the focus (see SearchKeys): letters and space build the query and the list shows only
// the matching rows, best first, the first nine numbered; Up and Down move the highlight; Enter chooses the
// highlighted row (the first when none), 1 to 9 the row of that number; Esc clears the query, and Esc on an
// empty query asks to hide the list. Reorder mode works on every row, so switching it on ends searching.
//
// The window keeps the message switch and the layout; its parts do one job each: ListPointer (hover, clicks,
// drags), ListSearch (taken keys and the filter), GroupTabs, list_painting (how it all looks). Phrases are
// reported by their ids, whatever the search shows.
class PhraseList final : public Window<PhraseList>, ListPointer::Owner {
 public:
  class Events {
   public:
    virtual void rowChosen(long long id) = 0;
    virtual void editRequested(long long id) = 0;
    virtual void deleteRequested(long long id) = 0;
    virtual void reorderStarted() = 0;  // the rows may be given again, in the order a drag is to change
    virtual void orderChanged(const std::vector<long long>& ids) = 0;  // reorder mode ended: every row's id in order
    virtual void menuClosed() = 0;
    virtual void searchRequested() = 0;  // the search strip was clicked while not searching
    virtual void hideRequested() = 0;    // Esc with an empty query

   protected:
    ~Events() = default;
  };

  static std::unique_ptr<PhraseList> create(Events& events);  // hidden; null when it could not be created
  ~PhraseList();

  // Where each taken key arrives (wParam the virtual key, lParam 1 for a release).
  static constexpr UINT kSearchKeyMessage = WM_APP + 1;
  static constexpr int kStripHeight = list_layout::kStripHeight;
  static constexpr int kTabHeight = list_layout::kTabHeight;

  // The rows in list order. With more than one group a strip of tabs ("全部", then the groups) sits below the
  // search strip, and a tab shows its group's rows. A query searches every group whatever the tab.
  void setRows(PhraseRows rows);
  // Every row in list order, whatever is shown.
  const std::vector<PhraseRow>& rows() const { return rows_.rows; }
  // For each row shown, its index in rows().
  const std::vector<int>& shownRecords() const { return shown_; }
  // The text painted in a shown row: the phrase on one line.
  std::wstring paintedText(int shownRow) const;

  // The tabs' captions, "全部" first; empty without tabs. The chosen tab: 0 for "全部", n for group n − 1.
  std::vector<std::wstring> tabCaptions() const { return tabs_.captions(); }
  int chosenTab() const { return tabs_.chosen(); }
  void chooseTab(int tab);
  RECT tabRect(int tab) const { return tabs_.rect(tab); }  // client coordinates

  // Starts taking the typed keys; false when the list is hidden, in reorder mode, or the keys cannot be
  // taken. Stopping gives the keys back, clears the query and shows every row again.
  bool startSearching();
  void stopSearching();
  bool searching() const { return search_.searching(); }
  bool takingKeys() const { return search_.takingKeys(); }
  const std::wstring& query() const { return search_.query(); }
  std::wstring stripText() const { return search_.stripText(); }
  // The font size (points) and width step; the font and the stripes change at once, the place at placeBeside.
  void setLayout(int fontSize, int widthStep);
  void placeBeside(const RECT& bar, const MonitorArea& monitor);  // also remembered: the list follows its matches
  // The rectangles of the strip, the tabs and the rows, and the lengths, at the list's DPI.
  const ListLayout& layout() const { return layout_; }

  bool inReorderMode() const { return reorderMode_; }
  void setReorderMode(bool on);  // switching it off reports the order

  // The highlighted row of those shown, −1 for none. Setting −1 clears it.
  int selectedRow() const { return highlightedRow(list_); }
  void setSelectedRow(int row) { highlightRow(list_, row); }

  HWND listControl() const { return list_; }
  HWND dragLabel() const { return label_; }
  bool pointerInside() const { return pointer_.inside(); }
  bool dragging() const { return pointer_.dragging(); }
  std::wstring reorderMenuCaption() const;

  // Moves one shown row so that it lands at the target's index, or as near as its group allows (a phrase
  // stays in its group); target −1 means the end. A source that is no row changes nothing. No row is
  // highlighted afterwards.
  void moveRow(int source, int target);

 private:
  explicit PhraseList(Events& events) : events_(events), pointer_(*this) {}
  friend class Window<PhraseList>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void onCreate();
  void onMeasureItem(MEASUREITEMSTRUCT& measure) const;
  void onDrawItem(const DRAWITEMSTRUCT& draw) const;
  void onGetDisplayInfo(NMLVDISPINFOW& info) const;
  HBRUSH onControlColour(HDC dc, HWND control) const;
  void onDestroy();
  void onPaint();
  void onLeftButtonUp(POINT at);
  void onWindowPositionChanged(const WINDOWPOS& position);
  void onTimer(UINT_PTR id);
  void onSearchKey(UINT vk, bool release);

  // ListPointer::Owner
  bool reordering() const override { return reorderMode_; }
  std::wstring dragCaption(int row) const override { return paintedText(row); }
  std::pair<int, int> dropRange(int row) const override;
  void rowClicked(int row) override { chooseShown(row); }
  void menuRequested(int row) override;
  void rowDropped(int source, int target) override { moveRow(source, target); }
  void hoverStarted() override;

  // The rectangles of the strip, the tabs and the rows for a client area of that size; the tabs measured.
  void layOut(SIZE client);
  SIZE clientSize() const;
  void applyQuery();
  void chooseShown(int shownRow);
  void moveHighlight(int step);
  void placeAgain();
  void openMenu(int shownRow);
  int groupOfShown(int shownRow) const;
  void applyFontSize();
  void applyStripes();
  void useDpi(unsigned dpi);
  void redraw() const;

  Events& events_;
  HWND list_ = nullptr;
  HWND label_ = nullptr;
  ListPointer pointer_;
  ListSearch search_;
  GroupTabs tabs_;
  ListLayout layout_;
  UniqueMenu menuBar_;  // holds the pop-up "功能"
  UniqueFont listFont_;
  UniqueFont labelFont_;
  UniqueBrush labelBrush_;
  UniqueBrush tileBrush_;  // the two-row tile of the current row height as a pattern brush
  int tileRowHeight_ = 0;
  PhraseRows rows_;
  std::vector<int> shown_;  // index in rows_.rows of each row shown
  UniqueFont stripFont_;
  bool placed_ = false;
  RECT bar_{};
  MonitorArea monitor_{{0, 0, 0, 0}, 96};
  unsigned dpi_ = 96;  // of the monitor the list was last placed on: its fonts and lengths are made for it
  int fontSize_ = 0;
  int appliedFontSize_ = 0;
  int widthStep_ = 1;
  int rowHeight_ = 17;   // the height the rows are measured with until a font size of the table is set
  int columnWidth_ = 0;  // as last set on the control
  bool reorderMode_ = false;
};
