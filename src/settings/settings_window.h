#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/monitors.h"
#include "core/phrase_store.h"
#include "core/preferences.h"
#include "core/window.h"
#include "settings/group_prompts.h"

// Control identifiers, for GetDlgItem(settings.window(), ...).
namespace settings_ids {
inline constexpr int kNumberLabel = 100;  // 透明标签2
inline constexpr int kNumberList = 101;   // 组合框_序号
inline constexpr int kClear = 102;        // 按钮_清空
inline constexpr int kAdd = 103;          // 按钮_添加
inline constexpr int kModify = 104;       // 按钮_修改
inline constexpr int kDelete = 105;       // 按钮_删除
inline constexpr int kEditor = 106;       // 编辑框1
inline constexpr int kFrame = 107;        // 透明标签4
inline constexpr int kFontSize = 108;     // 组合框_字体大小
inline constexpr int kListWidth = 109;    // 组合框_列表宽度
inline constexpr int kEnterRule = 110;    // 选择框_Enrer
inline constexpr int kCtrlEnterRule = 111;  // 选择框_Ctrl
inline constexpr int kResident = 112;     // 选择框_列表常驻
inline constexpr int kF4 = 113;           // 选择框_F4
inline constexpr int kBackup = 114;       // 按钮_备份
inline constexpr int kRestore = 115;      // 按钮_还原
inline constexpr int kAbout = 116;        // 按钮_关于
inline constexpr int kExit = 117;         // 按钮_退出
inline constexpr int kMostUsedFirst = 118;  // 常用优先
inline constexpr int kImport = 119;         // 导入
inline constexpr int kExport = 120;         // 导出
inline constexpr int kGroupLabel = 121;     // 分组：
inline constexpr int kGroup = 122;          // the group chooser
inline constexpr int kAddGroup = 123;       // 新建分组
inline constexpr int kRenameGroup = 124;    // 重命名
inline constexpr int kDeleteGroup = 125;    // 删除分组
}  // namespace settings_ids

// The window's message boxes go through this function; tests put a recorder in its place.
using SettingsMessageBox = int (*)(HWND owner, const std::wstring& text, const std::wstring& title, UINT type);
SettingsMessageBox setSettingsMessageBox(SettingsMessageBox show);  // returns the previous one

// The group buttons ask through these (group_prompts by default); tests put answerers in their place.
struct GroupPrompts {
  std::optional<std::wstring> (*askName)(HWND owner, const std::wstring& title, const std::wstring& initial);
  group_prompts::PhrasesGo (*askWherePhrasesGo)(HWND owner, const std::wstring& title, const std::wstring& question,
                                                const std::vector<std::wstring>& otherGroups);
};
GroupPrompts setGroupPrompts(GroupPrompts prompts);  // returns the previous ones; a null one restores the dialog

// The settings window "设置": the phrase editor on the left, the preferences, backup, about and exit on the
// right. It edits the phrase store itself; the preferences it only shows and reports.
class SettingsWindow final : public Window<SettingsWindow> {
 public:
  enum class Preference { sendKey, residentList, f4, listFontSize, listWidth, mostUsedFirst };

  // What the window reports; changes to phrases and layout come together when it closes.
  class Events {
   public:
    virtual void preferenceChanged(Preference which, const Preferences& now) = 0;
    virtual void dataRestored() = 0;  // the data folder was replaced from a backup
    virtual void settingsClosed(bool phrasesChanged, bool layoutChanged) = 0;
    virtual void exitRequested() = 0;

   protected:
    ~Events() = default;
  };

  struct Places {
    std::wstring databasePath;
    std::wstring dataFolder;
    std::optional<MonitorArea> monitor;  // the window opens centred on it (the bar's); the primary when absent
  };

  // Creates the window, shown and in the foreground with its controls set up; null when it could not be.
  static std::unique_ptr<SettingsWindow> create(Events& events, Places places, const Preferences& preferences);
  ~SettingsWindow();

  bool isOpen() const { return window_ != nullptr; }
  // Selects the phrase's number entry and shows its text and group; a phrase that is gone changes nothing.
  void pointAt(long long phraseId);
  // For the message loop: Tab and the arrow keys move between the controls as in a dialog; true when the
  // message was handled here.
  bool isDialogMessage(MSG& msg);

