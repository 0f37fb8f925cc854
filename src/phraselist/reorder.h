#pragma once
#include <windows.h>

// Reorder mode of the phrase list: rows are dragged into a new order with the left button, and the
// order is saved to the store when the mode ends.
void toggleReorderMode();

// A drag: the press picks up the selected row (the one under the pointer), a label with its text follows
// the pointer, the release drops it on the row under the pointer. Points are relative to the list control.
void beginDrag(int x, int y);
void finishDrag(int x, int y);
void endDrag();
void moveDragLabel(int y);

// Moves one row of a list view so that it lands at the target's index; target −1 means the end. A source
// that is no row changes nothing. No row is selected afterwards.
void moveRow(HWND list, int source, int target);

// Waits until every order handed to the background save is in the store. The save never waits for the
// user-interface thread, so this cannot deadlock; it returns at once when nothing is being saved.
void finishOrderSaves();
