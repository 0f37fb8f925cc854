#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "app/app.h"
#include "core/handles.h"
#include "core/shell_folders.h"

namespace {

// The name of the event whose existence marks a running instance.
constexpr wchar_t kInstanceEventName[] = L"5SDF54SP";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Created once and tested: two starts that come together cannot both see no instance.
  UniqueHandle instance(CreateEventW(nullptr, FALSE, FALSE, kInstanceEventName));
  if (!instance || GetLastError() == ERROR_ALREADY_EXISTS) return 0;

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);
  int exitCode = 0;
  {
    App app(dataFolder());
    if (!app.start()) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (app.isDialogMessage(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    exitCode = static_cast<int>(msg.wParam);
  }
  OleUninitialize();
  return exitCode;
}
