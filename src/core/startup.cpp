/*
 * Runs the floating bar's setup at start. It stops when the named instance event already exists,
 * otherwise creates and holds that event, sets the database and settings paths in appState,
 * creates the data folder and a seeded database when the folder is missing, places the bar, and
 * loads the F4 switch and list settings into appState. restoreBarPosition reads
 * appState.settingsPath, so startUp sets that path before calling it.
 */
#include "core/startup.h"

#include <shlobj.h>

#include "core/app_state.h"
#include "core/files.h"
#include "core/handles.h"
#include "core/phrase_store.h"
#include "core/portable/number_text.h"
#include "core/settings_file.h"
#include "floatbar/float_bar.h"

namespace {

int readWhole(const std::wstring& ini, const wchar_t* section, const wchar_t* key, const wchar_t* fallback) {
  // readNumber, not readInteger, so a stored "120.7" gives 120 after truncation; with the empty
  // fallback a missing key gives 0.
  return number_text::truncateToInt(SettingsFile::readNumber(ini, section, key, fallback));
}

// Held for the life of the process: its existence is what refuses a second instance.
UniqueHandle gInstanceEvent;
// registerF4 stores 0 in appState.hotkeyId when registration fails, so 0 stands for no hotkey.
int gNextHotkeyId = 33001;

}  // namespace

std::wstring appDataFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
  std::wstring folder = path;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring dataFolder() { return appDataFolder() + L"Tavolin"; }

void registerF4() {
  // The identifier is used up even when RegisterHotKey fails.
  const int id = gNextHotkeyId++;
  appState.hotkeyId = RegisterHotKey(floatBarWindow(), id, 0, VK_F4) ? id : 0;
}

void placeBarDefault(HWND bar) {
  RECT r{};
  GetWindowRect(bar, &r);
  RECT client{};
  GetClientRect(bar, &client);
  // Doubles keep the halving exact; the casts below truncate toward zero.
  const double screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  const double w = r.right - r.left, h = r.bottom - r.top, c = client.bottom - client.top;
  // The top is the screen height less the window height and the client height, e.g. a borderless
  // bar 36 pixels high sits 72 above the bottom.
  SetWindowPos(bar, nullptr, static_cast<int>(screenW / 2 - w / 2), static_cast<int>(screenH - c - h), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void restoreBarPosition(HWND bar) {
  const std::wstring& ini = appState.settingsPath;
  // The keys are crossed: "X坐标" holds the top edge and "Y坐标" the left edge.
  if (SettingsFile::read(ini, L"窗口位置", L"X坐标").empty()) {
    placeBarDefault(bar);
  } else {
    const int left = readWhole(ini, L"窗口位置", L"Y坐标", L"");
    const int top = readWhole(ini, L"窗口位置", L"X坐标", L"");
    SetWindowPos(bar, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Read again whichever branch ran; a missing key gives 0, which never exceeds the screen size,
  // so only a stored place right of or below the primary screen moves the bar back.
  const int storedLeft = readWhole(ini, L"窗口位置", L"Y坐标", L"");
  const int storedTop = readWhole(ini, L"窗口位置", L"X坐标", L"");
  if (storedLeft > GetSystemMetrics(SM_CXSCREEN) || storedTop > GetSystemMetrics(SM_CYSCREEN)) placeBarDefault(bar);
}

bool startUp(HWND bar) {
  SetWindowLongW(bar, GWL_EXSTYLE, GetWindowLongW(bar, GWL_EXSTYLE) | WS_EX_NOACTIVATE);

  // The handle serves only to test that the name exists and is closed at once.
  if (HANDLE running = OpenEventW(EVENT_ALL_ACCESS, FALSE, kInstanceEventName)) {
    CloseHandle(running);
    DestroyWindow(bar);
    return false;
  }
  // Held in gInstanceEvent for the process's life; only the name's existence is used, never the
  // event's state.
  gInstanceEvent.reset(CreateEventW(nullptr, FALSE, FALSE, kInstanceEventName));

  appState.databasePath = appDataFolder() + L"Tavolin\\Tvl.edb";
  appState.settingsPath = appDataFolder() + L"Tavolin\\Tvl.ini";

  // A missing folder means first use: it is created and the database seeded; an existing folder is
  // left as it is.
  const std::wstring folder = dataFolder();
  if (!files::exists(folder)) {
    CreateDirectoryW(folder.c_str(), nullptr);
    createWithSeeds(appState.databasePath);
  }

  restoreBarPosition(bar);

  const std::wstring& ini = appState.settingsPath;
  // Only the exact text "启用", also what a missing key reads as, registers F4.
  if (SettingsFile::read(ini, L"是否启用F4快捷键", L"是否启用", L"启用") == L"启用") registerF4();
  appState.sendRule = SettingsFile::readInteger(ini, L"设置", L"发送规则", L"0");
  // Stored as a step: the size is 2 × step + 6, so the default 4 gives 14 and 7 gives 20.
  appState.listFontSize = 2 * SettingsFile::readInteger(ini, L"字体大小", L"字体大小", L"4") + 6;
  // Stored one lower, the fraction dropped after adding 1: the default 8 gives 9, and 8.6 gives 9.
  appState.listWidth = number_text::truncateToInt(SettingsFile::readNumber(ini, L"塔沃列表宽度", L"宽度", L"8") + 1);
  appState.residentList = readWhole(ini, L"是否启用半悬浮", L"是否启用", L"0");
  return true;
}
