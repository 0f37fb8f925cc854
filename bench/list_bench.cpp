// Time to create and show the phrase list over a store of 10 000 phrases, and to fill it again, each until
// the window has painted. The creation is measured once per process (the window is loaded once); the
// refill several times.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/app_state.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "phraselist/phrase_list_window.h"

namespace {

constexpr int kPhrases = 10000;
constexpr int kRefills = 10;

void paintNow() {
  RedrawWindow(phraseListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
}

std::wstring makeStore() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tavolin-list-bench-" + std::to_wstring(GetCurrentProcessId());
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

}  // namespace

int main() {
  const std::wstring path = makeStore();
  appState.databasePath = path;
  appState.listWidth = 9;
  appState.listFontSize = 14;

  const double start = nowMs();
  loadPhraseList();
  paintNow();
  const double created = nowMs() - start;

  std::vector<double> refills;
  for (int i = 0; i < kRefills; ++i) {
    const double t = nowMs();
    refillPhraseList();
    placePhraseList();
    paintNow();
    refills.push_back(nowMs() - t);
  }
  std::sort(refills.begin(), refills.end());
  std::printf("list_bench: %d phrases, rows shown %d\n", kPhrases, static_cast<int>(listRowTexts().size()));
  std::printf("  create and show the list: %.1f ms\n", created);
  std::printf("  refill and place (median of %d): %.1f ms, slowest %.1f ms\n", kRefills, refills[kRefills / 2],
              refills.back());
  DestroyWindow(phraseListWindow());
  DeleteFileW(path.c_str());
  RemoveDirectoryW(path.substr(0, path.rfind(L'\\')).c_str());
  return 0;
}
