/*
 * Turns keys taken from the user's window into a query and the actions they ask for, and filters
 * rows by that query. start and stop take and release the keys through SearchKeys, key edits the
 * query, and matches filters through an index built on first use.
 */
#include "phraselist/list_search.h"

#include <cwctype>

namespace {

constexpr wchar_t kSearchHint[] = L"输入拼音首字母、拼音或文字筛选";
constexpr wchar_t kIdleHint[] = L"单击此处搜索";

}  // namespace

bool ListSearch::start(HWND target, UINT message) {
  if (!keys_) keys_ = SearchKeys::capture(target, message);
  if (!keys_) return false;
  // Already searching: the query typed so far stays.
  if (searching_) return true;
  searching_ = true;
  query_.clear();
  return true;
}

bool ListSearch::stop() {
  keys_.reset();
  if (!searching_) return false;
  searching_ = false;
  query_.clear();
  return true;
}

void ListSearch::resumeKeys(HWND target, UINT message) {
  if (searching_ && !keys_) keys_ = SearchKeys::capture(target, message);
}

std::wstring ListSearch::stripText() const {
  if (!searching_) return kIdleHint;
  return query_.empty() ? kSearchHint : query_;
}

ListSearch::KeyResult ListSearch::key(UINT vk, bool release) {
  if (!searching_) return {};  // posted before searching ended
  if (!release) {
    if (vk >= 'A' && vk <= 'Z') {
      // Letter key codes are the capital letters, so 'A' adds L'a'.
      query_ += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(vk)));
    } else if (vk == VK_SPACE) {
      query_ += L' ';
    } else if (vk == VK_BACK && !query_.empty()) {
      query_.pop_back();
    } else if (vk == VK_UP || vk == VK_DOWN) {
      return {vk == VK_UP ? Action::highlightUp : Action::highlightDown};
    } else {
      return {};
    }
    return {Action::queryChanged};
  }
  // Only releases reach here; Enter, the digits and Esc act on them.
  if (vk == VK_RETURN) return {Action::chooseHighlighted};
  if ((vk >= '1' && vk <= '9') || (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9))
    return {Action::chooseNumbered, static_cast<int>(vk >= VK_NUMPAD1 ? vk - VK_NUMPAD1 : vk - '1')};
  if (vk == VK_ESCAPE) return {Action::clearOrHide};
  return {};
}

std::vector<int> ListSearch::matches(const std::vector<PhraseRow>& rows) {
  buildIndex(rows);
  return phrase_filter::filter(*index_, query_);
}

void ListSearch::buildIndex(const std::vector<PhraseRow>& rows) {
  // The index is kept until forgetIndex, so later calls reuse it.
  if (index_) return;
  std::vector<std::wstring> texts;
  texts.reserve(rows.size());
  for (const PhraseRow& row : rows) texts.push_back(row.text);
  index_ = std::make_unique<phrase_filter::Index>(texts);
}
