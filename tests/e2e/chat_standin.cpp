// A stand-in for a chat program: one top-level window with a multi-line edit box that keeps the keyboard
// focus. Every event the end-to-end tests look at is appended as one UTF-8 line to the log file named on
// the command line, so a test sees the order of events, including short focus losses that polling misses:
//   ready | keydown <vk> | keyup <vk> | text <escaped text> | killfocus | setfocus | deactivate | activate
//   paste <format>:<size>:<hash> ...   (what the clipboard offered when Ctrl+V reached the edit box)
// each followed by a tab and the system's tick count in milliseconds. A format is its registered name, or
// its number for the predefined ones; the hash is FNV-1a (32 bits, hex) of its bytes.
// Options after the place:
//   --send-on-enter   Enter sends the message as chat programs do (logged "sent <escaped text>", the box is
//                     emptied); Shift+Enter adds a line.
//   --send-on-alt-s   Alt+S sends the message (logged "sent <escaped text>", the box is emptied), as chat
//                     programs with that choice do; without it Alt+S would open the window's menu.
//   --popup-on-paste  the first Ctrl+V also opens a second window that takes the foreground (a pop-up that
//                     steals the focus); its keys are logged "popup keydown <vk>" / "popup keyup <vk>".
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

constexpr wchar_t kClassName[] = L"TavolinChatStandIn";
constexpr int kEditId = 100;

std::wstring gLogPath;
HWND gEdit = nullptr;
WNDPROC gEditProc = nullptr;
bool gReady = false;
bool gSendOnEnter = false;
bool gSendOnAltS = false;
bool gPopupOnPaste = false;
HWND gPopup = nullptr;
WNDPROC gPopupEditProc = nullptr;

std::string toUtf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Opened and closed per line, so the test can read the file at any moment.
void logLine(const std::string& line) {
  HANDLE file = CreateFileW(gLogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string data = line + "\t" + std::to_string(GetTickCount()) + "\n";
  DWORD written = 0;
  WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring editText() {
  const int n = GetWindowTextLengthW(gEdit);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  s.resize(static_cast<size_t>(GetWindowTextW(gEdit, s.data(), n + 1)));
  return s;
}

// One line per event: line breaks and backslashes are escaped.
std::string escaped(const std::wstring& text) {
  std::string out;
  for (char c : toUtf8(text)) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

std::string hexHash(const unsigned char* p, size_t n) {
  unsigned hash = 2166136261u;
  for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 16777619u;
  char out[9];
  wsprintfA(out, "%08x", hash);
  return out;
}

// Memory formats with their bytes; graphics objects (bitmaps, metafiles) by presence only.
void logClipboardOffer() {
  std::string line = "paste";
  if (!OpenClipboard(nullptr)) {
    logLine(line + " busy");
    return;
  }
  for (UINT id = EnumClipboardFormats(0); id != 0; id = EnumClipboardFormats(id)) {
    wchar_t name[256] = {};
    std::string label = id > CF_MAX && GetClipboardFormatNameW(id, name, 256) > 0 ? toUtf8(name) : std::to_string(id);
    const bool memory = id != CF_BITMAP && id != CF_ENHMETAFILE && id != CF_METAFILEPICT && id != CF_PALETTE &&
                        id != CF_DSPBITMAP && id != CF_DSPENHMETAFILE && id != CF_DSPMETAFILEPICT;
    HANDLE data = memory ? GetClipboardData(id) : nullptr;
    const void* bytes = data ? GlobalLock(data) : nullptr;
    if (bytes) {
      const size_t size = GlobalSize(data);
      label += ":" + std::to_string(size) + ":" + hexHash(static_cast<const unsigned char*>(bytes), size);
      GlobalUnlock(data);
    }
    for (char& c : label)
      if (c == ' ') c = '_';
    line += " " + label;
  }
  CloseClipboard();
  logLine(line);
}

LRESULT CALLBACK popupEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) logLine("popup keydown " + std::to_string(wParam));
  if (message == WM_KEYUP || message == WM_SYSKEYUP) logLine("popup keyup " + std::to_string(wParam));
  return CallWindowProcW(gPopupEditProc, edit, message, wParam, lParam);
}

// Below the chat window, so the test can see both.
void openPopup(HWND chat) {
  RECT r{};
  GetWindowRect(chat, &r);
  gPopup = CreateWindowExW(0, L"STATIC", L"Chat pop-up", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.bottom + 10, 300, 120,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0, 280,
                              80, gPopup, nullptr, GetModuleHandleW(nullptr), nullptr);
  gPopupEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(popupEditProc)));
  SetForegroundWindow(gPopup);
  SetFocus(edit);
  logLine("popup");
}

