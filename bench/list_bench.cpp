// Time to start the program over a store of 10 000 phrases (the bar shown, the list made hidden), to show
// the list the first time and again, to refill it after a change from the library's snapshot, and to fill it
// with a store read (the read, the rows handed over, the list placed), each until the window has painted. The refill is split into its parts, and the filter's index, built once the list has
// painted, is timed too.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/monitors.h"
#include "bench_clock.h"
#include "app/app.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "phraselist/phrase_list_window.h"
#include "phraselist/portable/phrase_filter.h"

namespace {

constexpr int kPhrases = 10000;
constexpr int kRuns = 10;

void paintNow(HWND list) {
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
}

std::wstring makeStore(const std::wstring& folder) {
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\Tvl.edb";
  DeleteFileW(path.c_str());
  PhraseStore::create(path);
  std::vector<csv_phrases::Row> rows;
  for (int i = 1; i <= kPhrases; ++i)
    rows.push_back({"", text::toUtf8(L"第" + std::to_wstring(i) + L"条：您好，您的订单已发货，请注意查收，谢谢惠顾！")});
  PhraseStore store;
  store.open(path);
  store.importRows(rows, PhraseStore::ImportMode::replace);
  store.close();
  return path;
}

// The store read as the coordinator reads it for a refill: every phrase in one read, made wide.
PhraseRows readStore(const std::wstring& path) {
  PhraseStore store;
  if (!store.open(path, true)) return {};
  PhraseRows rows;
  rows.groupNames = {L"默认"};
  for (const PhraseStore::Phrase& phrase : store.allPhrases()) rows.rows.push_back({phrase.id, text::fromUtf8(phrase.text), 0, 0});
  return rows;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tavolin-list-bench-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring path = makeStore(folder);
  App app(folder);
  const double started0 = nowMs();
  if (!app.start()) return 1;
  const double started = nowMs() - started0;

  const double start = nowMs();
  app.toggleList();
  PhraseList& list = *app.list();
  paintNow(list.window());
  const double firstShown = nowMs() - start;
  const MonitorArea screen = currentMonitors().front();

  std::vector<double> shown, modified, reloaded, read, fill, paint, whole, changed, index;
  for (int i = 0; i < kRuns; ++i) {
    // F4 twice: hidden, then shown again with the rows it has.
    app.toggleList();
    const double s0 = nowMs();
    app.toggleList();
    paintNow(list.window());
    shown.push_back(nowMs() - s0);
    // A phrase changed through the library, as the settings window changes it: the coordinator refills the
    // list from the snapshot the library kept in step. Timed whole (the store's transaction included), then the
    // refill alone as the coordinator does it.
    const PhraseRow& first = app.library().rows().rows.front();
    const double m0 = nowMs();
    app.library().modify(first.id, first.text + L"改");
    paintNow(list.window());
    modified.push_back(nowMs() - m0);
    const double r0 = nowMs();
    list.setRows(app.library().rows());
    list.placeBeside(app.bar()->rect(), screen);
    paintNow(list.window());
    reloaded.push_back(nowMs() - r0);

    const double t0 = nowMs();
    PhraseRows phrases = readStore(path);
    const double t1 = nowMs();
    list.setRows(phrases);
    list.placeBeside(app.bar()->rect(), screen);
    const double t2 = nowMs();
    paintNow(list.window());
    const double t3 = nowMs();
    read.push_back(t1 - t0);
    fill.push_back(t2 - t1);
    paint.push_back(t3 - t2);
    whole.push_back(t3 - t0);
    // A refill with one row fewer (a delete): the row count changes.
    phrases.rows.pop_back();
    const double c0 = nowMs();
    list.setRows(std::move(phrases));
    list.placeBeside(app.bar()->rect(), screen);
    paintNow(list.window());
    changed.push_back(nowMs() - c0);
    std::vector<std::wstring> texts;
    for (const PhraseRow& row : list.rows()) texts.push_back(row.text);
    const double x0 = nowMs();
    const phrase_filter::Index built(texts);
    index.push_back(nowMs() - x0);
  }
  std::printf("list_bench: %d phrases, rows shown %d\n", kPhrases, static_cast<int>(list.rows().size()));
  std::printf("  start (bar shown, list made hidden): %.1f ms\n", started);
  std::printf("  first show of the list: %.1f ms\n", firstShown);
  std::printf("  show the list again (median of %d): %.1f ms\n", kRuns, median(shown));
  std::printf("  a phrase changed through the library, its transaction and the list's refill (median): %.1f ms\n",
              median(modified));
  std::printf("  refill from the library's snapshot after a change (median): %.1f ms\n", median(reloaded));
  std::printf("  refill with a store read, same count (median of %d): %.1f ms = store read %.1f + rows and place %.1f + paint %.1f\n", kRuns,
              median(whole), median(read), median(fill), median(paint));
  std::printf("  refill without the store read, one row fewer (median): %.1f ms\n", median(changed));
  std::printf("  filter index, built after the list painted (median): %.1f ms\n", median(index));
  DeleteFileW(path.c_str());
  DeleteFileW((folder + L"\\Tvl.ini").c_str());
  RemoveDirectoryW(folder.c_str());
  return 0;
}
