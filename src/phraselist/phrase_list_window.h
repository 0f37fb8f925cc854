#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The pop-up list of phrases beside the bar. It never takes the activation or the focus, so the window
// the user is typing in keeps both while rows are pointed at and clicked.
HWND phraseListWindow();  // null until first loaded
void loadPhraseList();    // creates the window (fill, place, background, hover) and shows it without activation
void refillPhraseList();
void placePhraseList();
void setListBackground();

// The list control `超级列表框` and the drag label `标签1`; null while the window is not loaded.
HWND phraseListControl();
HWND dragLabel();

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

// The selection: the first selected row, −1 for none. Setting −1 clears it.
int selectedRow();
void setSelectedRow(int row);

// The text of a cell of a list view, however long.
std::wstring cellText(HWND list, int row, int column);

// Column 0 of every row, top to bottom.
std::vector<std::wstring> listRowTexts();

// Hover tracking: the window is subclassed; the enter routine runs at the first mouse move over it, the
// leave routine at the first move elsewhere. The window holds the mouse capture in between.
void registerHoverHook(HWND window, void (*enter)(), void (*leave)());
LRESULT CALLBACK hoverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
void trackPointer(HWND window, void (*enter)(), void (*leave)());

void onPointerEnter();
void onPointerLeave();
void onListMouseMoved(int x, int y);
void onRowClicked();
void onRowRightClicked();
