#include "phraselist/support/list_fixture.h"

#include <commctrl.h>
#include <shellapi.h>

#include "core/app_state.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "phraselist/phrase_list_window.h"

namespace {

void sendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.dx = dx;
  in.mi.dy = dy;
  SendInput(1, &in, sizeof(in));
}

}  // namespace

namespace {

void jumpPointerTo(POINT p) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MulDiv(p.x, 65535, cx - 1), MulDiv(p.y, 65535, cy - 1));
  pumpUntil([&] {
    POINT now;
    GetCursorPos(&now);
    return now.x == p.x && now.y == p.y;
  });
}

}  // namespace

// A real pointer glides: the last step comes from just beside the target, so the window under it sees
// at least two moves even when one synthetic move is lost on a loaded machine.
void movePointerTo(POINT p) {
  jumpPointerTo({p.x - 2, p.y});
  jumpPointerTo(p);
}

void pressLeft() { sendMouse(MOUSEEVENTF_LEFTDOWN); }
void releaseLeft() { sendMouse(MOUSEEVENTF_LEFTUP); }
void clickLeft() { pressLeft(), releaseLeft(); }
void clickRight() { sendMouse(MOUSEEVENTF_RIGHTDOWN), sendMouse(MOUSEEVENTF_RIGHTUP); }

StoreFolder::StoreFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int counter = 0;
  folder_ = std::wstring(temp) + L"tavolin-list-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
  CreateDirectoryW(folder_.c_str(), nullptr);
  database_ = folder_ + L"\\Tvl.edb";
}

StoreFolder::~StoreFolder() {
  std::wstring from = folder_ + L'\0';
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
}

void StoreFolder::writePhrases(const std::vector<std::wstring>& phrases) const {
  DeleteFileW(database_.c_str());
  PhraseStore::create(database_);
  PhraseStore store;
  store.open(database_);
  for (const auto& p : phrases) store.append(text::toUtf8(p));
  store.close();
}

std::vector<std::wstring> StoreFolder::readPhrases() const {
  std::vector<std::wstring> phrases;
  PhraseStore store;
  if (!store.open(database_, true)) return phrases;
  for (int n = 1; n <= store.recordCount(); ++n) {
    store.goTo(n);
    phrases.push_back(text::fromUtf8(store.read()));
  }
  return phrases;
}

TypingWindow::TypingWindow() {
  window_ = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE, 900, 500, 400, 300,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window_);
  SetFocus(window_);
  pumpUntil([this] { return hasForegroundAndFocus(); });
}

TypingWindow::~TypingWindow() { DestroyWindow(window_); }

bool TypingWindow::hasForegroundAndFocus() const {
  GUITHREADINFO info{sizeof(info)};
  GetGUIThreadInfo(0, &info);
  return GetForegroundWindow() == window_ && info.hwndFocus == window_;
}

void openListWith(const StoreFolder& store, const std::vector<std::wstring>& phrases, int fontSize) {
  store.writePhrases(phrases);
  appState.databasePath = store.databasePath();
  appState.listWidth = 10;
  appState.listFontSize = fontSize;
  loadPhraseList();
  pumpUntil([] { return phraseListWindow() && IsWindowVisible(phraseListWindow()); });
}

POINT rowCentre(int row) {
  RECT rc{};
  rc.left = LVIR_BOUNDS;
  SendMessageW(phraseListControl(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
  POINT p{(rc.left + rc.right) / 4, (rc.top + rc.bottom) / 2};
  ClientToScreen(phraseListControl(), &p);
  return p;
}

std::vector<std::wstring> shownRows() { return listRowTexts(); }
