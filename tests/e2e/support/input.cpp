/*
 * Moves and clicks the pointer through xdotool, started from Wine as a host program, and types
 * keys through SendInput. Each pointer move waits until the cursor is reported at its target, and
 * clicks and drags are built from such moves. chooseFileInDialog uses them to fill in and confirm
 * a file dialog.
 */
#include "e2e/support/input.h"

#include <optional>

#include "core/files.h"
#include "e2e/support/desktop.h"

namespace e2e {

bool xdotool(const std::wstring& arguments) {
  // Wine starts host programs given by their host path and they inherit the display, but it cannot wait
  // for them: the shell leaves xdotool's exit status in a file when it is done.
  static int calls = 0;
  // One done-file per call, kept distinct by this process's id and a call counter.
  const std::wstring done = L"/tmp/tavolin-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++calls);
  // The same file as Wine sees it on drive Z:, with backslashes.
  std::wstring doneHere = L"Z:" + done;
  for (auto& c : doneHere) c = c == L'/' ? L'\\' : c;
  // The status is written to a .tmp file and renamed, so the done-file only appears once it is
  // complete.
  std::wstring commandLine = L"/bin/sh -c \"/usr/bin/xdotool " + arguments + L"; echo $? >" + done + L".tmp; mv " + done +
                             L".tmp " + done + L"\"";
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  if (info.hThread) CloseHandle(info.hThread);
  if (info.hProcess) CloseHandle(info.hProcess);
  std::optional<std::string> status;
  waitUntil([&] { return (status = files::readAll(doneHere)).has_value(); }, 10000);
  DeleteFileW(doneHere.c_str());
  // False when no status arrived within 10 seconds or the status does not start with 0.
  return status && status->rfind("0", 0) == 0;
}

namespace {

std::wstring at(POINT p) { return std::to_wstring(p.x) + L" " + std::to_wstring(p.y); }

bool pointerAt(POINT p) {
  POINT now{};
  GetCursorPos(&now);
  return now.x == p.x && now.y == p.y;
}

}  // namespace

bool moveMouse(POINT p) { return xdotool(L"mousemove " + at(p)) && waitUntil([&] { return pointerAt(p); }, 5000); }

bool leftClick(POINT p) { return moveMouse(p) && xdotool(L"click 1"); }
bool rightClick(POINT p) { return moveMouse(p) && xdotool(L"click 3"); }

bool leftDrag(POINT from, POINT to, int steps) {
  // When the press fails, no release is sent.
  if (!moveMouse(from) || !xdotool(L"mousedown 1")) return false;
  bool arrived = true;
  for (int i = 1; i <= steps; ++i)
    arrived = moveMouse({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}) && arrived;
  return xdotool(L"mouseup 1") && arrived;
}

INPUT keyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  // The scan code comes from the keyboard layout's mapping of the virtual key.
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

void sendKeys(std::vector<INPUT> inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

void tapKey(WORD vk) { sendKeys({keyInput(vk, false), keyInput(vk, true)}); }

bool chooseFileInDialog(HWND dialog, const std::wstring& file) {
  HWND name = nullptr;
  // The focused window in the dialog's thread is taken as the name box.
  if (!waitUntil([&] { return (name = focusOfThread(dialog)) != nullptr; })) return false;
  SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
  if (HWND open = GetDlgItem(dialog, IDOK);
      open && leftClick(centre(windowRect(open))) && waitUntil([&] { return !IsWindow(dialog); }, 5000))
    return true;
  // Fallback when the button was missing, the click failed or the dialog was still open after 5
  // seconds.
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  return waitUntil([&] { return !IsWindow(dialog); });
}

}  // namespace e2e
