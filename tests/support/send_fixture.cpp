/*
 * Provides fixtures for the send tests: a generated picture and a screen-compatible bitmap of it,
 * and a phrase store and a BMP file in the temporary folder that are deleted with their objects.
 * It also provides a window whose subclassed edit box records key messages, and a thread that
 * keeps the clipboard open. TypingTarget reaches its edit procedure through a single global
 * pointer: the most recently constructed instance receives the key records, and destroying any
 * instance clears the pointer. ClipboardHolder coordinates with its thread through two
 * manual-reset events.
 */
#include "support/send_fixture.h"

#include "support/phrase_store_files.h"

#include <cstring>

#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"
#include "send/send_pipeline.h"

TestPicture::TestPicture() {
  pixels.resize(4u * width * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &pixels[4u * (y * width + x)];
      // Each channel follows its own formula, wrapping modulo 256. For example, pixel (3, 2) gets
      // bytes 21, 22 and 6 ^ 0x5A = 92.
      p[0] = static_cast<unsigned char>(x * 7);
      p[1] = static_cast<unsigned char>(y * 11);
      p[2] = static_cast<unsigned char>((x * y) ^ 0x5A);
      p[3] = 0;
    }
}

HBITMAP TestPicture::toScreenBitmap() const {
  BITMAPINFO info{};
  // A positive height means bottom-up rows, which matches the order of pixels: 32 bits per pixel,
  // uncompressed.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB};
  HDC screen = GetDC(nullptr);
  // CBM_INIT copies the pixels into a bitmap in the screen's own format. The caller owns the
  // returned HBITMAP, which is null on failure.
  HBITMAP bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

TempStore::TempStore(const std::vector<std::wstring>& phrases) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The counter numbers stores within one process, and the process id separates processes, so each
  // TempStore gets its own name.
  static int counter = 0;
  path_ = std::wstring(temp) + L"tavolin-send-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter) + L".edb";
  // Failures are recorded by the assertions inside writeStorePhrases; the constructor carries on
  // either way.
  writeStorePhrases(path_, phrases);
}

TempStore::~TempStore() { DeleteFileW(path_.c_str()); }

TempPictureFile::TempPictureFile() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int counter = 0;
  path_ = std::wstring(temp) + L"tavolin-send-picture-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter) + L".bmp";
  const int width = 4, height = 3, stride = 12;  // 4 pixels × 3 bytes, already a multiple of 4
  BITMAPINFOHEADER info{sizeof(info), width, height, 1, 24, BI_RGB};
  // The pixel data takes 36 bytes: 3 rows of 12 bytes each.
  info.biSizeImage = stride * height;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // The pixels follow both headers directly: the offset is 14 + 40 = 54, and the file size is 54 +
  // 36 = 90.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  Bytes bytes(file.bfSize);
  std::memcpy(bytes.data(), &file, sizeof(file));
  std::memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
  // Byte i is i * 21 modulo 256, giving 0, 21, …, 252 at i = 12, then 17 at i = 13 (273 − 256).
  for (DWORD i = 0; i < info.biSizeImage; ++i) bytes[file.bfOffBits + i] = static_cast<unsigned char>(i * 21);
  UniqueHandle out = adoptFileHandle(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  // When out tests false, nothing is written, but the destructor still tries to delete path_.
  if (out) WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

TempPictureFile::~TempPictureFile() { DeleteFileW(path_.c_str()); }

namespace {

// editProc is static and receives no object, so it reaches the current TypingTarget through this
// pointer.
TypingTarget* gTarget = nullptr;
// F24 is the marker key. Its messages never go into keys_ and never reach onKey.
constexpr WPARAM markerKey = VK_F24;

}  // namespace

TypingTarget::TypingTarget() {
  // The pointer is set before editProc is installed, so the first message that editProc forwards
  // already finds this object.
  gTarget = this;
  window_ = CreateWindowExW(0, ui::registerClass(L"TavolinTypingTarget", DefWindowProcW), L"typing target",
                            WS_OVERLAPPEDWINDOW, 100, 100, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 380, 160,
                          window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  // SetWindowLongPtrW returns the edit box's previous procedure. It is kept so that editProc can
  // pass every message on to it.
  editDefault_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TypingTarget::editProc)));
  ShowWindow(window_, SW_SHOW);
  // SetForegroundWindow and SetFocus are retried while messages are pumped, because the system can
  // refuse to change the foreground window on a single attempt.
  pumpUntil([&] {
    SetForegroundWindow(window_);
    SetFocus(edit_);
    return isReady();
  });
}

