// Phrase store speed on stores of growing size, each access from open to close as the program makes it:
// the changes (append as "添加" does, modify as "修改", delete as "删除", a send counted, a row dragged to
// another place and the order saved), one send's read of its phrase, the list fill reading every phrase,
// and the full check the first open of a process makes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/phrase_store.h"
#include "core/portable/phrase_store_format.h"
#include "core/text.h"

namespace {

const std::string kPhrase = text::toUtf8(L"您好，请问有什么可以帮您？我们会尽快为您处理，感谢您的耐心等待。");

// A store of `count` phrases, written in the earlier format and migrated by the first open.
void makeStore(const std::wstring& path, int count, double* checkMs) {
  DeleteFileW(path.c_str());
  DeleteFileW((path + L".v1").c_str());
  phrase_store_format::Contents contents;
  contents.fields.push_back({"phrase", 11, 20});
  contents.records.assign(static_cast<size_t>(count), kPhrase);
  const std::string bytes = phrase_store_format::encode(contents);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  PhraseStore().open(path);
  const double t0 = nowMs();
  checkStoreIntegrity(path);
  *checkMs = nowMs() - t0;
}

struct Median {
  std::vector<double> samples;
  void add(double ms) { samples.push_back(ms); }
  double value() {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
  }
};

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"tavolin-store-bench.edb";
  std::mt19937 random(1);
  std::printf("median ms per access (open .. close)\n");
  std::printf("%-8s %-10s %8s %8s %8s %8s %8s %9s %9s %10s\n", "phrases", "bytes", "append", "modify", "delete", "count",
              "reorder", "send read", "read all", "full check");
  for (int count : {100, 10000, 100000}) {
    double checkMs = 0;
    makeStore(path, count, &checkMs);
    std::vector<long long> ids;
    {
      PhraseStore store;
      store.open(path, true);
      for (const PhraseStore::Phrase& p : store.allPhrases()) ids.push_back(p.id);
    }
    Median append, modify, remove, counted, reorder, readOne;
    const int rounds = 50;
    for (int r = 0; r < rounds; ++r) {
      const auto pick = [&] { return random() % static_cast<unsigned>(ids.size()); };
      double t0 = nowMs();
      {
        PhraseStore store;
        store.open(path);
        ids.push_back(store.appendPhrase(PhraseStore::kDefaultGroup, kPhrase).value_or(0));
        store.close();
      }
      double t1 = nowMs();
      {
        PhraseStore store;
        store.open(path);
        store.modifyPhrase(ids[pick()], kPhrase + std::to_string(r));
        store.close();
      }
      double t2 = nowMs();
      {
        PhraseStore store;  // deleting one keeps the size steady
        store.open(path);
        const size_t n = pick();
        store.deletePhrase(ids[n]);
        ids.erase(ids.begin() + static_cast<long>(n));
        store.close();
      }
      double t3 = nowMs();
      {
        PhraseStore store;
        store.open(path);
        store.countUse(ids[pick()]);
        store.close();
      }
      double t4 = nowMs();
      {
        // One row dragged a screenful (40 rows) away, the whole order handed over as the list does.
        const size_t from = pick() % (ids.size() - 40);
        std::rotate(ids.begin() + static_cast<long>(from), ids.begin() + static_cast<long>(from) + 1, ids.begin() + static_cast<long>(from) + 41);
        PhraseStore store;
        store.open(path);
        store.reorder(ids);
        store.close();
      }
      double t5 = nowMs();
      {
        PhraseStore store;
        store.open(path, true);
        if (!store.phrase(ids[pick()])) return 1;
      }
      double t6 = nowMs();
      append.add(t1 - t0);
      modify.add(t2 - t1);
      remove.add(t3 - t2);
      counted.add(t4 - t3);
      reorder.add(t5 - t4);
      readOne.add(t6 - t5);
    }
    double t0 = nowMs();
    {
      PhraseStore store;
      store.open(path, true);
      size_t chars = 0;
      for (const PhraseStore::Phrase& p : store.allPhrases()) chars += text::fromUtf8(p.text).size();
      if (chars == 0) return 1;
    }
    const double readAll = nowMs() - t0;
    WIN32_FILE_ATTRIBUTE_DATA info{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info);
    std::printf("%-8d %-10lu %8.2f %8.2f %8.2f %8.2f %8.2f %9.2f %9.1f %10.1f\n", count, info.nFileSizeLow, append.value(),
                modify.value(), remove.value(), counted.value(), reorder.value(), readOne.value(), readAll, checkMs);
  }
  DeleteFileW(path.c_str());
  DeleteFileW((path + L".v1").c_str());
  return 0;
}
