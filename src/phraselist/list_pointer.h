#pragma once
#include <windows.h>

#include <string>
#include <utility>

// The pointer over the list control: hovering highlights the row under it, a click or a right click reports
// that row, and in reorder mode the left button drags a row (a label with its text follows the pointer) and
// drops it on the row under the pointer. The presses never reach the list view: its own click handling would
// take the focus from the window the user is typing in.
class ListPointer {
 public:
  class Owner {
   public:
    virtual bool reordering() const = 0;
    virtual std::wstring dragCaption(int row) const = 0;
    // The first and the last row the row may be dropped on.
    virtual std::pair<int, int> dropRange(int row) const = 0;
    virtual void rowClicked(int row) = 0;  // outside reorder mode; −1 beside the rows
    virtual void menuRequested(int row) = 0;
    virtual void rowDropped(int source, int target) = 0;  // target −1: below the rows
    virtual void hoverStarted() = 0;

   protected:
    ~Owner() = default;
  };

  explicit ListPointer(Owner& owner) : owner_(owner) {}
  ListPointer(const ListPointer&) = delete;
  ListPointer& operator=(const ListPointer&) = delete;

  // Subclasses the control; the label is a hidden child of `window`. Detach while the control still lives.
  void attach(HWND window, HWND list, HWND label);
  void detach();
  void setLabelSize(int width, int height, int offset);

  bool inside() const { return inside_; }
  bool dragging() const { return dragging_; }
  void endDrag();

 private:
  static LRESULT CALLBACK procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self) noexcept;
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onMouseMove(POINT at);
  void onLeftButtonDown(POINT at);
  void onLeftButtonUp(POINT at);
  void onRightButtonUp(POINT at);
  void track();
  void endHover();
  bool pressedOnScrollBar(POINT client);
  void beginDrag(int y);
  void moveLabel(int y, UINT flags);
  void finishDrag(POINT at);
  int rowAt(POINT at) const;

  Owner& owner_;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HWND label_ = nullptr;
  int labelWidth_ = 0, labelHeight_ = 0, labelOffset_ = 0;
  bool inside_ = false;
  bool leftPressed_ = false;
  bool rightPressed_ = false;
  bool dragging_ = false;
  int dragged_ = -1;
};

// The highlighted row of the list control, −1 for none; highlighting −1 clears it.
int highlightedRow(HWND list);
void highlightRow(HWND list, int row);