bool isEnterThatSends(WPARAM key) {
  return gSendOnEnter && key == VK_RETURN && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0;
}

LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      logLine("keydown " + std::to_string(wParam));
      if (message == WM_KEYDOWN && wParam == 'V' && GetKeyState(VK_CONTROL) < 0 && gPopupOnPaste && !gPopup)
        openPopup(GetParent(edit));
      if (gSendOnAltS && message == WM_SYSKEYDOWN && wParam == 'S') {
        logLine("sent " + escaped(editText()));
        SetWindowTextW(edit, L"");
        break;  // the default handling still sees that Alt went with a key, so its release opens no menu
      }
      if (isEnterThatSends(wParam)) {
        logLine("sent " + escaped(editText()));
        SetWindowTextW(edit, L"");
        return 0;
      }
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      logLine("keyup " + std::to_string(wParam));
      break;
    case WM_SYSCHAR:
      if (gSendOnAltS && (wParam == L's' || wParam == L'S')) return 0;  // sent on the key press
      break;
    case WM_CHAR:
      if (wParam == 0x16) logClipboardOffer();  // Ctrl+V: the edit box pastes next
      if (wParam == L'\r' && isEnterThatSends(VK_RETURN)) return 0;  // sent on the key press
      break;
    case WM_KILLFOCUS:
      if (gReady) logLine("killfocus");
      break;
    case WM_SETFOCUS:
      if (gReady) logLine("setfocus");
      break;
  }
  return CallWindowProcW(gEditProc, edit, message, wParam, lParam);
}

void onCreate(HWND window) {
  gEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 0, 10, 10,
                          window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(gEdit, EM_SETLIMITTEXT, 0, 0);
  gEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(gEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
}

void onSize(int width, int height) { MoveWindow(gEdit, 0, 0, width, height, TRUE); }

void onCommand(int id, int code) {
  if (id == kEditId && code == EN_CHANGE) logLine("text " + escaped(editText()));
}

void onActivate(bool active) {
  if (!gReady) return;
  logLine(active ? "activate" : "deactivate");
}

LRESULT CALLBACK chatProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_CREATE:
      onCreate(window);
      return 0;
    case WM_SIZE:
      onSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      onActivate(LOWORD(wParam) != WA_INACTIVE);
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(gEdit);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Usage: chat_standin.exe LOGFILE [LEFT TOP WIDTH HEIGHT] [--send-on-enter] [--send-on-alt-s] [--popup-on-paste]
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return 2;
  gLogPath = argv[1];
  int place[4] = {100, 100, 600, 300};
  for (int i = 2, n = 0; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--send-on-enter") gSendOnEnter = true;
    if (arg == L"--send-on-alt-s") gSendOnAltS = true;
    else if (arg == L"--popup-on-paste") gPopupOnPaste = true;
    else if (n < 4) place[n++] = _wtoi(arg.c_str());
  }
  LocalFree(argv);

  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = chatProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, kClassName, L"Chat stand-in", WS_OVERLAPPEDWINDOW, place[0], place[1], place[2],
                                place[3], nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(gEdit);
  gReady = true;
  logLine("ready");

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
