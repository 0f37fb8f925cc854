// Time to open the settings window over a store of 1 000 phrases until it has painted, to bring up each page by
// its tab, and to lay the window out again for another DPI.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "settings/settings_window.h"

namespace {

constexpr int kPhrases = 1000;
constexpr int kRuns = 10;

// Ignores every callback, so the window runs with nothing listening to it.
struct NoEvents final : SettingsWindow::Events {
  void preferenceChanged(SettingsWindow::Preference, const Preferences&) override {}
  void dataRestored() override {}
  void settingsClosed(bool, bool) override {}
  void exitRequested() override {}
};

// RDW_UPDATENOW paints before returning and GdiFlush sends out batched drawing, so the time taken
// covers the finished paint.
void paintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
}

// Sorts its own copy; with ten samples it returns the sixth, the upper of the two middle ones.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tavolin_settings_bench";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring store = folder + L"\\Tvl.edb";
  DeleteFileW(store.c_str());
  PhraseStore::create(store);
  {
    std::vector<csv_phrases::Row> rows;
    for (int i = 1; i <= kPhrases; ++i) rows.push_back({"", text::toUtf8(L"第" + std::to_wstring(i) + L"条：您好，请稍等。")});
    PhraseStore s;
    s.open(store);
    s.importRows(rows, PhraseStore::ImportMode::replace);
    s.close();
  }
  NoEvents events;
  PhraseLibrary library(store);  // read once, as the program's library is before the window opens
  (void)library.rows();
  std::vector<double> open, page, dpi;
  for (int run = 0; run < kRuns; ++run) {
    const double start = nowMs();
    auto settings = SettingsWindow::create(events, {library, folder, std::nullopt}, Preferences{});
    if (!settings) return 1;
    paintNow(settings->window());
    open.push_back(nowMs() - start);
    for (int p = 1; p <= settings_pages::kCount; ++p) {
      const double before = nowMs();
      // p % kCount runs 1, 2, … and ends on 0, so every page is brought up once a run, the first
      // page last.
      settings->showPage(p % settings_pages::kCount);
      paintNow(settings->window());
      page.push_back(nowMs() - before);
    }
    for (const UINT to : {144u, 96u}) {
      RECT suggested{100, 100, 900, 700};
      const double before = nowMs();
      // WM_DPICHANGED carries the new DPI in both halves of wParam and a pointer to the suggested
      // rectangle in lParam; going to 144 and back to 96 times both directions.
      SendMessageW(settings->window(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
      paintNow(settings->window());
      dpi.push_back(nowMs() - before);
    }
  }
  std::printf("settings window, %d phrases: open and painted %.1f ms, a page brought up and painted %.1f ms, "
              "laid out for another DPI and painted %.1f ms (medians of %d runs)\n",
              kPhrases, median(open), median(page), median(dpi), kRuns);
  DeleteFileW(store.c_str());
  RemoveDirectoryW(folder.c_str());
  return 0;
}
