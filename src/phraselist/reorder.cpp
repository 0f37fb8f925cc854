#include "phraselist/reorder.h"

#include <commctrl.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/handles.h"
#include "core/phrase_store.h"
#include "phraselist/list_menu.h"
#include "phraselist/phrase_list_window.h"

namespace {

constexpr int kLabelHeight = 24;
constexpr int kLabelOffset = 6;  // below the pointer, so the label never hides the row being aimed at

// The rows in their new order, taken on the user-interface thread when the mode ends.
struct OrderJob {
  std::wstring databasePath;
  std::vector<std::wstring> rows;
};

// One worker at a time writes the newest order handed over; an order handed over while it writes
// replaces any older one still waiting, so the order the user made last is the one that stays.
struct OrderSaver {
  std::mutex lock;
  std::condition_variable idle;
  std::optional<OrderJob> waiting;
  bool running = false;
} gSaver;

DWORD WINAPI saveOrders(void*) {
  for (;;) {
    OrderJob job;
    {
      std::lock_guard guard(gSaver.lock);
      if (!gSaver.waiting) {
        gSaver.running = false;
        gSaver.idle.notify_all();
        return 0;
      }
      job = std::move(*gSaver.waiting);
      gSaver.waiting.reset();
    }
    rewriteRecords(job.databasePath, job.rows);
  }
}

void rewriteInListOrder() {
  OrderJob job{appState.databasePath, listRowTexts()};
  std::unique_lock guard(gSaver.lock);
  gSaver.waiting = std::move(job);
  if (gSaver.running) return;
  gSaver.running = true;
  guard.unlock();
  UniqueHandle worker(CreateThread(nullptr, 0, saveOrders, nullptr, 0, nullptr));
  if (!worker) saveOrders(nullptr);  // no thread to be had: save here rather than lose the order
}

int listRowAt(HWND list, int x, int y) {
  LVHITTESTINFO hit{};
  hit.pt = {x, y};
  return static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void clearSelectedState(HWND list, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void toggleReorderMode() {
  if (appState.reorderMode != 1) {
    appState.reorderMode = 1;
    setReorderMenuCaption(L"结束排序");
    return;
  }
  setReorderMenuCaption(L"开启排序");
  appState.reorderMode = 0;
  endDrag();
  rewriteInListOrder();
}

void endDrag() {
  if (HWND label = dragLabel()) ShowWindow(label, SW_HIDE);
  appState.dragActive = 0;
}

void moveDragLabel(int y) {
  HWND label = dragLabel();
  HWND list = phraseListControl();
  if (!label || !list) return;
  RECT rc;
  GetWindowRect(list, &rc);
  MapWindowPoints(nullptr, GetParent(list), reinterpret_cast<POINT*>(&rc), 2);
  SetWindowPos(label, HWND_TOP, rc.left, rc.top + y + kLabelOffset, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void beginDrag(int, int y) {
  if (appState.reorderMode != 1) return;
  HWND label = dragLabel();
  HWND list = phraseListControl();
  if (!label || !list) return;
  // A press beside the rows picks nothing up, so the drop cannot move a row that is not there.
  const int row = selectedRow();
  if (row < 0) return;
  appState.dragActive = 1;
  if (IsWindowVisible(label)) return;
  SetWindowTextW(label, cellText(list, row, 0).c_str());
  RECT rc;
  GetWindowRect(list, &rc);
  MapWindowPoints(nullptr, GetParent(list), reinterpret_cast<POINT*>(&rc), 2);
  const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
  SetWindowPos(label, HWND_TOP, rc.left, rc.top + y + kLabelOffset, width, kLabelHeight,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void finishDrag(int x, int y) {
  if (appState.reorderMode != 1 || appState.dragActive != 1) return;
  endDrag();
  HWND list = phraseListControl();
  if (!list) return;
  const int source = selectedRow();
  if (source >= 0) clearSelectedState(list, source);
  moveRow(list, source, listRowAt(list, x, y));
}

void moveRow(HWND list, int source, int target) {
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (source < 0 || source >= count || source == target) return;
  if (target < 0 || target >= count) target = count - 1;
  clearSelectedState(list, target);
  LVITEMW kept{};
  kept.mask = LVIF_STATE;
  kept.iItem = source;
  kept.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&kept));
  std::wstring texts[3];
  for (int column = 0; column < 3; ++column) texts[column] = cellText(list, source, column);
  SendMessageW(list, LVM_DELETEITEM, source, 0);
  LVITEMW row{};
  row.mask = LVIF_TEXT | LVIF_STATE;
  row.iItem = target;
  row.pszText = texts[0].data();
  row.state = kept.state & LVIS_STATEIMAGEMASK;
  row.stateMask = LVIS_STATEIMAGEMASK;
  const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
  for (int column = 1; column < 3; ++column) {
    if (texts[column].empty()) continue;
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = texts[column].data();
    SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&cell));
  }
  const int selected = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (selected >= 0) clearSelectedState(list, selected);
}

void finishOrderSaves() {
  std::unique_lock guard(gSaver.lock);
  gSaver.idle.wait(guard, [] { return !gSaver.running; });
}
