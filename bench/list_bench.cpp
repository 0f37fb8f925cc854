// Time to create and show the phrase list over a store of 10 000 phrases, and to fill it again, each until
// the window has painted. The creation is measured once per process (the window is loaded once); the
// refill several times.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "app/app.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "phraselist/phrase_list_window.h"

namespace {

constexpr int kPhrases = 10000;
constexpr int kRefills = 10;

void paintNow(HWND list) {
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
}

std::wstring makeStore(const std::wstring& folder) {
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\Tvl.edb";
  DeleteFileW(path.c_str());
  PhraseStore::create(path);
  PhraseStore store;
  store.open(path);
  for (int i = 1; i <= kPhrases; ++i)
    store.append(text::toUtf8(L"第" + std::to_wstring(i) + L"条：您好，您的订单已发货，请注意查收，谢谢惠顾！"));
  store.close();
  return path;
}

// What the coordinator does to fill the list again: read every phrase, hand them over, place the list.
void refill(PhraseList& list, const std::wstring& path, const RECT& bar) {
  std::vector<std::wstring> phrases;
  PhraseStore store;
  store.open(path, true);
  for (int n = 1; n <= store.recordCount(); ++n) {
    store.goTo(n);
    phrases.push_back(text::fromUtf8(store.read()));
  }
  store.close();
  list.setPhrases(std::move(phrases));
  list.placeBeside(bar, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tavolin-list-bench-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring path = makeStore(folder);
  App app(folder);
  if (!app.start()) return 1;

  const double start = nowMs();
  app.toggleList();
  PhraseList& list = *app.list();
  paintNow(list.window());
  const double created = nowMs() - start;

  std::vector<double> refills;
  for (int i = 0; i < kRefills; ++i) {
    const double t = nowMs();
    refill(list, path, app.bar()->rect());
    paintNow(list.window());
    refills.push_back(nowMs() - t);
  }
  std::sort(refills.begin(), refills.end());
  std::printf("list_bench: %d phrases, rows shown %d\n", kPhrases, static_cast<int>(list.rows().size()));
  std::printf("  create and show the list: %.1f ms\n", created);
  std::printf("  refill and place (median of %d): %.1f ms, slowest %.1f ms\n", kRefills, refills[kRefills / 2],
              refills.back());
  DeleteFileW(path.c_str());
  DeleteFileW((folder + L"\\Tvl.ini").c_str());
  RemoveDirectoryW(folder.c_str());
  return 0;
}
