#include "phraselist/list_menu.h"

#include "core/app_state.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"
#include "floatbar/float_bar.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/reorder.h"
#include "settings/settings_window.h"

namespace {

constexpr UINT kIdReorder = 101;
constexpr UINT kIdEdit = 102;
constexpr UINT kIdDelete = 103;

HMENU gMenuBar = nullptr;  // holds the pop-up "功能"

HMENU listMenu() { return gMenuBar ? GetSubMenu(gMenuBar, 0) : nullptr; }

// The store in the order the list shows: orders still being saved are in, and rows dragged in the
// running reorder mode are written first, so the row and its record are the same phrase.
void bringStoreInLine() {
  finishOrderSaves();
  if (appState.reorderMode == 1) rewriteRecords(appState.databasePath, listRowTexts());
}

}  // namespace

void createListMenu() {
  destroyListMenu();
  gMenuBar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, kIdReorder, appState.reorderMode == 1 ? L"结束排序" : L"开启排序");
  AppendMenuW(popup, MF_STRING, kIdEdit, L"修改");
  AppendMenuW(popup, MF_STRING, kIdDelete, L"删除");
  AppendMenuW(gMenuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"功能");
}

void destroyListMenu() {
  if (gMenuBar) DestroyMenu(gMenuBar);  // destroys the pop-up with it
  gMenuBar = nullptr;
}

void openListMenu(HWND owner, POINT at) {
  HMENU menu = listMenu();
  if (!menu || !owner) return;
  HWND previous = GetForegroundWindow();
  SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (previous && previous != owner) SetForegroundWindow(previous);
  switch (chosen) {
    case kIdReorder:
      toggleReorderMode();
      break;
    case kIdEdit:
      editRowPhrase();
      break;
    case kIdDelete:
      deleteRowPhrase();
      break;
  }
}

std::wstring reorderMenuCaption() {
  HMENU menu = listMenu();
  if (!menu) return {};
  wchar_t caption[64] = {};
  GetMenuStringW(menu, kIdReorder, caption, 64, MF_BYCOMMAND);
  return caption;
}

void setReorderMenuCaption(const wchar_t* caption) {
  if (HMENU menu = listMenu()) ModifyMenuW(menu, kIdReorder, MF_BYCOMMAND | MF_STRING, kIdReorder, caption);
}

void editRowPhrase() {
  const int row = appState.menuItemIndex;
  if (row == -1) return;
  bringStoreInLine();
  HWND settings = loadSettingsModeless();
  std::wstring phrase;
  {
    PhraseStore store;
    if (store.open(appState.databasePath, true)) {
      store.goTo(row + 1);
      phrase = text::fromUtf8(store.read());
    }
  }
  if (settings) pointSettingsAt(row, phrase);
  setShownQuietly(phraseListWindow(), false);
}

void deleteRowPhrase() {
  const int row = appState.menuItemIndex;
  if (row == -1) return;
  bringStoreInLine();
  {
    PhraseStore store;
    // A row past the last record names no record; going there would delete the last one instead.
    if (store.open(appState.databasePath) && row < store.recordCount()) {
      store.goTo(row + 1);
      store.markDeleted();
      store.purge();
    }
  }
  refillPhraseList();
  placePhraseList();
}

