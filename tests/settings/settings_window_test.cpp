// Drives the real settings window through its controls over a throwaway data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/files.h"
#include "core/phrase_store.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/ui.h"
#include "phraselist/phrase_list_window.h"
#include "settings/settings_window.h"

namespace {

using namespace settings_ids;

struct ShownMessage {
  std::wstring text;
  std::wstring title;
  UINT type = 0;
  bool operator==(const ShownMessage&) const = default;
};

std::vector<ShownMessage> gShown;

int recordMessage(HWND, const std::wstring& message, const std::wstring& title, UINT type) {
  gShown.push_back({message, title, type});
  return IDOK;
}

std::string narrow(const std::wstring& s) { return text::toUtf8(s); }

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One window always counts as loaded, so closing the settings window never ends the test's loop.
    static const bool keptAlive = (ui::windowLoaded(), true);
    (void)keptAlive;
    static int serial = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"tavolin-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++serial);
    // Process ids come round again, and a process that ended early (the exit test) left its folder.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
    appState = AppState{};
    appState.databasePath = folder_ + L"\\Tvl.edb";
    appState.settingsPath = folder_ + L"\\Tvl.ini";
    appState.listFontSize = 14;
    appState.listWidth = 9;
    gShown.clear();
    setSettingsMessageBox(recordMessage);
  }

  void TearDown() override {
    if (HWND window = settingsWindow()) DestroyWindow(window);
    setSettingsMessageBox(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void storePhrases(const std::vector<std::wstring>& phrases) {
    ASSERT_TRUE(PhraseStore::create(appState.databasePath));
    PhraseStore store;
    ASSERT_TRUE(store.open(appState.databasePath));
    for (const auto& p : phrases) store.append(text::toUtf8(p));
    ASSERT_TRUE(store.close());
  }

  std::vector<std::wstring> storedPhrases() {
    PhraseStore store;
    EXPECT_TRUE(store.open(appState.databasePath, true));
    std::vector<std::wstring> out;
    for (int n = 1; n <= store.recordCount(); ++n) {
      store.goTo(n);
      out.push_back(text::fromUtf8(store.read()));
    }
    store.close();
    return out;
  }

  static HWND control(int id) { return GetDlgItem(settingsWindow(), id); }
  static void click(int id) { SendMessageW(control(id), BM_CLICK, 0, 0); }
  static bool ticked(int id) { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // What the combo box sends its parent when the user picks an entry.
  static void choose(int id, int position) {
    SendMessageW(control(id), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageW(settingsWindow(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control(id)));
  }
  static int selection(int id) { return static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0)); }
  static std::vector<std::wstring> entries(int id) {
    std::vector<std::wstring> out;
    const int count = static_cast<int>(SendMessageW(control(id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::wstring entry(static_cast<size_t>(SendMessageW(control(id), CB_GETLBTEXTLEN, i, 0)), L'\0');
      SendMessageW(control(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
      out.push_back(entry);
    }
    return out;
  }
  static std::vector<std::wstring> numbers(int count) {
    std::vector<std::wstring> out;
    for (int n = 1; n <= count; ++n) out.push_back(std::to_wstring(n));
    return out;
  }

  static std::wstring editorText() { return ui::windowText(control(kEditor)); }
  static void type(const std::wstring& s) { SetWindowTextW(control(kEditor), s.c_str()); }

  std::wstring setting(const wchar_t* section, const wchar_t* key) {
    return SettingsFile::read(appState.settingsPath, section, key, L"(missing)");
  }

  static int editorFontHeight() {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(kEditor), WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font.lfHeight;
  }
  static int pointsToHeight(int points) {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return height;
  }

  std::wstring folder_;
};

TEST_F(SettingsWindowTest, WindowAndControlsStandWhereDesigned) {
  ASSERT_NE(loadSettingsModeless(), nullptr);
  HWND window = settingsWindow();
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 684);
  EXPECT_EQ(outer.bottom - outer.top, 414);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 684) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 414) / 2);
  EXPECT_EQ(ui::windowText(window), L"设置");
  const LONG style = GetWindowLongW(window, GWL_STYLE), exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);

  struct Placed {
    int id, x, y, width, height;
    const wchar_t* text;
  };
  static constexpr Placed kControls[] = {
      {kNumberLabel, 12, 10, 40, 24, L"序号："},     {kNumberList, 55, 10, 68, 24, nullptr},
      {kClear, 218, 10, 57, 24, L"清 空"},           {kAdd, 284, 10, 57, 24, L"添 加"},
      {kModify, 350, 10, 57, 24, L"修 改"},          {kDelete, 418, 10, 57, 24, L"删 除 "},
      {kEditor, 10, 43, 483, 333, L""},              {kFrame, 496, 0, 184, 328, nullptr},
      {kFontSize, 564, 18, 46, 24, nullptr},         {kListWidth, 564, 54, 68, 24, nullptr},
      {kEnterRule, 564, 106, 85, 16, L"Enrer键"},    {kCtrlEnterRule, 564, 132, 101, 21, L"Ctrl+Enter键"},
      {kResident, 564, 178, 93, 16, L"列表常驻"},    {kF4, 564, 206, 100, 16, L"弹出列表（F4)"},
      {kBackup, 563, 246, 45, 24, L"备份"},          {kRestore, 613, 246, 45, 24, L"还原"},
      {kAbout, 562, 282, 96, 24, L"关于"},           {kExit, 521, 333, 134, 36, L"退出程序"},
  };
  for (const Placed& p : kControls) {
    SCOPED_TRACE(p.id);
    HWND c = control(p.id);
    ASSERT_NE(c, nullptr);
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, p.x);
    EXPECT_EQ(r.top, p.y);
    EXPECT_EQ(r.right - r.left, p.width);
    EXPECT_EQ(r.bottom - r.top, p.height);
    if (p.text) {
      EXPECT_EQ(ui::windowText(c), p.text);
    }
  }
  std::vector<std::wstring> widths;
  for (int px = 360; px <= 700; px += 10) widths.push_back(std::to_wstring(px) + L"px");
  EXPECT_EQ(entries(kListWidth), widths);
  EXPECT_EQ(entries(kFontSize), (std::vector<std::wstring>{L"6", L"8", L"10", L"12", L"14", L"16", L"18", L"20"}));
}