TypingTarget::~TypingTarget() {
  DestroyWindow(window_);
  // The pointer is cleared only after DestroyWindow. Messages the edit box gets while being
  // destroyed still go through this object's saved procedure.
  gTarget = nullptr;
}

bool TypingTarget::isReady() const { return GetForegroundWindow() == window_ && GetFocus() == edit_; }

std::wstring TypingTarget::text() const { return ui::windowText(edit_); }

bool TypingTarget::waitForEarlierKeys() {
  // The flag is reset first so that a marker from an earlier call cannot end this wait at once.
  markerSeen_ = false;
  INPUT marker[2]{};
  marker[0].type = marker[1].type = INPUT_KEYBOARD;
  marker[0].ki.wVk = marker[1].ki.wVk = markerKey;
  marker[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Injected input is queued in order, so the marker's key-up arrives after every key injected
  // before it.
  SendInput(2, marker, sizeof(INPUT));
  return pumpUntil([&] { return markerSeen_; });
}

void TypingTarget::record(UINT message, WPARAM key) {
  // Only the marker's key-up ends the wait. Its key-down comes first and is dropped just the same.
  if (key == markerKey) {
    if (message == WM_KEYUP) markerSeen_ = true;
    return;
  }
  const Key k{message, key};
  keys_.push_back(k);
  if (onKey) onKey(k);
}

LRESULT CALLBACK TypingTarget::editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (gTarget) gTarget->record(message, wParam);
      break;
    default:
      break;
  }
  // When no TypingTarget is alive, messages go to DefWindowProcW.
  return CallWindowProcW(gTarget ? gTarget->editDefault_ : DefWindowProcW, window, message, wParam, lParam);
}

// Both events are manual-reset and start unsignalled. Once set, they stay set for every later
// poll.
ClipboardHolder::ClipboardHolder(DWORD holdMs)
    : openedEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      releaseEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      holdMs_(holdMs) {
  // The thread receives this object. release, called from the destructor, waits for the thread to
  // end before the members go away.
  thread_.reset(CreateThread(nullptr, 0, &ClipboardHolder::hold, this, 0, nullptr));
  // Messages keep flowing meanwhile: opening the clipboard may ask its owner, a window of this thread.
  opened_ = pumpUntil([&] {
    // The wait also ends if the thread exits after giving up. opened_ is true only if the opened
    // event was set, so a thread that failed leaves it false.
    return WaitForSingleObject(openedEvent_.get(), 0) == WAIT_OBJECT_0 ||
           WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0;
  }) && WaitForSingleObject(openedEvent_.get(), 0) == WAIT_OBJECT_0;
}

ClipboardHolder::~ClipboardHolder() { release(); }

void ClipboardHolder::release() {
  // The event stays set and the ended thread stays signalled, so calling release and then the
  // destructor returns at once the second time.
  SetEvent(releaseEvent_.get());
  pumpUntil([&] { return WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; });
}

DWORD WINAPI ClipboardHolder::hold(void* self) {
  auto* holder = static_cast<ClipboardHolder*>(self);
  bool open = false;
  // This makes up to 1000 tries, 5 ms apart (about 5 s), while another owner holds the clipboard.
  // The clipboard is opened with no window as its owner.
  for (int attempt = 0; attempt < 1000 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(5);
  // The thread returns without setting openedEvent_, which the constructor reads as not opened.
  if (!open) return 1;
  SetEvent(holder->openedEvent_.get());
  // The waiting here is the fault being staged: another program sitting on the clipboard.
  WaitForSingleObject(holder->releaseEvent_.get(), holder->holdMs_ == INFINITE ? 10000 : holder->holdMs_);
  CloseClipboard();
  return 0;
}
