#include "core/phrase_store.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "core/files.h"
#include "core/portable/phrase_store_format.h"
#include "core/text.h"

namespace {

// One access at a time in the whole process. The owner is remembered so that a nested open on the
// thread that already holds the store fails at once instead of waiting for itself.
std::mutex gStoreLock;
std::atomic<DWORD> gStoreOwner{0};
std::atomic<unsigned> gStoreGeneration{0};

phrase_store_format::FieldDescriptor phraseField() { return {text::toUtf8(L"快捷内容"), 11, 20}; }

}  // namespace

PhraseStore::~PhraseStore() { close(); }

bool PhraseStore::create(const std::wstring& path) {
  if (files::exists(path)) return false;
  phrase_store_format::Contents empty;
  empty.fields.push_back(phraseField());
  return files::replaceAtomically(path, phrase_store_format::encode(empty));
}

bool PhraseStore::open(const std::wstring& path, bool readOnly) {
  if (open_ || gStoreOwner.load() == GetCurrentThreadId()) return false;
  std::unique_lock lock(gStoreLock);
  auto bytes = files::readAll(path);
  if (!bytes) return false;
  auto contents = phrase_store_format::decode(*bytes);
  if (!contents || contents->fields.size() != 1) return false;
  gStoreOwner = GetCurrentThreadId();
  lock.release();
  open_ = true;
  readOnly_ = readOnly;
  dirty_ = false;
  path_ = path;
  records_ = std::move(contents->records);
  deleted_.assign(records_.size(), false);
  current_ = records_.empty() ? 0 : 1;
  return true;
}

bool PhraseStore::close() {
  if (!open_) return true;
  bool saved = true;
  if (dirty_) {
    phrase_store_format::Contents contents;
    contents.fields.push_back(phraseField());
    contents.records = records_;
    saved = files::replaceAtomically(path_, phrase_store_format::encode(contents));
  }
  open_ = false;
  records_.clear();
  deleted_.clear();
  current_ = 0;
  gStoreOwner = 0;
  gStoreLock.unlock();
  return saved;
}

int PhraseStore::recordCount() const { return open_ ? static_cast<int>(records_.size()) : 0; }

void PhraseStore::goTo(int n) {
  if (!open_) return;
  const int count = static_cast<int>(records_.size());
  if (count == 0) {
    current_ = 0;
    return;
  }
  current_ = n < 1 ? 1 : (n > count ? count : n);
}

std::string PhraseStore::read() const {
  if (!open_ || current_ == 0) return {};
  const std::string& bytes = records_[current_ - 1];
  return bytes.substr(0, bytes.find('\0'));
}

bool PhraseStore::modify(std::string_view bytes) {
  if (!writable() || current_ == 0) return false;
  records_[current_ - 1].assign(bytes);
  dirty_ = true;
  return true;
}

bool PhraseStore::append(std::string_view bytes) {
  if (!writable()) return false;
  records_.emplace_back(bytes);
  deleted_.push_back(false);
  dirty_ = true;
  return true;
}

bool PhraseStore::markDeleted() {
  if (!writable() || current_ == 0) return false;
  deleted_[current_ - 1] = true;
  return true;
}

bool PhraseStore::purge() {
  if (!writable()) return false;
  std::vector<std::string> kept;
  kept.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i)
    if (!deleted_[i]) kept.push_back(std::move(records_[i]));
  if (kept.size() != records_.size()) dirty_ = true;
  records_ = std::move(kept);
  deleted_.assign(records_.size(), false);
  const int count = static_cast<int>(records_.size());
  if (current_ > count) current_ = count;
  return true;
}

const std::vector<std::wstring>& seedPhrases() {
  static const std::vector<std::wstring> seeds = {
      L"【F4键】快捷键，打开关闭列表",
      L"【设置、添加】在悬浮工具任意界面单击鼠标右键",
      L"【开启排序】排序模式下，鼠标左键按住拖动顺序即可",
      L"【图片】鼠标单击发送，右击更换图片，图片保存在软件内，即使删除源图也不影响",
  };
  return seeds;
}

bool createWithSeeds(const std::wstring& path) {
  if (!PhraseStore::create(path)) return false;
  PhraseStore store;
  if (!store.open(path)) return false;
  for (const auto& phrase : seedPhrases()) store.append(text::toUtf8(phrase));
  return store.close();
}

unsigned PhraseStore::generation() const { return gStoreGeneration.load(); }
void PhraseStore::markReplaced() {
  if (open_) ++gStoreGeneration;
}
unsigned currentStoreGeneration() { return gStoreGeneration.load(); }

int rewriteRecords(const std::wstring& path, const std::vector<std::wstring>& rows, unsigned generation) {
  if (!files::exists(path)) return 0;
  PhraseStore store;
  if (!store.open(path) || store.generation() != generation) return 0;
  const int count = store.recordCount();
  for (int n = 1; n <= count; ++n) {
    store.goTo(n);
    store.modify(static_cast<size_t>(n - 1) < rows.size() ? text::toUtf8(rows[n - 1]) : std::string());
  }
  store.close();
  return count;
}
