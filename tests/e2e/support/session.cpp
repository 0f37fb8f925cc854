#include "e2e/support/session.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <filesystem>

#include "core/phrase_store.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "settings/settings_ids.h"
#include "e2e/support/desktop.h"
#include "e2e/support/input.h"

namespace e2e {
namespace {

constexpr wchar_t kBarClass[] = L"TavolinFloatBar";
constexpr wchar_t kChatClass[] = L"TavolinChatStandIn";

// The current user's roaming application data folder, under which the data folder lives.
std::wstring appData() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// A block of memory inside the program under test, for list-view messages that pass pointers.
class RemoteBlock {
 public:
  // Memory committed in the other process and released when the block goes; false as a bool when
  // the allocation failed. Messages that answer through a pointer need one valid in the receiving
  // process, so a caller writes the request with put(), sends param() and reads the answer back
  // with get().
  RemoteBlock(HANDLE process, size_t size)
      : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  ~RemoteBlock() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  explicit operator bool() const { return address_ != nullptr; }
  LPARAM param(size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
  bool put(const void* data, size_t size, size_t offset = 0) const {
    return WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
  }
  bool get(void* data, size_t size, size_t offset = 0) const {
    return ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
  }

 private:
  HANDLE process_;
  void* address_;
};

// With 0 as the unique number, GetTempFileNameW creates an empty file with a fresh name in the
// temp folder.
std::wstring temporaryFile(const wchar_t* prefix) {
  wchar_t folder[MAX_PATH] = {}, file[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, prefix, 0, file);
  return file;
}

}  // namespace

std::wstring dataFolderPath() { return appData() + L"\\Tavolin"; }
std::wstring settingsPath() { return dataFolderPath() + L"\\Tvl.ini"; }
std::wstring databasePath() { return dataFolderPath() + L"\\Tvl.edb"; }

void wipeDataFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(dataFolderPath(), ignored);
}

// Every prepared folder starts from a seeded store and holds only the listed settings.
void prepareDataFolder(const std::vector<Setting>& settings) {
  wipeDataFolder();
  CreateDirectoryW(dataFolderPath().c_str(), nullptr);
  createWithSeeds(databasePath());
  for (const auto& s : settings) SettingsFile::write(settingsPath(), s.section, s.key, s.value);
}

std::vector<std::wstring> storedPhrases() {
  std::vector<std::wstring> phrases;
  PhraseStore store;
  if (!store.open(databasePath(), true)) return phrases;
  for (const PhraseStore::Phrase& phrase : store.allPhrases())
    if (phrase.groupId == PhraseStore::kDefaultGroup) phrases.push_back(text::fromUtf8(phrase.text));
  store.close();
  return phrases;
}

// ChatStandin

ChatStandin::~ChatStandin() {
  process_.terminate();
  if (!logPath_.empty()) DeleteFileW(logPath_.c_str());
}

bool ChatStandin::start(const std::wstring& options, const std::wstring& exe, const std::wstring& place) {
  logPath_ = temporaryFile(L"cht");
  if (!process_.start(exe.empty() ? chatStandinExe() : exe, L"\"" + logPath_ + L"\" " + place + L" " + options)) return false;
  if (!waitUntil([&] { return (window_ = findTopWindow(process_.pid(), kChatClass)) != nullptr; })) return false;
  edit_ = FindWindowExW(window_, nullptr, L"Edit", nullptr);
  if (!waitUntil([&] { return mark() > 0; })) return false;
  // Clicks into the edit only when the chat does not already have the foreground and focus.
  return hasForegroundAndFocus() || takeForeground();
}

std::wstring ChatStandin::text() const {
  wchar_t buffer[8192] = {};
  SendMessageTimeoutW(edit_, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

std::vector<std::string> ChatStandin::events(size_t from) const {
  HANDLE file = CreateFileW(logPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  std::vector<std::string> lines;
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string data;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) data.append(chunk, got);
  CloseHandle(file);
  size_t start = 0;
  for (size_t end; (end = data.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(data.substr(start, data.rfind('\t', end) - start));
  // Drops the first `from` lines; a `from` beyond the count gives an empty list.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())));
  return lines;
}

std::vector<std::string> ChatStandin::keyEvents(size_t from) const {
  std::vector<std::string> keys;
  for (const auto& line : events(from)) {
    // The prefixes are 8 and 6 characters long, trailing space included.
    if (line.rfind("keydown ", 0) == 0) keys.push_back("down " + line.substr(8));
    if (line.rfind("keyup ", 0) == 0) keys.push_back("up " + line.substr(6));
  }
  return keys;
}

std::vector<std::string> ChatStandin::pasteOffers(size_t from) const {
  std::vector<std::string> offers;
  for (const auto& line : events(from))
    if (line.rfind("paste", 0) == 0) offers.push_back(line.size() > 6 ? line.substr(6) : "");
  return offers;
}

// 32-bit FNV-1a with its standard offset basis and prime, printed as 8 lowercase hex digits.
std::string fnv1aHex(const void* bytes, size_t size) {
  unsigned hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 16777619u;
  char out[9];
  std::snprintf(out, sizeof(out), "%08x", hash);
  return out;
}

std::vector<std::string> ChatStandin::focusLosses(size_t from) const {
  std::vector<std::string> losses;
  // Only lines that are exactly these words count.
  for (const auto& line : events(from))
    if (line == "killfocus" || line == "deactivate") losses.push_back(line);
  return losses;
}

// The window must be in the foreground and the edit must hold the focus within its thread.
bool ChatStandin::hasForegroundAndFocus() const { return GetForegroundWindow() == window_ && focusOfThread(window_) == edit_; }

bool ChatStandin::takeForeground() {
  // Each attempt clicks the edit's centre and allows 2 seconds; attempts repeat until kPatienceMs
  // has passed.
  return waitUntil([&] {
    if (hasForegroundAndFocus()) return true;
    leftClick(centre(windowRect(edit_)));
    return waitUntil([&] { return hasForegroundAndFocus(); }, 2000);
  });
}

// TavolinProcess

bool TavolinProcess::start() {
  if (!process_.start(tavolinExe())) return false;
  // Only a visible bar-class window of this process counts, not one of another process.
  return waitUntil([&] { return (bar_ = findTopWindow(process_.pid(), kBarClass)) != nullptr; });
}

RECT TavolinProcess::barRect() const { return windowRect(bar_); }

// Centre of the list button, 78 × 24 at offset (12, 6) in the bar: (left + 51, top + 18).
POINT TavolinProcess::listButton() const {
  const RECT r = barRect();
  return {r.left + 12 + 78 / 2, r.top + 6 + 24 / 2};
}

// Centre of the picture button, 24 × 24 at offset (104, 6): (left + 116, top + 18).
POINT TavolinProcess::pictureButton() const {
  const RECT r = barRect();
  return {r.left + 104 + 24 / 2, r.top + 6 + 24 / 2};
}

// x 97 lies between the list button's right edge at 90 and the picture button at 104, so a press
// here lands on the bar itself.
POINT TavolinProcess::barSurface() const {
  const RECT r = barRect();
  return {r.left + 97, r.top + 18};
}

HWND TavolinProcess::shownList() const {
  // Hidden windows are searched too: the first non-bar window holding a list view is remembered in
  // list_ even while hidden, and null is returned unless it is visible.
  for (HWND window : topWindowsOf(process_.pid(), false)) {
    if (window != bar_ && FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr)) {
      list_ = window;
      return IsWindowVisible(window) ? window : nullptr;
    }
  }
  return nullptr;
}

HWND TavolinProcess::listControl() const {
  // Finds the list window first when shownList has not yet seen it.
  if (!list_) shownList();
  return list_ ? FindWindowExW(list_, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
}

int TavolinProcess::rowCount() const { return static_cast<int>(SendMessageW(listControl(), LVM_GETITEMCOUNT, 0, 0)); }

int TavolinProcess::selectedRow() const {
  return static_cast<int>(SendMessageW(listControl(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

RECT TavolinProcess::rowRect(int row) const {
  // LVM_GETITEMRECT reads the wanted part from the rectangle's left member, so it goes in as
  // LVIR_BOUNDS.
  RECT r{LVIR_BOUNDS};
  RemoteBlock block(process_.handle(), sizeof(r));
  if (!block || !block.put(&r, sizeof(r))) return {};
  SendMessageW(listControl(), LVM_GETITEMRECT, row, block.param());
  block.get(&r, sizeof(r));
  // From list-view client coordinates to screen coordinates, treating the rectangle as two points.
  MapWindowPoints(listControl(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring TavolinProcess::rowText(int row) const {
  constexpr size_t kChars = 1024;
  // One block holds the LVITEMW followed by the text buffer its pszText points at.
  RemoteBlock block(process_.handle(), sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  if (!block) return {};
  LVITEMW item{};
  item.iSubItem = 0;
  item.cchTextMax = kChars;
  item.pszText = reinterpret_cast<wchar_t*>(block.param(sizeof(LVITEMW)));
  block.put(&item, sizeof(item));
  // The answer is the number of characters copied; at most kChars are read back.
  const auto n = static_cast<size_t>(SendMessageW(listControl(), LVM_GETITEMTEXTW, row, block.param()));
  std::wstring text(std::min(n, kChars), L'\0');
  block.get(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
  return text;
}

bool TavolinProcess::openListWithButton() {
  return leftClick(listButton()) && waitUntil([&] { return shownList() != nullptr; });
}

bool TavolinProcess::hoverRow(int row) {
  // Reaches the row's centre from 3 pixels left of it, then waits up to 5 seconds for that row to
  // be selected.
  const POINT target = centre(rowRect(row));
  // A small step first: the list highlights on pointer moves over it, not on the pointer's arrival.
  return moveMouse({target.x - 3, target.y}) && moveMouse(target) && waitUntil([&] { return selectedRow() == row; }, 5000);
}

RECT TavolinProcess::settingsTabRect(HWND settings, int page) const {
  HWND tabs = findControl(settings, settings_ids::kTabs);
  RECT r{};
  RemoteBlock block(process_.handle(), sizeof(r));
  // TCM_GETITEMRECT fails for a page that does not exist; any failure gives an empty rectangle.
  if (!tabs || !block || !SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(page), block.param()) ||
      !block.get(&r, sizeof(r)))
    return {};
  MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool TavolinProcess::showSettingsPage(HWND settings, int page) {
  HWND tabs = findControl(settings, settings_ids::kTabs);
  const RECT tab = settingsTabRect(settings, page);
  // An empty tab rectangle means the tab could not be measured.
  if (!tabs || IsRectEmpty(&tab) || !leftClick(centre(tab))) return false;
  const bool shown = waitUntil([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == page; });
  // Paints the window and all its children now, whether or not the page was reached.
  RedrawWindow(settings, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return shown;
}

}  // namespace e2e
