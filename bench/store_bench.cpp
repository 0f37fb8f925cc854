// Phrase store speed: one append (open, append, close) and a full read (open, read every record, close)
// on stores of growing size, as the settings window's "添加" and the list fill do them.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "core/phrase_store.h"
#include "core/text.h"

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"tavolin-store-bench.edb";
  const std::string phrase = text::toUtf8(L"您好，请问有什么可以帮您？我们会尽快为您处理，感谢您的耐心等待。");
  std::printf("%-10s %-12s %14s %14s\n", "phrases", "file bytes", "append (ms)", "read all (ms)");
  for (int count : {100, 10000, 100000}) {
    DeleteFileW(path.c_str());
    PhraseStore::create(path);
    {
      PhraseStore store;
      store.open(path);
      for (int i = 0; i < count - 1; ++i) store.append(phrase);
      store.close();
    }
    const int rounds = count >= 100000 ? 5 : 20;
    double appendTotal = 0, readTotal = 0;
    for (int r = 0; r < rounds; ++r) {
      double t0 = nowMs();
      {
        PhraseStore store;
        store.open(path);
        store.append(phrase);
        store.close();
      }
      double t1 = nowMs();
      {
        PhraseStore store;
        store.open(path, true);
        size_t bytes = 0;
        for (int n = 1; n <= store.recordCount(); ++n) {
          store.goTo(n);
          bytes += text::fromUtf8(store.read()).size();
        }
        store.close();
        if (bytes == 0) return 1;
      }
      double t2 = nowMs();
      appendTotal += t1 - t0;
      readTotal += t2 - t1;
      // Keep the size steady: drop the appended record again.
      PhraseStore store;
      store.open(path);
      store.goTo(store.recordCount());
      store.markDeleted();
      store.purge();
      store.close();
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info);
    std::printf("%-10d %-12lu %14.2f %14.2f\n", count, info.nFileSizeLow, appendTotal / rounds, readTotal / rounds);
  }
  DeleteFileW(path.c_str());
  return 0;
}
