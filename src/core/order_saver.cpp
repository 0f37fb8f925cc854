/*
 * Connects save() on the calling thread to a single worker through one pending Job slot and a
 * running flag, both guarded by one mutex. The worker drains the slot until it finds it empty,
 * then clears running and wakes finish(). The store generation is captured when the order is
 * handed over and travels with the job to rewriteRecords.
 */
#include "core/order_saver.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "core/handles.h"
#include "core/phrase_store.h"

namespace order_saver {
namespace {

struct Job {
  std::wstring databasePath;
  std::vector<std::wstring> rows;
  unsigned generation = 0;
};

struct Saver {
  std::mutex lock;
  std::condition_variable idle;
  std::optional<Job> waiting;
  bool running = false;
} gSaver;

DWORD WINAPI saveWaitingJobs(void*) {
  for (;;) {
    Job job;
    {
      std::lock_guard guard(gSaver.lock);
      if (!gSaver.waiting) {
        // running is cleared under the same lock save() takes, so a later save either finds its
        // job picked up by this loop or starts a new worker.
        gSaver.running = false;
        gSaver.idle.notify_all();
        return 0;
      }
      job = std::move(*gSaver.waiting);
      gSaver.waiting.reset();
    }
    // The write happens outside the lock, so save() can replace the waiting job meanwhile.
    rewriteRecords(job.databasePath, job.rows, job.generation);
  }
}

}  // namespace

void save(const std::wstring& databasePath, std::vector<std::wstring> rows) {
  // The generation is read at hand-over, not when the worker writes, so a store replaced in
  // between is detected.
  Job job{databasePath, std::move(rows), currentStoreGeneration()};
  std::unique_lock guard(gSaver.lock);
  gSaver.waiting = std::move(job);
  // The running worker will take this job on its next pass.
  if (gSaver.running) return;
  gSaver.running = true;
  guard.unlock();
  // The UniqueHandle only closes the thread handle; the thread keeps running.
  UniqueHandle worker(CreateThread(nullptr, 0, saveWaitingJobs, nullptr, 0, nullptr));
  if (!worker) saveWaitingJobs(nullptr);  // no thread to be had: save here rather than lose the order
}

void finish() {
  std::unique_lock guard(gSaver.lock);
  gSaver.idle.wait(guard, [] { return !gSaver.running; });
}

}  // namespace order_saver