 private:
  struct Controls {
    HWND 组合框_序号 = nullptr;
    HWND 按钮_添加 = nullptr;
    HWND 编辑框1 = nullptr;
    HWND 透明标签4 = nullptr;
    HWND 组合框_字体大小 = nullptr;
    HWND 组合框_列表宽度 = nullptr;
    HWND 选择框_Enrer = nullptr;
    HWND 选择框_Ctrl = nullptr;
    HWND 选择框_列表常驻 = nullptr;
    HWND 选择框_F4 = nullptr;
    HWND mostUsedFirst = nullptr;
    HWND group = nullptr;
  };

  SettingsWindow(Events& events, Places places, const Preferences& preferences)
      : events_(events), places_(std::move(places)), preferences_(preferences) {}
  friend class Window<SettingsWindow>;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void onCreate();
  void onCommand(int id, int code);
  void onActivate(bool active);
  void onClose();
  bool onDrawItem(const DRAWITEMSTRUCT& item) const;
  void onNcDestroy();
  void onDpiChanged(UINT dpi, const RECT& suggested);

  HWND createControl(const wchar_t* cls, const wchar_t* caption, DWORD style, int id, int x, int y, int width, int height,
                     DWORD exStyle = 0);
  HWND createButton(int id, const wchar_t* caption, int x, int y, int width, int height);
  HWND createCheckBox(int id, const wchar_t* caption, int x, int y, int width, int height);
  HWND createComboBox(int id, int x, int y, int width, int height, int listHeight);
  void placeControls();
  void createControls();
  void showInitialState();
  void drawFrame(const DRAWITEMSTRUCT& item) const;
  void showMessage(const std::wstring& message, const std::wstring& title, UINT icon = 0);
  void stepFocus(bool backwards);

  // The phrase editor.
  std::wstring editorText() const;
  void setEditorText(const std::wstring& phrase);
  void focusEditor();
  void setEditorFontSize(int points);
  void fillNumberList(const std::vector<PhraseStore::Phrase>& phrases);
  int entryOf(long long phraseId) const;
  long long selectedPhraseId() const;
  void showPhrase(const PhraseStore::Phrase& phrase);
  void showPhrases(const std::vector<PhraseStore::Phrase>& phrases, int position);
  void fillGroupChooser(const std::vector<PhraseStore::Group>& groups);
  void chooseGroup(long long groupId);
  long long chosenGroup() const;
  void showStoreFromStart();
  void onNumberChosen();
  void addPhrase();
  void modifyPhrase();
  void deletePhrase();
  void clearEditor();

  // Preferences, about, exit, backup and restore.
  void onFontSizeChosen();
  void onListWidthChosen();
  void onSendRuleClicked(HWND box, HWND other, SendKey key);
  void onResidentClicked();
  void onF4Clicked();
  void showAbout();
  void onRestoreClicked();

  // Most-used first, import and export: the row beneath the editor.
  void createTransferRow();
  void onMostUsedFirstClicked();
  void importPhrases();
  void exportPhrases();
  bool onTransferCommand(int id, int code);

  // The groups' row.
  void createGroupRow();
  bool onGroupCommand(int id, int code);
  std::wstring groupName(long long groupId) const;
  std::optional<std::string> acceptableGroupName(const std::wstring& typed, long long renamed, const wchar_t* title);
  void addGroup();
  void renameGroup();
  void deleteGroup();

  Events& events_;
  const Places places_;
  Preferences preferences_;
  Controls controls_;
  // Every control with its rectangle at 96 DPI (a drop-down list's closed field, and its list's height), laid
  // out again when the window moves to a monitor of another DPI.
  struct Placed {
    HWND control;
    RECT designed;
    int listHeight;
  };
  std::vector<Placed> placed_;
  UINT dpi_ = 96;
  HWND lastFocus_ = nullptr;  // the control to give the focus back to when the window is activated again
  UniqueFont editorFont_;
  UniqueFont frameFont_;
  std::vector<long long> entryIds_;           // the phrase of each number entry
  std::vector<PhraseStore::Group> groups_;   // the group of each chooser entry
  bool phrasesChanged_ = false;
  bool layoutChanged_ = false;
};
