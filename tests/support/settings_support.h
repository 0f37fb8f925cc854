#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "settings/settings_window.h"

// Helpers for the settings window's tests, at window level and at App level.
namespace settings_support {

// A message box the settings window showed.
struct ShownMessage {
  std::wstring text;
  std::wstring title;
  UINT type = 0;
  bool operator==(const ShownMessage&) const = default;
};

// While alive, the settings window's message boxes are recorded instead of shown (and answered IDOK).
class RecordedMessages {
 public:
  RecordedMessages();
  ~RecordedMessages();
  RecordedMessages(const RecordedMessages&) = delete;
  RecordedMessages& operator=(const RecordedMessages&) = delete;

  const std::vector<ShownMessage>& shown() const;
  void clear();

 private:
  SettingsMessageBox previous_;
};

// The window's controls on all its pages, driven as a user would through them.
class SettingsControls {
 public:
  explicit SettingsControls(HWND window) : window_(window) {}

  // The control of that id on any page.
  HWND control(int id) const;
  // Brings up the page that holds the control with a click on its tab, unless it is shown.
  void showPageOf(int id) const;
  // A click on the tab at `index` of the window's tab control, as the mouse gives it.
  void clickTab(int index) const;
  // These first bring up the control's page: a user reaches only the controls shown.
  void click(int id) const;
  bool ticked(int id) const;
  // What the combo box sends its page when the user picks an entry.
  void choose(int id, int position) const;
  int selection(int id) const;
  std::vector<std::wstring> entries(int id) const;
  std::wstring editorText() const;
  void type(const std::wstring& text) const;
  void close() const { SendMessageW(window_, WM_CLOSE, 0, 0); }

 private:
  HWND window_;
};

// "1" to "count": the number list's entries for a store of count phrases.
std::vector<std::wstring> numbers(int count);

// A group of the phrase store with its phrases in order.
struct StoredGroup {
  std::wstring name;
  std::vector<std::wstring> phrases;
};
// A fresh store at path holding these groups in order; the first one is the default group.
void writeStoreGroups(const std::wstring& path, const std::vector<StoredGroup>& groups);
// The store's groups in order with their phrases, as "默认: 甲 乙 | 售后: 丙"; empty when it cannot be opened.
std::wstring storeLayout(const std::wstring& path);
// The id of the first phrase with this text; 0 when there is none.
long long storedPhraseId(const std::wstring& path, const std::wstring& text);

}  // namespace settings_support
