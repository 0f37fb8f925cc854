#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/window.h"

// Row height in pixels of each list font size in points; 0 for a size without an entry.
int rowHeightFor(int fontSize);

// Everything the placement beside the bar depends on, as plain numbers (screen pixels).
struct ListPlacementInput {
  int barLeft = 0, barTop = 0, barWidth = 0, barHeight = 0;
  int screenWidth = 0, screenHeight = 0;
  int listWidthStep = 1;      // 1 to 35
  int rowHeight = 0;          // rowHeightFor(listFontSize); 0 keeps the control's height
  int phraseCount = 0;
  int currentListHeight = 0;  // the control's height now
};

struct ListPlacement {
  int left = 0, top = 0, width = 0, height = 0;  // the window, screen pixels
  int listWidth = 0, listHeight = 0;             // the control at (1, 1) inside the window
  int columnWidth = 0;
};

ListPlacement computeListPlacement(const ListPlacementInput& in);

// The pop-up list of phrases beside the bar. It never takes the activation or the focus, so the window the
// user is typing in keeps both while rows are pointed at and clicked. Pointing at a row highlights it; a
// click reports the row; a right click opens the menu "功能" (reorder mode, edit, delete). In reorder mode
// rows are dragged into a new order with the left button, and the order is reported when the mode ends.
class PhraseList final : public Window<PhraseList> {
 public:
  class Events {
   public:
    virtual void rowChosen(int row) = 0;
    virtual void editRequested(int row) = 0;
    virtual void deleteRequested(int row) = 0;
    virtual void orderChanged(const std::vector<std::wstring>& rows) = 0;  // reorder mode ended
    virtual void menuClosed() = 0;

   protected:
    ~Events() = default;
  };

  static std::unique_ptr<PhraseList> create(Events& events);  // hidden; null when it could not be created
  ~PhraseList();

  void setPhrases(std::vector<std::wstring> phrases);
  const std::vector<std::wstring>& rows() const { return phrases_; }
  // The font size (points) and width step; the font and the stripes change at once, the place at placeBeside.
  void setLayout(int fontSize, int widthStep);
  void placeBeside(const RECT& bar, SIZE screen);

  bool inReorderMode() const { return reorderMode_; }
  void setReorderMode(bool on);  // switching it off reports the order

  // The highlighted row, −1 for none. Setting −1 clears it.
  int selectedRow() const;
  void setSelectedRow(int row);

  HWND listControl() const { return list_; }
  HWND dragLabel() const { return label_; }
  bool pointerInside() const { return pointerInside_; }
  bool dragging() const { return dragging_; }
  std::wstring reorderMenuCaption() const;

  // Moves one row so that it lands at the target's index; target −1 means the end. A source that is no
  // row changes nothing. No row is highlighted afterwards.
  void moveRow(int source, int target);

 private:
  explicit PhraseList(Events& events) : events_(events) {}
  friend class Window<PhraseList>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self) noexcept;
  LRESULT handleList(UINT message, WPARAM wParam, LPARAM lParam);

  void onCreate();
  void onMeasureItem(MEASUREITEMSTRUCT& measure) const;
  void onDrawItem(const DRAWITEMSTRUCT& draw) const;
  void onGetDisplayInfo(NMLVDISPINFOW& info) const;
  HBRUSH onControlColour(HDC dc, HWND control) const;
  void onDestroy();

  // Pointer over the list control.
  void onListMouseMove(POINT at);
  void onListLeftButtonDown(POINT at);
  void onListLeftButtonUp(POINT at);
  void onListRightButtonUp(POINT at);
  void trackPointer();
  void endHover();
  bool pressedOnScrollBar(POINT client);
  void onRowClicked();
  void openMenu();

  // Reorder mode.
  void beginDrag(int y);
  void moveDragLabel(int y);
  void finishDrag(POINT at);
  void endDrag();
  int rowAt(POINT at) const;

  void applyFontSize();
  void applyStripes();
  void redraw() const;

  Events& events_;
  HWND list_ = nullptr;
  HWND label_ = nullptr;
  UniqueMenu menuBar_;  // holds the pop-up "功能"
  UniqueFont listFont_;
  UniqueFont labelFont_;
  UniqueBrush labelBrush_;
  UniqueBrush tileBrush_;  // the two-row tile of the current row height as a pattern brush
  int tileRowHeight_ = 0;
  std::vector<std::wstring> phrases_;
  int fontSize_ = 0;
  int appliedFontSize_ = 0;
  int widthStep_ = 1;
  int rowHeight_ = 17;  // the height the rows are measured with until a font size of the table is set
  bool pointerInside_ = false;
  bool leftPressed_ = false;
  bool rightPressed_ = false;
  bool reorderMode_ = false;
  bool dragging_ = false;
  int menuRow_ = -1;
};
