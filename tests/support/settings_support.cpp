/*
 * Drives the settings window from tests. RecordedMessages swaps the window's message-box function
 * for one that appends to a shared list and answers IDOK, then puts the previous function back
 * when destroyed. SettingsControls finds controls by id among all descendants of the window. It
 * works them with the messages a user's actions produce, bringing up the control's page first for
 * clicks and picks. The free functions build stores with named groups and read them back as text
 * or ids. The recorded list is a single global, so every RecordedMessages object reads and clears
 * the same list.
 */
#include "support/settings_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"

namespace settings_support {

namespace {

std::vector<ShownMessage> gShown;

// Every box is answered IDOK whatever its buttons, so the code that showed it carries on as after
// an OK.
int recordMessage(HWND, const std::wstring& text, const std::wstring& title, UINT type) {
  gShown.push_back({text, title, type});
  return IDOK;
}

}  // namespace

// previous_ keeps what setSettingsMessageBox returns, so the destructor can hand it back.
RecordedMessages::RecordedMessages() : previous_(setSettingsMessageBox(recordMessage)) { gShown.clear(); }
RecordedMessages::~RecordedMessages() {
  setSettingsMessageBox(previous_);
  gShown.clear();
}
const std::vector<ShownMessage>& RecordedMessages::shown() const { return gShown; }
void RecordedMessages::clear() { gShown.clear(); }

namespace {

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK noteIfSought(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  // Returning TRUE continues the enumeration. FALSE stops it at the first child with the id, in
  // enumeration order.
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

}  // namespace

// Every descendant: the controls live on the pages, children of the window.
HWND SettingsControls::control(int id) const {
  // found stays nullptr when no descendant has the id.
  Search search{id, nullptr};
  EnumChildWindows(window_, noteIfSought, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void SettingsControls::clickTab(int index) const {
  HWND tabs = control(settings_ids::kTabs);
  RECT r{};
  // An out-of-range index makes TCM_GETITEMRECT fail. That fails the test and returns from this
  // helper.
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
  // This is the tab's middle in the tab control's client coordinates, the form WM_LBUTTONDOWN
  // expects. For example, a tab from (2, 2) to (62, 22) is hit at (32, 12).
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // The messages go straight to the tab control rather than through SendInput, so the pointer and
  // the foreground window are left alone.
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
}

// A page bears its tab's title as its window text.
void SettingsControls::showPageOf(int id) const {
  HWND tabs = control(settings_ids::kTabs);
  // The control's parent is its page. The page's text is compared with each tab's label.
  const std::wstring title = ui::windowText(GetParent(control(id)));
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // Labels of 64 characters or more come back cut, so they cannot equal title.
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    if (title != text) continue;
    // A click is sent only when another tab is current, so a page already shown gets no click.
    if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != i) clickTab(i);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), i) << "the tab did not bring up its page";
    EXPECT_TRUE(IsWindowVisible(control(id)));
    return;
  }
  ADD_FAILURE() << "no tab for the page of control " << id;
}

void SettingsControls::click(int id) const {
  showPageOf(id);
  // BM_CLICK makes the button act as if clicked, including the notification to its page.
  SendMessageW(control(id), BM_CLICK, 0, 0);
}
// ticked reads the check state without bringing up the page.
bool SettingsControls::ticked(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SettingsControls::choose(int id, int position) const {
  showPageOf(id);
  // CB_SETCURSEL sends no notification of its own, so the CBN_SELCHANGE that a user's pick would
  // produce is sent to the page below.
  SendMessageW(control(id), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  SendMessageW(GetParent(control(id)), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control(id)));
}

int SettingsControls::selection(int id) const {
  // The result is CB_ERR (−1) when no entry is selected.
  return static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0));
}

std::vector<std::wstring> SettingsControls::entries(int id) const {
  std::vector<std::wstring> out;
  const int count = static_cast<int>(SendMessageW(control(id), CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The buffer is sized from CB_GETLBTEXTLEN, which leaves out the terminator. CB_GETLBTEXT
    // writes the terminator into the string's own trailing null slot.
    std::wstring entry(static_cast<size_t>(SendMessageW(control(id), CB_GETLBTEXTLEN, i, 0)), L'\0');
    SendMessageW(control(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
    out.push_back(entry);
  }
  return out;
}

std::wstring SettingsControls::editorText() const { return ui::windowText(control(settings_ids::kEditor)); }
void SettingsControls::type(const std::wstring& text) const {
  // The text is set directly, so no key messages reach the editor.
  SetWindowTextW(control(settings_ids::kEditor), text.c_str());
}

std::vector<std::wstring> numbers(int count) {
  std::vector<std::wstring> out;
  // numbers(3) gives "1", "2", "3". A count of 0 or less gives an empty list.
  for (int n = 1; n <= count; ++n) out.push_back(std::to_wstring(n));
  return out;
}

void writeStoreGroups(const std::wstring& path, const std::vector<StoredGroup>& groups) {
  DeleteFileW(path.c_str());
  ASSERT_TRUE(PhraseStore::create(path));
  PhraseStore store;
  ASSERT_TRUE(store.open(path));
  for (size_t i = 0; i < groups.size(); ++i) {
    const std::string name = text::toUtf8(groups[i].name);
    // The first entry renames the store's existing default group. Each later entry adds a new
    // group, and addGroup gives its id or nothing on failure.
    std::optional<long long> group = PhraseStore::kDefaultGroup;
    if (i == 0)
      ASSERT_TRUE(store.renameGroup(*group, name));
    else
      group = store.addGroup(name);
    ASSERT_TRUE(group.has_value());
    for (const std::wstring& phrase : groups[i].phrases) ASSERT_TRUE(store.appendPhrase(*group, text::toUtf8(phrase)).has_value());
  }
  ASSERT_TRUE(store.close());
}

std::wstring storeLayout(const std::wstring& path) {
  PhraseStore store;
  if (!store.open(path, true)) return {};
  std::wstring out;
  const auto phrases = store.allPhrases();
  for (const auto& group : store.groups()) {
    // A group without phrases shows only its name and a colon, as "G:".
    if (!out.empty()) out += L" | ";
    out += text::fromUtf8(group.name) + L":";
    // All phrases are scanned once per group, keeping their allPhrases order within each group.
    for (const auto& p : phrases)
      if (p.groupId == group.id) out += L" " + text::fromUtf8(p.text);
  }
  return out;
}

long long storedPhraseId(const std::wstring& path, const std::wstring& text) {
  PhraseStore store;
  // The result is also 0 when the store cannot be opened.
  if (!store.open(path, true)) return 0;
  for (const auto& p : store.allPhrases())
    if (p.text == text::toUtf8(text)) return p.id;
  return 0;
}

}  // namespace settings_support
