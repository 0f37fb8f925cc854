// Latency of a phrase send, from the call to the user's clipboard being back, of the 40 ms wait alone, and
// of the clipboard work that makes up the rest. Run twice: with a line of text on the clipboard, and with a
// full-screen screenshot (the largest thing users commonly have there).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/app_state.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "send/send_pipeline.h"

namespace {

constexpr int sends = 50;

struct Figures {
  double median;
  double p95;
};

Figures figuresOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]};
}

template <typename F>
Figures measure(F&& run) {
  std::vector<double> samples;
  for (int i = 0; i < sends; ++i) {
    const double start = nowMs();
    run();
    samples.push_back(nowMs() - start);
  }
  return figuresOf(samples);
}

void putUserText() {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) return;
  EmptyClipboard();
  const std::wstring text = L"the user's own line of text";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
  GlobalUnlock(block);
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
}

void putScreenshot() {
  OpenedClipboard clipboard = openClipboardRetrying();
  if (!clipboard) return;
  EmptyClipboard();
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1920, 1080);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 1920, 1080, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!SetClipboardData(CF_BITMAP, bitmap)) DeleteObject(bitmap);
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  appState.databasePath = std::wstring(temp) + L"tavolin-send-bench-" + std::to_wstring(GetCurrentProcessId()) + L".edb";
  appState.sendRule = 1;
  PhraseStore::create(appState.databasePath);
  {
    PhraseStore store;
    store.open(appState.databasePath);
    store.append(text::toUtf8(L"您好，请稍等，马上为您查询 😀"));
    store.close();
  }
  // A chat-like window in this process with the focus: it pastes each phrase, so each send lasts until
  // its paste has read the phrase, as in real use.
  HWND chat = CreateWindowExW(0, L"STATIC", L"send bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 380, 260, chat,
                              nullptr, nullptr, nullptr);
  SetForegroundWindow(chat);
  SetFocus(edit);
  waitPumping(200, 0);

  const Figures wait = measure([] { waitPumping(40, 0); });
  std::printf("send_bench: waitPumping(40 ms) alone: median %.2f ms, p95 %.2f ms\n", wait.median, wait.p95);
  for (auto [name, fill] : {std::pair{"text", &putUserText}, std::pair{"screenshot 1920x1080", &putScreenshot}}) {
    fill();
    bool allSent = true;
    const Figures send = measure([&] { allSent = sendPhrase(0) && allSent; });
    ClipboardSnapshot snapshot;
    const Figures save = measure([&] { snapshot.save(); });
    const Figures put = measure([] { putTextOnClipboard(L"您好，请稍等，马上为您查询 😀"); });
    const Figures restore = measure([&] { snapshot.restore(); });
    std::printf("send_bench: %s on the clipboard, %d sends: sendPhrase median %.2f ms, p95 %.2f ms%s\n", name, sends,
                send.median, send.p95, allSent ? "" : " (some sends failed)");
    std::printf("send_bench:   own work (medians): save %.2f + put %.2f + restore %.2f = %.2f ms\n", save.median,
                put.median, restore.median, save.median + put.median + restore.median);
  }
  DestroyWindow(chat);
  DeleteFileW(appState.databasePath.c_str());
  return 0;
}