TEST_F(SettingsWindowTest, FrameTextIsTwentySevenLinesOfTwentyNineColumns) {
  ASSERT_NE(loadSettingsModeless(), nullptr);
  const std::wstring frame = ui::windowText(control(kFrame));
  std::vector<std::wstring> lines;
  for (size_t start = 0;;) {
    const size_t end = frame.find(L"\r\n", start);
    lines.push_back(frame.substr(start, end - start));
    if (end == std::wstring::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 27u);
  const std::wstring rule = L"|---------------------------|";
  const std::vector<std::pair<int, std::wstring>> captions = {
      {3, L"字体大小："}, {6, L"列表宽度："}, {10, L"自动发送："}, {16, L"快捷列表："}, {22, L"软件功能："}};
  for (int n = 1; n <= 27; ++n) {
    SCOPED_TRACE(n);
    const std::wstring& line = lines[n - 1];
    EXPECT_EQ(text::toGbk(line).size(), 29u);  // a Chinese character takes two columns
    if (n == 1 || n == 8 || n == 14 || n == 20 || n == 27) {
      EXPECT_EQ(line, rule);
      continue;
    }
    std::wstring inside = line.substr(1, line.size() - 2);
    for (const auto& [at, caption] : captions)
      if (at == n) {
        EXPECT_EQ(inside.substr(0, caption.size() + 1), L" " + caption);
        inside = inside.substr(caption.size() + 1);
      }
    EXPECT_EQ(line.front(), L'|');
    EXPECT_EQ(line.back(), L'|');
    EXPECT_EQ(inside.find_first_not_of(L' '), std::wstring::npos) << narrow(line);
  }
}

TEST_F(SettingsWindowTest, OpensOnTheFirstStoredPhrase) {
  storePhrases({L"您好，请问有什么可以帮您？", L"稍等", L"再见"});
  ASSERT_NE(loadSettingsModeless(), nullptr);
  EXPECT_EQ(entries(kNumberList), numbers(3));
  EXPECT_EQ(selection(kNumberList), 0);
  EXPECT_EQ(editorText(), L"您好，请问有什么可以帮您？");
  EXPECT_EQ(GetFocus(), control(kEditor));
  for (int position = 0; position < 3; ++position)
    EXPECT_EQ(SendMessageW(control(kNumberList), CB_GETITEMDATA, position, 0), position + 1);

  choose(kNumberList, 2);
  EXPECT_EQ(editorText(), L"再见");
  EXPECT_TRUE(gShown.empty());
}

TEST_F(SettingsWindowTest, MissingStoreIsCreatedEmptyWithoutSeeds) {
  ASSERT_NE(loadSettingsModeless(), nullptr);
  EXPECT_TRUE(files::exists(appState.databasePath));
  EXPECT_TRUE(storedPhrases().empty());
  EXPECT_TRUE(entries(kNumberList).empty());
  EXPECT_EQ(selection(kNumberList), CB_ERR);
  EXPECT_EQ(editorText(), L"");
  EXPECT_TRUE(IsWindowEnabled(control(kAdd)));
}

TEST_F(SettingsWindowTest, StoreThatCannotBeCreatedDisablesAdd) {
  appState.databasePath = folder_ + L"\\no such folder\\Tvl.edb";
  ASSERT_NE(loadSettingsModeless(), nullptr);
  EXPECT_FALSE(files::exists(appState.databasePath));
  EXPECT_FALSE(IsWindowEnabled(control(kAdd)));
  EXPECT_TRUE(entries(kNumberList).empty());
}

TEST_F(SettingsWindowTest, ControlsShowTheLoadedSettings) {
  struct Case {
    int fontSize, listWidth, sendRule, resident, hotkeyId;
    int fontSelection, widthSelection;
    bool enter, ctrl, residentTicked, f4;
  };
  static constexpr Case kCases[] = {
      {14, 9, 0, 0, 0, 4, 8, false, false, false, false},
      {20, 40, 1, 1, 33001, 7, 34, true, false, true, true},  // a hand-edited width past the last entry
      {6, 0, 2, 0, -1, 0, CB_ERR, false, true, false, false},
      {10, 35, 7, 2, 0, 2, 34, false, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fontSize * 1000 + c.listWidth);
    appState.listFontSize = c.fontSize, appState.listWidth = c.listWidth, appState.sendRule = c.sendRule;
    appState.residentList = c.resident, appState.hotkeyId = c.hotkeyId;
    ASSERT_NE(loadSettingsModeless(), nullptr);
    EXPECT_EQ(selection(kFontSize), c.fontSelection);
    EXPECT_EQ(selection(kListWidth), c.widthSelection);
    EXPECT_EQ(editorFontHeight(), pointsToHeight(c.fontSize));
    EXPECT_EQ(ticked(kEnterRule), c.enter);
    EXPECT_EQ(ticked(kCtrlEnterRule), c.ctrl);
    EXPECT_EQ(ticked(kResident), c.residentTicked);
    EXPECT_EQ(ticked(kF4), c.f4);
    EXPECT_EQ(appState.listWidth, c.listWidth);  // showing a setting never changes it
    DestroyWindow(settingsWindow());
  }
}

struct EditCase {
  const char* name;
  std::vector<std::wstring> stored;
  int chosen;  // entry the user picks first; -1 clears the selection
  std::wstring typed;
  int button;
  std::vector<std::wstring> after;
  int selected;
  std::wstring shown;
  std::optional<ShownMessage> message;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

const ShownMessage kAdded{L"添加成功！", L"【添加】", MB_OK};
const ShownMessage kDeleted{L"已删除！", L"【删除】", MB_OK};
const ShownMessage kModified{L"修改成功！", L"【修改】", MB_OK | MB_ICONINFORMATION};

class PhraseEditing : public SettingsWindowTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PhraseEditing, ChangesStoreListAndEditBox) {
  const EditCase& c = GetParam();
  if (!c.stored.empty()) storePhrases(c.stored);
  ASSERT_NE(loadSettingsModeless(), nullptr);
  if (c.chosen >= 0)
    choose(kNumberList, c.chosen);
  else
    SendMessageW(control(kNumberList), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  type(c.typed);

  click(c.button);

  EXPECT_EQ(storedPhrases(), c.after);
  EXPECT_EQ(entries(kNumberList), numbers(static_cast<int>(c.after.size())));
  EXPECT_EQ(selection(kNumberList), c.selected);
  EXPECT_EQ(editorText(), c.shown);
  EXPECT_EQ(GetFocus(), control(kEditor));
  if (c.message) {
    EXPECT_EQ(gShown, std::vector<ShownMessage>{*c.message});
  } else {
    EXPECT_TRUE(gShown.empty());
  }
  const bool changed = c.message && (*c.message == kAdded || *c.message == kDeleted || *c.message == kModified);
  EXPECT_EQ(appState.phrasesChanged, changed ? 1 : 0);
}

const std::vector<std::wstring> kFive = {L"甲", L"乙", L"丙", L"丁", L"戊"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseEditing,
    ::testing::Values(
        EditCase{"AddToEmptyStore", {}, -1, L"新的回复", kAdd, {L"新的回复"}, 0, L"新的回复", kAdded},
        EditCase{"AddToFive", kFive, 2, L"己", kAdd, {L"甲", L"乙", L"丙", L"丁", L"戊", L"己"}, 5, L"己", kAdded},
        EditCase{"AddBlanksOnly", {L"甲"}, 0, L"  ", kAdd, {L"甲", L"  "}, 1, L"  ", kAdded},
        EditCase{"AddEmptyRefused", {L"甲"}, 0, L"", kAdd, {L"甲"}, 0, L"",
                 ShownMessage{L"当前无内容，添加失败！", L"【添加】", MB_OK}},
        EditCase{"DeleteSecondOfFour", {L"甲", L"乙", L"丙", L"丁"}, 1, L"乙", kDelete, {L"甲", L"丙", L"丁"}, 1, L"丙", kDeleted},
        EditCase{"DeleteLastOfFour", {L"甲", L"乙", L"丙", L"丁"}, 3, L"丁", kDelete, {L"甲", L"乙", L"丙"}, 2, L"丙", kDeleted},
        EditCase{"DeleteTheOnlyOne", {L"甲"}, 0, L"甲", kDelete, {}, CB_ERR, L"", kDeleted},
        EditCase{"DeleteWithNothingSelected", {L"甲", L"乙"}, -1, L"乙", kDelete, {L"甲", L"乙"}, CB_ERR, L"乙", std::nullopt},
        EditCase{"ModifySecond", {L"甲", L"乙", L"丙"}, 1, L"乙改", kModify, {L"甲", L"乙改", L"丙"}, 1, L"乙改", kModified},
        EditCase{"ModifyToEmpty", {L"甲", L"乙"}, 0, L"", kModify, {L"", L"乙"}, 0, L"", kModified},
        EditCase{"ModifyWithNothingSelected", {L"甲", L"乙"}, -1, L"丙", kModify, {L"甲", L"乙"}, CB_ERR, L"丙", std::nullopt},
        EditCase{"ClearKeepsStoreAndSelection", {L"甲", L"乙"}, 1, L"乙", kClear, {L"甲", L"乙"}, 1, L"", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, PhraseWithLineBreaksRoundTrips) {
  storePhrases({L"甲"});
  ASSERT_NE(loadSettingsModeless(), nullptr);
  const std::wstring phrase = L"第一行\r\n第二行\r\n\r\n第四行";
  type(phrase);
  click(kAdd);
  choose(kNumberList, 0);
  choose(kNumberList, 1);
  EXPECT_EQ(editorText(), phrase);
  EXPECT_EQ(SendMessageW(control(kEditor), EM_GETLINECOUNT, 0, 0), 4);
  PhraseStore store;
  ASSERT_TRUE(store.open(appState.databasePath, true));
  store.goTo(2);
  EXPECT_EQ(store.read(), text::toUtf8(phrase));  // exactly what the edit box held, CR LF included
}

TEST_F(SettingsWindowTest, PointingAtARowSelectsItsEntry) {
  storePhrases({L"甲", L"乙", L"丙"});
  ASSERT_NE(loadSettingsModeless(), nullptr);
  pointSettingsAt(1, L"乙");
  EXPECT_EQ(selection(kNumberList), 1);
  EXPECT_EQ(editorText(), L"乙");
  pointSettingsAt(7, L"丙");  // past the last entry: the last one
  EXPECT_EQ(selection(kNumberList), 2);
  type(L"丙改");
  click(kModify);
  EXPECT_EQ(storedPhrases(), (std::vector<std::wstring>{L"甲", L"乙", L"丙改"}));
}

TEST_F(SettingsWindowTest, EachPreferenceIsWrittenWhenUsed) {
  ASSERT_NE(loadSettingsModeless(), nullptr);
  struct Step {
    const char* name;
    int id;
    int position;  // entry chosen in a list; -1 for a click on a check box
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    int AppState::*field;
    int fieldValue;
  };
  static const Step kSteps[] = {
      {"font 10", kFontSize, 2, L"字体大小", L"字体大小", L"2", &AppState::listFontSize, 10},
      {"font 20", kFontSize, 7, L"字体大小", L"字体大小", L"7", &AppState::listFontSize, 20},
      {"font 6", kFontSize, 0, L"字体大小", L"字体大小", L"0", &AppState::listFontSize, 6},
      {"width 700px", kListWidth, 34, L"塔沃列表宽度", L"宽度", L"34", &AppState::listWidth, 35},
      {"width 360px", kListWidth, 0, L"塔沃列表宽度", L"宽度", L"0", &AppState::listWidth, 1},
      {"tick Ctrl+Enter", kCtrlEnterRule, -1, L"设置", L"发送规则", L"2", &AppState::sendRule, 2},
      {"tick Enter over Ctrl+Enter", kEnterRule, -1, L"设置", L"发送规则", L"1", &AppState::sendRule, 1},
      {"untick Enter", kEnterRule, -1, L"设置", L"发送规则", L"0", &AppState::sendRule, 0},
      {"tick Enter", kEnterRule, -1, L"设置", L"发送规则", L"1", &AppState::sendRule, 1},
      {"tick Ctrl+Enter over Enter", kCtrlEnterRule, -1, L"设置", L"发送规则", L"2", &AppState::sendRule, 2},
      {"untick Ctrl+Enter", kCtrlEnterRule, -1, L"设置", L"发送规则", L"0", &AppState::sendRule, 0},
      {"tick resident", kResident, -1, L"是否启用半悬浮", L"是否启用", L"1", &AppState::residentList, 1},
      {"untick resident", kResident, -1, L"是否启用半悬浮", L"是否启用", L"0", &AppState::residentList, 0},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    if (s.position >= 0)
      choose(s.id, s.position);
    else
      click(s.id);
    EXPECT_EQ(setting(s.section, s.key), s.value);
    EXPECT_EQ(appState.*s.field, s.fieldValue);
    EXPECT_EQ(ticked(kEnterRule), appState.sendRule == 1);  // the two send keys exclude each other
    EXPECT_EQ(ticked(kCtrlEnterRule), appState.sendRule == 2);
    if (s.id == kFontSize) {
      EXPECT_EQ(editorFontHeight(), pointsToHeight(s.fieldValue));
    }
  }
  EXPECT_EQ(appState.listLayoutChanged, 1);
  EXPECT_EQ(appState.phrasesChanged, 0);
  EXPECT_TRUE(gShown.empty());
}

TEST_F(SettingsWindowTest, F4BoxUnregistersAndRegistersTheHotkey) {
  registerF4();
  const int first = appState.hotkeyId;
  ASSERT_GT(first, 0);
  ASSERT_NE(loadSettingsModeless(), nullptr);
  ASSERT_TRUE(ticked(kF4));
  constexpr int kProbe = 0x4242;

  click(kF4);
  EXPECT_EQ(setting(L"是否启用F4快捷键", L"是否启用"), L"不启用");
  EXPECT_EQ(appState.hotkeyId, -1);
  EXPECT_TRUE(RegisterHotKey(nullptr, kProbe, 0, VK_F4)) << "F4 is still taken";
  UnregisterHotKey(nullptr, kProbe);

  click(kF4);
  EXPECT_EQ(setting(L"是否启用F4快捷键", L"是否启用"), L"启用");
  EXPECT_EQ(appState.hotkeyId, first + 1);
  EXPECT_FALSE(RegisterHotKey(nullptr, kProbe, 0, VK_F4)) << "F4 was not registered again";
  UnregisterHotKey(nullptr, kProbe);
  UnregisterHotKey(nullptr, appState.hotkeyId);
  EXPECT_TRUE(gShown.empty());
}

TEST_F(SettingsWindowTest, AboutShowsTheDataFolder) {
  ASSERT_NE(loadSettingsModeless(), nullptr);
  click(kAbout);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].title, L"程序说明");
  EXPECT_EQ(gShown[0].type, static_cast<UINT>(MB_OK));  // no icon
  std::vector<std::wstring> lines;
  const std::wstring& about = gShown[0].text;
  for (size_t start = 0;;) {
    const size_t end = about.find(L"\r\n", start);
    lines.push_back(about.substr(start, end - start));
    if (end == std::wstring::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], L"程序作者：Tavolin 开发组");
  EXPECT_EQ(lines[2], L"发布日期：2021年5月7日");
  EXPECT_EQ(lines[4], L"当前版本：正式版 V21.5.7.13");
  EXPECT_EQ(lines[6].rfind(L"程序说明：", 0), 0u);
  EXPECT_TRUE(lines[6].ends_with(L"本程序免费提供使用。"));
  for (int empty : {1, 3, 5, 7}) EXPECT_EQ(lines[empty], L"");
  EXPECT_EQ(lines[8], L"数据路径：" + dataFolder());
  EXPECT_TRUE(lines[8].ends_with(L"\\Tavolin"));
}

// Closing the window brings an existing phrase list up to date only as far as something was changed.
TEST_F(SettingsWindowTest, ClosingRefillsOrPlacesTheListOnlyAfterChanges) {
  struct Case {
    const char* name;
    int button;    // a phrase edit, or 0
    int width;     // width entry chosen, or -1
    std::vector<std::wstring> rows;
    bool widthChanges;
  };
  const Case kCases[] = {
      {"phrase added", kAdd, -1, {L"甲", L"乙", L"丙"}, false},
      {"nothing changed", 0, -1, {L"甲", L"乙"}, false},
      {"width chosen", 0, 34, {L"甲", L"乙"}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    std::filesystem::remove(appState.databasePath, ignored);
    storePhrases({L"甲", L"乙"});
    appState.phrasesChanged = appState.listLayoutChanged = 0;
    appState.listWidth = 9;
    if (HWND list = phraseListWindow()) DestroyWindow(list);
    loadPhraseList();
    ASSERT_NE(phraseListWindow(), nullptr);
    ASSERT_EQ(listRowTexts(), (std::vector<std::wstring>{L"甲", L"乙"}));
    RECT before{};
    GetWindowRect(phraseListWindow(), &before);

    ASSERT_NE(loadSettingsModeless(), nullptr);
    if (c.button) {
      type(L"丙");
      click(c.button);
    } else {  // the store changes behind the window's back; only the flags say whether the list follows
      PhraseStore store;
      ASSERT_TRUE(store.open(appState.databasePath));
      store.append(text::toUtf8(L"丙"));
      ASSERT_TRUE(store.close());
    }
    if (c.width >= 0) choose(kListWidth, c.width);
    SendMessageW(settingsWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(settingsWindow(), nullptr);

    EXPECT_EQ(listRowTexts(), c.rows);
    RECT after{};
    GetWindowRect(phraseListWindow(), &after);
    EXPECT_EQ(after.right - after.left != before.right - before.left, c.widthChanges);
  }
  DestroyWindow(phraseListWindow());
}

// A store that cannot be read or saved never reports success and loses nothing.
struct FailureCase {
  const char* name;
  bool damaged;  // otherwise the store reads fine but cannot be saved
  int button;
  const wchar_t* title;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StoreFailure : public SettingsWindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StoreFailure, NoSuccessMessageAndNothingLost) {
  const FailureCase& c = GetParam();
  if (c.damaged) {
    ASSERT_TRUE(files::replaceAtomically(appState.databasePath, "this is no phrase store"));
  } else {
    storePhrases({L"甲", L"乙", L"丙"});
    // The save writes a new file beside the store first; a folder of that name makes it fail.
    ASSERT_TRUE(CreateDirectoryW((appState.databasePath + L".new").c_str(), nullptr));
  }
  const std::string before = files::readAll(appState.databasePath).value();
  ASSERT_NE(loadSettingsModeless(), nullptr);
  const int entriesBefore = static_cast<int>(entries(kNumberList).size());
  if (!c.damaged) choose(kNumberList, 1);
  type(L"刚写好的回复");

  click(c.button);

  EXPECT_EQ(files::readAll(appState.databasePath).value(), before);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].title, c.title);
  EXPECT_EQ(gShown[0].text, L"保存失败，内容未保存！");
  EXPECT_EQ(gShown[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(editorText(), L"刚写好的回复");
  EXPECT_EQ(static_cast<int>(entries(kNumberList).size()), entriesBefore);
  EXPECT_EQ(appState.phrasesChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFailure,
                         ::testing::Values(FailureCase{"AddToDamagedStore", true, kAdd, L"【添加】"},
                                           FailureCase{"AddUnsaved", false, kAdd, L"【添加】"},
                                           FailureCase{"ModifyUnsaved", false, kModify, L"【修改】"},
                                           FailureCase{"DeleteUnsaved", false, kDelete, L"【删除】"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drives the modal window from a thread timer, since loadSettingsModal only returns once it is gone.
struct ModalScript {
  int ticks = 0;
  bool escapeSent = false;
  bool openAfterEscape = false;
  bool listEnabledMeanwhile = true;
} gScript;

void CALLBACK modalStep(HWND, UINT, UINT_PTR, DWORD) {
  HWND window = settingsWindow();
  if (!window) return;
  if (++gScript.ticks > 500) {  // about ten seconds: give up rather than hang
    DestroyWindow(window);
    return;
  }
  HWND editor = GetDlgItem(window, kEditor);
  if (!gScript.escapeSent) {
    PostMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(editor, WM_CHAR, 0x1B, 0x00010001);
    PostMessageW(editor, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    gScript.escapeSent = true;
    return;
  }
  // Timer messages come only once the posted keys have been handled.
  gScript.openAfterEscape = true;
  gScript.listEnabledMeanwhile = IsWindowEnabled(phraseListWindow());
  PostMessageW(window, WM_CLOSE, 0, 0);
}

TEST_F(SettingsWindowTest, ModalWindowIgnoresEscapeAndReturnsWhenClosed) {
  storePhrases({L"甲"});
  loadPhraseList();
  ASSERT_NE(phraseListWindow(), nullptr);
  gScript = {};
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, modalStep);
  loadSettingsModal();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(gScript.escapeSent);
  EXPECT_TRUE(gScript.openAfterEscape);
  EXPECT_LE(gScript.ticks, 500);
  EXPECT_EQ(settingsWindow(), nullptr);
  EXPECT_FALSE(gScript.listEnabledMeanwhile);  // the program's other windows take no input meanwhile
  EXPECT_TRUE(IsWindowEnabled(phraseListWindow()));
  DestroyWindow(phraseListWindow());
}

using SettingsWindowDeathTest = SettingsWindowTest;

TEST_F(SettingsWindowDeathTest, ExitButtonEndsTheProgramWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        loadSettingsModeless();
        click(kExit);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
