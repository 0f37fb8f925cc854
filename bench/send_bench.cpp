// Latency of a send, from the call to the user's clipboard being back (promised), against the 40 ms wait
// alone, with a line of text and with a full-screen screenshot (the largest thing users commonly have)
// on the user's clipboard. Each is measured twice: with the user's content copied afresh before every
// send (the snapshot reads it), and with sends in a row (each takes over what the last one gave back).
// The guard's own cost is measured apart. At the end the screenshot is read back and compared with what was put, pixel for pixel.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/handles.h"
#include "pictures/picture_send.h"
#include "send/send_pipeline.h"

namespace {

constexpr int sends = 50;
const std::wstring phrase = L"您好，请稍等，马上为您查询 😀";

struct Figures {
  double median;
  double p95;
};

Figures figuresOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]};
}

// Runs `prepare` untimed, then times `run`, `sends` times.
Figures measure(const std::function<void()>& prepare, const std::function<void()>& run) {
  std::vector<double> samples;
  for (int i = 0; i < sends; ++i) {
    prepare();
    const double start = nowMs();
    run();
    samples.push_back(nowMs() - start);
  }
  return figuresOf(samples);
}

// Fills the clipboard as another program would (opened without an owner, so we do not own the result).
void putAsAnotherProgram(UINT format, HANDLE data) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  if (!SetClipboardData(format, data)) {
    if (format == CF_BITMAP) DeleteObject(data);
    else GlobalFree(data);
  }
  CloseClipboard();
}

void putUserText() {
  const std::wstring text = L"the user's own line of text";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
  GlobalUnlock(block);
  putAsAnotherProgram(CF_UNICODETEXT, block);
}

// A 1920 × 1080 screen-compatible bitmap with a distinct colour pattern, and its pixels.
std::vector<unsigned char> gScreenshotPixels;

std::vector<unsigned char> pixelsOf(HBITMAP bitmap, HDC screen) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1920, 1080, 1, 32, BI_RGB};
  std::vector<unsigned char> pixels(4u * 1920 * 1080);
  if (GetDIBits(screen, bitmap, 0, 1080, pixels.data(), &info, DIB_RGB_COLORS) != 1080) return {};
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // the unused byte of a 32-bit screen pixel
  return pixels;
}

void putScreenshot() {
  HDC screen = GetDC(nullptr);
  if (gScreenshotPixels.empty()) {
    gScreenshotPixels.resize(4u * 1920 * 1080);
    for (size_t i = 0; i < gScreenshotPixels.size(); ++i)
      gScreenshotPixels[i] = i % 4 == 3 ? 0 : static_cast<unsigned char>(i * 7 + i / 7681);
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1920, 1080, 1, 32, BI_RGB};
  HBITMAP bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, gScreenshotPixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  putAsAnotherProgram(CF_BITMAP, bitmap);
}

bool screenshotIsBack() {
  OpenedClipboard clipboard = openClipboardRetrying();
  HANDLE bitmap = clipboard ? GetClipboardData(CF_BITMAP) : nullptr;
  if (!bitmap) return false;
  HDC screen = GetDC(nullptr);
  const bool same = pixelsOf(static_cast<HBITMAP>(bitmap), screen) == gScreenshotPixels;
  ReleaseDC(nullptr, screen);
  return same;
}

}  // namespace

// A 64 × 64 picture as a file, as a phrase's picture is kept.
std::wstring writeBenchPicture() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"tavolin_send_bench.bmp";
  constexpr int side = 64;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{sizeof(info), side, side, 1, 32, BI_RGB};
  std::vector<DWORD> pixels(side * side, 0x00C04020);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size() * sizeof(DWORD));
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(out, &file, sizeof(file), &written, nullptr);
  WriteFile(out, &info, sizeof(info), &written, nullptr);
  WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size() * sizeof(DWORD)), &written, nullptr);
  CloseHandle(out);
  return path;
}

int main() {
  // A chat-like window in this process with the focus: it pastes each phrase during the send's wait, as
  // a quick target does in real use.
  HWND chat = CreateWindowExW(0, L"STATIC", L"send bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 380, 260, chat,
                              nullptr, nullptr, nullptr);
  SetForegroundWindow(chat);
  SetFocus(edit);
  waitPumping(200, 0);

  const Figures wait = measure([] {}, [] { waitPumping(40, 0); });
  std::printf("send_bench: waitPumping(40 ms) alone: median %.2f ms, p95 %.2f ms\n", wait.median, wait.p95);
  const auto nothing = [] {};
  // What the guard adds to every send: recording the target (with its rights) and the two checks.
  const Figures guard = measure(nothing, [] {
    SendGuard g = SendGuard::ofForeground();
    g.check();
    g.check();
  });
  std::printf("send_bench: guard (record + 2 checks): median %.3f ms, p95 %.3f ms\n", guard.median, guard.p95);
  for (auto [name, fill] : {std::pair{"text", &putUserText}, std::pair{"screenshot 1920x1080", &putScreenshot}}) {
    bool allSent = true;
    const auto send = [&] { allSent = sendText(phrase, SendKey::enter) && allSent; };
    const Figures fresh = measure(fill, send);
    fill();
    const Figures inARow = measure(nothing, send);
    std::printf("send_bench: %s on the clipboard, %d sends each: sendText median %.2f ms (%.3f x wait), p95 %.2f ms "
                "copied afresh; median %.2f ms (%.3f x wait), p95 %.2f ms in a row%s\n",
                name, sends, fresh.median, fresh.median / 40.0, fresh.p95, inARow.median, inARow.median / 40.0,
                inARow.p95, allSent ? "" : " (some sends failed)");

    ClipboardSnapshot snapshot;
    const Figures save = measure(fill, [&] { snapshot.save(); });
    const Figures restore = measure(nothing, [&] { snapshot.restore(); });
    std::printf("send_bench:   own work (medians): save %.2f ms, restore %.2f ms\n", save.median, restore.median);
  }
  // A phrase with a picture: the text, then the picture, each a whole send under the one guard of the click.
  // The bench's edit box reads no picture, so the picture's part waits out the promised read (1 s) before the
  // user's clipboard goes back; a chat window that takes the picture ends that wait when it reads it.
  const std::wstring picture = writeBenchPicture();
  bool bundlesSent = true;
  const Figures bundle = measure(putUserText, [&] {
    SendGuard g = SendGuard::ofForeground();
    std::optional<ClipboardContent> content;
    bundlesSent = sendPhrase(phrase, SendKey::none, g) == SendOutcome::sent && (content = pictureContent(picture)) &&
                  sendContent(std::move(*content), SendKey::enter, g) == SendOutcome::sent && bundlesSent;
  });
  std::printf("send_bench: a phrase with a 64x64 picture, %d sends: median %.2f ms (%.3f x two waits), p95 %.2f ms%s\n",
              sends, bundle.median, bundle.median / 80.0, bundle.p95, bundlesSent ? "" : " (some sends failed)");
  DeleteFileW(picture.c_str());

  putScreenshot();
  for (int i = 0; i < 3; ++i) sendText(phrase, SendKey::enter);
  std::printf("send_bench: screenshot back pixel for pixel after sends: %s\n", screenshotIsBack() ? "yes" : "NO");
  finishClipboardPromises();
  DestroyWindow(chat);
  return 0;
}
