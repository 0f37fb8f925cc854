#include "settings/settings_window.h"

#include <commctrl.h>

#include <algorithm>

#include "core/dpi.h"
#include "core/files.h"
#include "core/phrase_store.h"
#include "core/text.h"
#include "core/ui.h"
#include "settings/backup_restore.h"
#include "settings/phrase_transfer.h"

using namespace settings_ids;

namespace {

constexpr int kWindowWidth = 684;
constexpr int kWindowHeight = 486;  // 414, the row of most-used first, import and export, and the groups' row

// The frame label's text is laid out in cells: 29 single-byte columns by 27 lines.
constexpr int kFrameLines = 27;
constexpr int kFrameColumns = 29;
constexpr int kFrameCellWidth = 6;
constexpr int kFrameLineHeight = 12;

constexpr wchar_t kSaveFailed[] = L"保存失败，内容未保存！";

int showMessageBox(HWND owner, const std::wstring& message, const std::wstring& title, UINT type) {
  return MessageBoxW(owner, message.c_str(), title.c_str(), type);
}

SettingsMessageBox gShowMessage = showMessageBox;

constexpr GroupPrompts kGroupDialogs{group_prompts::askName, group_prompts::askWherePhrasesGo};
GroupPrompts gGroupPrompts = kGroupDialogs;

// The list's tab of every group bears this name; a group of that name could not be told from it.
constexpr wchar_t kEveryGroupTab[] = L"全部";

std::wstring trimmed(const std::wstring& s) {
  constexpr wchar_t kBlanks[] = L" \t\r\n\u3000";  // the last one is the full-width space of Chinese input
  const size_t first = s.find_first_not_of(kBlanks);
  return first == std::wstring::npos ? std::wstring() : s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

void addEntry(HWND combo, const std::wstring& entryText, int value) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText.c_str()));
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
}

// A position past the last entry selects the last one; -1 (or less) selects none.
void selectEntry(HWND combo, int position) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  if (position >= count) position = count - 1;
  if (position < -1) position = -1;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

int selectedPosition(HWND combo) {
  const LRESULT position = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return position == CB_ERR ? -1 : static_cast<int>(position);
}

// The value carried by the selected entry, -1 when nothing is selected.
int selectedValue(HWND combo) {
  const int position = selectedPosition(combo);
  return position < 0 ? -1 : static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0));
}

bool isTicked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void setTicked(HWND box, bool ticked) { SendMessageW(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0); }

int columnsOf(const std::wstring& s) {
  int columns = 0;
  for (wchar_t c : s) columns += c < 0x80 ? 1 : 2;  // a Chinese character takes two bytes, so two columns
  return columns;
}

std::wstring frameText() {
  struct Caption {
    int line;
    const wchar_t* caption;
  };
  static constexpr Caption kCaptions[] = {
      {3, L"字体大小："}, {6, L"列表宽度："}, {10, L"自动发送："}, {16, L"快捷列表："}, {22, L"软件功能："}};
  static constexpr int kRuleLines[] = {1, 8, 14, 20, 27};
  const int inner = kFrameColumns - 2;
  std::wstring out;
  for (int line = 1; line <= kFrameLines; ++line) {
    std::wstring row;
    if (std::find(std::begin(kRuleLines), std::end(kRuleLines), line) != std::end(kRuleLines)) {
      row = L"|" + std::wstring(inner, L'-') + L"|";
    } else {
      std::wstring inside;
      for (const Caption& c : kCaptions)
        if (c.line == line) inside = std::wstring(L" ") + c.caption;
      row = L"|" + inside + std::wstring(inner - columnsOf(inside), L' ') + L"|";
    }
    if (line > 1) out += L"\r\n";
    out += row;
  }
  return out;
}

int CALLBACK noteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool fontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  ScreenDc screen;
  EnumFontFamiliesExW(screen.get(), &wanted, noteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// A fixed-pitch font with Chinese characters twice as wide as Latin ones, so the frame's bars line up.
HFONT createFrameFont(UINT dpi) {
  const wchar_t* face = L"";
  for (const wchar_t* candidate : {L"NSimSun", L"新宋体", L"WenQuanYi Micro Hei Mono"}) {
    if (fontInstalled(candidate)) {
      face = candidate;
      break;
    }
  }
  return CreateFontW(-dpi::scale(kFrameLineHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face);
}

}  // namespace

SettingsMessageBox setSettingsMessageBox(SettingsMessageBox show) {
  SettingsMessageBox previous = gShowMessage;
  gShowMessage = show ? show : showMessageBox;
  return previous;
}

GroupPrompts setGroupPrompts(GroupPrompts prompts) {
  const GroupPrompts previous = gGroupPrompts;
  gGroupPrompts = {prompts.askName ? prompts.askName : kGroupDialogs.askName,
                   prompts.askWherePhrasesGo ? prompts.askWherePhrasesGo : kGroupDialogs.askWherePhrasesGo};
  return previous;
}

// ---- Creation and the window's own messages ----

std::unique_ptr<SettingsWindow> SettingsWindow::create(Events& events, Places places, const Preferences& preferences) {
  const wchar_t* cls = ui::registerClass(L"TavolinSettings", procedure,
                                         reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  const MonitorArea monitor = places.monitor ? *places.monitor : currentMonitors().front();
  const SIZE size = dpi::scale(SIZE{kWindowWidth, kWindowHeight}, monitor.dpi);
  const int x = (monitor.rect.left + monitor.rect.right - size.cx) / 2;
  const int y = (monitor.rect.top + monitor.rect.bottom - size.cy) / 2;
  std::unique_ptr<SettingsWindow> settings(new SettingsWindow(events, std::move(places), preferences));
  // A fixed border and only a close box; WS_EX_APPWINDOW puts it in the taskbar.
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_APPWINDOW, cls, L"设置", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, x,
                  y, size.cx, size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), settings.get());
  HWND window = settings->window();
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);  // the user asked for it, so typing goes to its edit box at once
  UpdateWindow(window);
  return settings;
}

SettingsWindow::~SettingsWindow() { destroyWindow(); }

LRESULT SettingsWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate();
      return 0;
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      onActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_CTLCOLORSTATIC: {
      // The labels and check boxes show the window's own background.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM:
      if (onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_NCDESTROY:
      onNcDestroy();
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void SettingsWindow::onCreate() {
  dpi_ = dpi::ofWindow(window_);
  createControls();
  showInitialState();
}

// Closing reports what changed, then the window goes; the object stays until its owner lets it go.
void SettingsWindow::onClose() {
  events_.settingsClosed(phrasesChanged_, layoutChanged_);
  DestroyWindow(window_);
}

void SettingsWindow::onNcDestroy() {
  controls_ = Controls{};
  placed_.clear();
  lastFocus_ = nullptr;
  editorFont_.reset();
  frameFont_.reset();
}

// Like a dialog, the window gives the focus back to the control that had it when it was left.
void SettingsWindow::onActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) lastFocus_ = focus;
    return;
  }
  SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : controls_.编辑框1);
}

bool SettingsWindow::onDrawItem(const DRAWITEMSTRUCT& item) const {
  if (item.CtlID != static_cast<UINT>(kFrame)) return false;
  drawFrame(item);
  return true;
}

void SettingsWindow::showMessage(const std::wstring& message, const std::wstring& title, UINT icon) {
  gShowMessage(window_, message, title, MB_OK | icon);
}

// ---- Controls ----

// Controls are given their places at 96 DPI and created at the window's DPI.
HWND SettingsWindow::createControl(const wchar_t* cls, const wchar_t* caption, DWORD style, int id, int x, int y, int width,
                                   int height, DWORD exStyle) {
  const RECT designed{x, y, x + width, y + height};
  const RECT r = dpi::scale(designed, dpi_);
  HWND control = CreateWindowExW(exStyle, cls, caption, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  ui::setFont(control, ui::defaultFont(dpi_));
  if (control) placed_.push_back({control, designed, 0});
  return control;
}

HWND SettingsWindow::createButton(int id, const wchar_t* caption, int x, int y, int width, int height) {
  return createControl(WC_BUTTONW, caption, WS_TABSTOP | BS_PUSHBUTTON, id, x, y, width, height);
}

HWND SettingsWindow::createCheckBox(int id, const wchar_t* caption, int x, int y, int width, int height) {
  return createControl(WC_BUTTONW, caption, WS_TABSTOP | BS_AUTOCHECKBOX, id, x, y, width, height);
}

namespace {

// Makes a drop-down list's closed field exactly `height` pixels tall.
void fitClosedHeight(HWND combo, int height) {
  auto closedHeight = [combo] {
    RECT r{};
    GetWindowRect(combo, &r);
    return static_cast<int>(r.bottom - r.top);
  };
  // How the field's height turns into the window's differs between systems: adjust until it fits.
  int field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int tries = 0; tries < 3 && closedHeight() != height; ++tries) {
    field += height - closedHeight();
    if (field <= 0) break;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

}  // namespace

// A drop-down list whose closed field is exactly `height` pixels tall (at 96 DPI); the window itself also
// spans the opened list.
HWND SettingsWindow::createComboBox(int id, int x, int y, int width, int height, int listHeight) {
  HWND combo = createControl(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id, x, y, width,
                             height + listHeight);
  if (!combo) return nullptr;
  placed_.back().designed.bottom -= listHeight;
  placed_.back().listHeight = listHeight;
  fitClosedHeight(combo, dpi::scale(height, dpi_));
  return combo;
}

// Every control at the window's DPI, with the fonts of that DPI.
void SettingsWindow::placeControls() {
  for (const Placed& p : placed_) {
    RECT r = dpi::scale(p.designed, dpi_);
    const int closed = r.bottom - r.top;
    r.bottom += dpi::scale(p.listHeight, dpi_);
    SetWindowPos(p.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ui::setFont(p.control, ui::defaultFont(dpi_));
    if (p.listHeight > 0) fitClosedHeight(p.control, closed);
  }
  frameFont_.reset(createFrameFont(dpi_));
  setEditorFontSize(preferences_.listFontSize);
}

// Moved onto a monitor of another DPI: the system's suggested rectangle, then the controls laid out anew.
void SettingsWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0) return;
  dpi_ = dpi;
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  placeControls();
  InvalidateRect(window_, nullptr, TRUE);
}

void SettingsWindow::createControls() {
  Controls& c = controls_;
  createControl(WC_STATICW, L"序号：", SS_LEFT | SS_CENTERIMAGE, kNumberLabel, 12, 10, 40, 24);
  c.组合框_序号 = createComboBox(kNumberList, 55, 10, 68, 24, 200);
  createButton(kClear, L"清 空", 218, 10, 57, 24);
  c.按钮_添加 = createButton(kAdd, L"添 加", 284, 10, 57, 24);
  createButton(kModify, L"修 改", 350, 10, 57, 24);
  createButton(kDelete, L"删 除 ", 418, 10, 57, 24);
  c.编辑框1 = createControl(WC_EDITW, L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                            kEditor, 10, 43, 483, 333, WS_EX_CLIENTEDGE);
  SendMessageW(c.编辑框1, EM_SETLIMITTEXT, 0, 0);  // 0: as long as the system allows

  c.组合框_字体大小 = createComboBox(kFontSize, 564, 18, 46, 24, 180);
  for (int i = 0; i < 8; ++i) addEntry(c.组合框_字体大小, text::decimal(6 + 2 * i), 6 + 2 * i);
  c.组合框_列表宽度 = createComboBox(kListWidth, 564, 54, 68, 24, 240);
  for (int i = 0; i < 35; ++i) addEntry(c.组合框_列表宽度, text::decimal(360 + 10 * i) + L"px", i + 1);
  c.选择框_Enrer = createCheckBox(kEnterRule, L"Enrer键", 564, 106, 85, 16);
  c.选择框_Ctrl = createCheckBox(kCtrlEnterRule, L"Ctrl+Enter键", 564, 132, 101, 21);
  c.选择框_列表常驻 = createCheckBox(kResident, L"列表常驻", 564, 178, 93, 16);
  c.选择框_F4 = createCheckBox(kF4, L"弹出列表（F4)", 564, 206, 100, 16);
  createButton(kBackup, L"备份", 563, 246, 45, 24);
  createButton(kRestore, L"还原", 613, 246, 45, 24);
  createButton(kAbout, L"关于", 562, 282, 96, 24);
  createButton(kExit, L"退出程序", 521, 333, 134, 36);

  // The frame lies beneath the column's controls and never paints over them.
  frameFont_.reset(createFrameFont(dpi_));
  c.透明标签4 = createControl(WC_STATICW, frameText().c_str(), SS_OWNERDRAW | WS_CLIPSIBLINGS, kFrame, 496, 0, 184, 328);
  SetWindowPos(c.透明标签4, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  createTransferRow();
  createGroupRow();
}

// Draws every character in its own cell, so the columns stay aligned whatever the font's exact widths.
void SettingsWindow::drawFrame(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  SelectedObject font(dc, frameFont_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::wstring frame = ui::windowText(item.hwndItem);
  const int cellWidth = dpi::scale(kFrameCellWidth, dpi_), lineHeight = dpi::scale(kFrameLineHeight, dpi_);
  int line = 0, column = 0;
  for (wchar_t c : frame) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      ++line, column = 0;
      continue;
    }
    if (c != L' ')
      TextOutW(dc, item.rcItem.left + column * cellWidth, item.rcItem.top + line * lineHeight, &c, 1);
    column += c < 0x80 ? 1 : 2;
  }
}

// ---- Phrase editor ----

std::wstring SettingsWindow::editorText() const { return ui::windowText(controls_.编辑框1); }
void SettingsWindow::setEditorText(const std::wstring& phrase) { SetWindowTextW(controls_.编辑框1, phrase.c_str()); }
void SettingsWindow::focusEditor() { SetFocus(controls_.编辑框1); }

void SettingsWindow::setEditorFontSize(int points) {
  UniqueFont font(ui::createFont(-MulDiv(points, static_cast<int>(dpi_), 72)));
  ui::setFont(controls_.编辑框1, font.get());
  editorFont_ = std::move(font);  // the former font is deleted only now that the edit box no longer uses it
}

// The numbers 1, 2, ... of every phrase in list order; the entries keep the phrases' ids.
void SettingsWindow::fillNumberList(const std::vector<PhraseStore::Phrase>& phrases) {
  HWND list = controls_.组合框_序号;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  entryIds_.clear();
  for (const PhraseStore::Phrase& phrase : phrases) {
    entryIds_.push_back(phrase.id);
    const int n = static_cast<int>(entryIds_.size());
    addEntry(list, text::decimal(n), n);
  }
}

// The number entry of the phrase; -1 when the list has none.
int SettingsWindow::entryOf(long long phraseId) const {
  const auto at = std::find(entryIds_.begin(), entryIds_.end(), phraseId);
  return at == entryIds_.end() ? -1 : static_cast<int>(at - entryIds_.begin());
}

// The phrase of the selected number entry; 0 when none is selected.
long long SettingsWindow::selectedPhraseId() const {
  const int position = selectedPosition(controls_.组合框_序号);
  return position >= 0 && static_cast<size_t>(position) < entryIds_.size() ? entryIds_[static_cast<size_t>(position)] : 0;
}

void SettingsWindow::showPhrase(const PhraseStore::Phrase& phrase) {
  setEditorText(text::fromUtf8(phrase.text));
  chooseGroup(phrase.groupId);
}

// The groups in their order; the chooser keeps naming the group it named when that group is still there,
// else the default group.
void SettingsWindow::fillGroupChooser(const std::vector<PhraseStore::Group>& groups) {
  const long long kept = chosenGroup();
  HWND chooser = controls_.group;
  SendMessageW(chooser, CB_RESETCONTENT, 0, 0);
  groups_ = groups;
  for (const PhraseStore::Group& group : groups_)
    SendMessageW(chooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text::fromUtf8(group.name).c_str()));
  const bool keptThere = std::any_of(groups_.begin(), groups_.end(), [&](const PhraseStore::Group& g) { return g.id == kept; });
  chooseGroup(keptThere ? kept : PhraseStore::kDefaultGroup);
}

void SettingsWindow::chooseGroup(long long groupId) {
  const auto at = std::find_if(groups_.begin(), groups_.end(), [&](const PhraseStore::Group& g) { return g.id == groupId; });
  selectEntry(controls_.group, at == groups_.end() ? -1 : static_cast<int>(at - groups_.begin()));
}

// The group the chooser names; the default group when it names none.
long long SettingsWindow::chosenGroup() const {
  const int position = selectedPosition(controls_.group);
  return position >= 0 && static_cast<size_t>(position) < groups_.size() ? groups_[static_cast<size_t>(position)].id
                                                                           : PhraseStore::kDefaultGroup;
}

// Fills the numbers from the phrases just read and shows the one at `position`, clamped like any selection.
void SettingsWindow::showPhrases(const std::vector<PhraseStore::Phrase>& phrases, int position) {
  fillNumberList(phrases);
  selectEntry(controls_.组合框_序号, position);
  const int shown = selectedPosition(controls_.组合框_序号);
  if (shown >= 0)
    showPhrase(phrases[static_cast<size_t>(shown)]);
  else
    setEditorText(L"");
}

// The first phrase in the editor and the numbers of all; a store that cannot be read leaves both empty.
void SettingsWindow::showStoreFromStart() {
  PhraseStore store;
  store.open(places_.databasePath, true);
  const std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
  const std::vector<PhraseStore::Group> groups = store.groups();
  store.close();
  fillGroupChooser(groups);
  showPhrases(phrases, 0);
}

void SettingsWindow::showInitialState() {
  const Controls& c = controls_;
  if (files::exists(places_.databasePath)) {
    showStoreFromStart();
  } else if (!PhraseStore::create(places_.databasePath)) {
    EnableWindow(c.按钮_添加, FALSE);
  }
  selectEntry(c.组合框_字体大小, (preferences_.listFontSize - 6) / 2);
  setEditorFontSize(preferences_.listFontSize);
  selectEntry(c.组合框_列表宽度, preferences_.listWidthStep - 1);
  setTicked(c.选择框_Enrer, preferences_.sendKey == SendKey::enter);
  setTicked(c.选择框_Ctrl, preferences_.sendKey == SendKey::ctrlEnter);
  setTicked(c.选择框_列表常驻, preferences_.residentList);
  setTicked(c.选择框_F4, preferences_.f4Enabled);
  setTicked(c.mostUsedFirst, preferences_.mostUsedFirst);
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  focusEditor();
}

void SettingsWindow::pointAt(long long phraseId) {
  if (!window_) return;
  PhraseStore store;
  if (!store.open(places_.databasePath, true)) return;
  const auto phrase = store.phrase(phraseId);
  if (!phrase) return;
  if (entryOf(phraseId) < 0) {  // the store changed since the window read it
    fillNumberList(store.allPhrases());
    fillGroupChooser(store.groups());
  }
  store.close();
  selectEntry(controls_.组合框_序号, entryOf(phraseId));
  showPhrase(*phrase);
}

// Escape in the edit box does nothing: once it has seen dialog keys, a multi-line edit box closes its
// parent on Escape, and a half-written phrase would be lost with the window. Tab is stepped here for every
// control: the multi-line edit box takes all keys and asks its parent to move on with WM_NEXTDLGCTL, which
// only a dialog's own window procedure answers, and this window is no dialog.
bool SettingsWindow::isDialogMessage(MSG& msg) {
  if (!window_) return false;
  const bool mine = msg.hwnd == window_ || IsChild(window_, msg.hwnd);
  // A drop-down list keeps Alt+F4 to itself; the window closes as through its close box, wherever the focus.
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4 && (HIWORD(msg.lParam) & KF_ALTDOWN) && mine) {
    SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (msg.message == WM_KEYDOWN && mine) {
    if (msg.wParam == VK_ESCAPE && msg.hwnd == controls_.编辑框1) return true;
    if (msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
      stepFocus(GetKeyState(VK_SHIFT) < 0);
      return true;
    }
  }
  return IsDialogMessageW(window_, &msg);
}

// The tab order is the controls' creation order, which follows the layout: the editor's column from the top,
// then the preferences' column. Like a dialog, an edit box reached this way has its text selected.
void SettingsWindow::stepFocus(bool backwards) {
  HWND focus = GetFocus();
  HWND next = GetNextDlgTabItem(window_, focus && IsChild(window_, focus) ? focus : nullptr, backwards);
  if (!next) return;
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
  SetFocus(next);
}

void SettingsWindow::onNumberChosen() {
  PhraseStore store;
  store.open(places_.databasePath, true);
  const auto phrase = store.phrase(selectedPhraseId());
  store.close();
  if (phrase)
    showPhrase(*phrase);
  else
    setEditorText(L"");
}

// The store work of each edit runs from open to close first; the window changes only once the store has
// saved it, so a store that cannot be written never loses the text in the edit box.
void SettingsWindow::addPhrase() {
  const std::wstring phrase = editorText();
  if (phrase.empty()) {
    showMessage(L"当前无内容，添加失败！", L"【添加】");
    focusEditor();
    return;
  }
  PhraseStore store;
  const auto added = store.open(places_.databasePath) ? store.appendPhrase(chosenGroup(), text::toUtf8(phrase)) : std::nullopt;
  const std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
  const long long addedId = added.value_or(0);
  if (!store.close() || addedId == 0) {
    showMessage(kSaveFailed, L"【添加】", MB_ICONERROR);
    focusEditor();
    return;
  }
  const auto at = std::find_if(phrases.begin(), phrases.end(), [&](const PhraseStore::Phrase& p) { return p.id == addedId; });
  showPhrases(phrases, static_cast<int>(at - phrases.begin()));
  showMessage(L"添加成功！", L"【添加】");
  focusEditor();
  phrasesChanged_ = true;
}

void SettingsWindow::modifyPhrase() {
  const long long id = selectedPhraseId();
  if (id == 0) {
    focusEditor();
    return;
  }
  PhraseStore store;
  bool saved = store.open(places_.databasePath) && store.modifyPhrase(id, text::toUtf8(editorText()), chosenGroup());
  const std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
  saved = store.close() && saved;
  focusEditor();
  if (!saved) {
    showMessage(kSaveFailed, L"【修改】", MB_ICONERROR);
    return;
  }
  // Moved into another group, the phrase has another number.
  fillNumberList(phrases);
  selectEntry(controls_.组合框_序号, entryOf(id));
  showMessage(L"修改成功！", L"【修改】", MB_ICONINFORMATION);
  phrasesChanged_ = true;
}

void SettingsWindow::deletePhrase() {
  const int position = selectedPosition(controls_.组合框_序号);
  const long long id = selectedPhraseId();
  if (id == 0) {
    focusEditor();
    return;
  }
  PhraseStore store;
  bool saved = store.open(places_.databasePath) && store.deletePhrase(id);
  const std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
  saved = store.close() && saved;
  if (!saved) {
    focusEditor();
    showMessage(kSaveFailed, L"【删除】", MB_ICONERROR);
    return;
  }
  showPhrases(phrases, position);  // the phrase that took its number, or the last one
  focusEditor();
  showMessage(L"已删除！", L"【删除】");
  phrasesChanged_ = true;
}

void SettingsWindow::clearEditor() {
  setEditorText(L"");
  focusEditor();
}

// ---- Preferences, about, exit, backup and restore ----

void SettingsWindow::onFontSizeChosen() {
  const int points = selectedValue(controls_.组合框_字体大小);
  if (points < 0) return;
  preferences_.listFontSize = points;
  setEditorFontSize(points);
  layoutChanged_ = true;
  events_.preferenceChanged(Preference::listFontSize, preferences_);
}

void SettingsWindow::onListWidthChosen() {
  const int step = selectedValue(controls_.组合框_列表宽度);
  if (step < 0) return;
  preferences_.listWidthStep = step;
  layoutChanged_ = true;
  events_.preferenceChanged(Preference::listWidth, preferences_);
}

// The two send-key boxes exclude each other; both may be unticked.
void SettingsWindow::onSendRuleClicked(HWND box, HWND other, SendKey key) {
  if (isTicked(box)) {
    setTicked(other, false);
    preferences_.sendKey = key;
  } else {
    preferences_.sendKey = SendKey::none;
  }
  events_.preferenceChanged(Preference::sendKey, preferences_);
}

void SettingsWindow::onResidentClicked() {
  preferences_.residentList = isTicked(controls_.选择框_列表常驻);
  events_.preferenceChanged(Preference::residentList, preferences_);
}

void SettingsWindow::onF4Clicked() {
  preferences_.f4Enabled = isTicked(controls_.选择框_F4);
  events_.preferenceChanged(Preference::f4, preferences_);
}

void SettingsWindow::showAbout() {
  const std::wstring about = std::wstring(L"程序作者：Tavolin 开发组\r\n\r\n") + L"发布日期：2021年5月7日\r\n\r\n" +
                             L"当前版本：正式版 V21.5.7.13\r\n\r\n" +
                             L"程序说明：感谢公司各位同事在试用中提出的宝贵意见，本程序免费提供使用。\r\n\r\n" +
                             L"数据路径：" + places_.dataFolder;
  showMessage(about, L"程序说明");
}

// The restore shows its own messages; after a replaced data folder the editor shows the restored store.
void SettingsWindow::onRestoreClicked() {
  if (!restoreData(window_, places_.dataFolder)) return;
  showStoreFromStart();
  phrasesChanged_ = true;
  events_.dataRestored();
}

void SettingsWindow::onCommand(int id, int code) {
  if (onTransferCommand(id, code) || onGroupCommand(id, code)) return;
  const bool chosen = code == CBN_SELCHANGE, clicked = code == BN_CLICKED;
  switch (id) {
    case kNumberList:
      if (chosen) onNumberChosen();
      break;
    case kClear:
      if (clicked) clearEditor();
      break;
    case kAdd:
      if (clicked) addPhrase();
      break;
    case kModify:
      if (clicked) modifyPhrase();
      break;
    case kDelete:
      if (clicked) deletePhrase();
      break;
    case kFontSize:
      if (chosen) onFontSizeChosen();
      break;
    case kListWidth:
      if (chosen) onListWidthChosen();
      break;
    case kEnterRule:
      if (clicked) onSendRuleClicked(controls_.选择框_Enrer, controls_.选择框_Ctrl, SendKey::enter);
      break;
    case kCtrlEnterRule:
      if (clicked) onSendRuleClicked(controls_.选择框_Ctrl, controls_.选择框_Enrer, SendKey::ctrlEnter);
      break;
    case kResident:
      if (clicked) onResidentClicked();
      break;
    case kF4:
      if (clicked) onF4Clicked();
      break;
    case kBackup:
      if (clicked) backupData(window_, places_.dataFolder);
      break;
    case kRestore:
      if (clicked) onRestoreClicked();
      break;
    case kAbout:
      if (clicked) showAbout();
      break;
    case kExit:
      if (clicked) events_.exitRequested();
      break;
  }
}

// ---- Most-used first, import and export ----

void SettingsWindow::createTransferRow() {
  controls_.mostUsedFirst = createCheckBox(kMostUsedFirst, L"常用优先", 12, 386, 93, 16);
  createButton(kImport, L"导入", 350, 382, 57, 24);
  createButton(kExport, L"导出", 418, 382, 57, 24);
}

// The group chooser and the group buttons: the bottom row, beneath the editor's other rows.
void SettingsWindow::createGroupRow() {
  createControl(WC_STATICW, L"分组：", SS_LEFT | SS_CENTERIMAGE, kGroupLabel, 12, 416, 40, 24);
  controls_.group = createComboBox(kGroup, 55, 416, 220, 24, 200);
  createButton(kAddGroup, L"新建分组", 284, 416, 57, 24);
  createButton(kRenameGroup, L"重命名", 350, 416, 57, 24);
  createButton(kDeleteGroup, L"删除分组", 418, 416, 57, 24);
}

bool SettingsWindow::onTransferCommand(int id, int code) {
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kMostUsedFirst:
      onMostUsedFirstClicked();
      return true;
    case kImport:
      importPhrases();
      return true;
    case kExport:
      exportPhrases();
      return true;
  }
  return false;
}

void SettingsWindow::onMostUsedFirstClicked() {
  preferences_.mostUsedFirst = isTicked(controls_.mostUsedFirst);
  events_.preferenceChanged(Preference::mostUsedFirst, preferences_);
}

void SettingsWindow::importPhrases() {
  const auto file = phrase_transfer::transferDialogs.chooseImportFile(window_);
  if (!file) return;
  const int answer = gShowMessage(window_, kImportQuestion, kImportTitle, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer != IDYES && answer != IDNO) return;
  const auto mode = answer == IDYES ? PhraseStore::ImportMode::merge : PhraseStore::ImportMode::replace;
  const auto outcome = phrase_transfer::importFile(places_.databasePath, *file, mode);
  if (!outcome.ok) {
    showMessage(outcome.message, kImportTitle, MB_ICONWARNING);
    return;
  }
  showStoreFromStart();
  phrasesChanged_ = true;
  showMessage(L"已导入 " + text::decimal(static_cast<long long>(outcome.added)) + L" 条短语。", kImportTitle);
}

void SettingsWindow::exportPhrases() {
  const auto file = phrase_transfer::transferDialogs.chooseExportFile(window_, phrase_transfer::proposedExportPath());
  if (!file) return;
  if (!phrase_transfer::exportFile(places_.databasePath, *file)) showMessage(kExportFailedText, kExportTitle, MB_ICONWARNING);
}

bool SettingsWindow::onGroupCommand(int id, int code) {
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kAddGroup:
      addGroup();
      return true;
    case kRenameGroup:
      renameGroup();
      return true;
    case kDeleteGroup:
      deleteGroup();
      return true;
  }
  return false;
}

std::wstring SettingsWindow::groupName(long long groupId) const {
  const auto at = std::find_if(groups_.begin(), groups_.end(), [&](const PhraseStore::Group& g) { return g.id == groupId; });
  return at == groups_.end() ? std::wstring() : text::fromUtf8(at->name);
}

// The typed name trimmed, as the store keeps it; nothing, once the user has been told why, when it is
// empty, the list's tab of every group, or the name of a group other than `renamed`.
std::optional<std::string> SettingsWindow::acceptableGroupName(const std::wstring& typed, long long renamed, const wchar_t* title) {
  const std::wstring name = trimmed(typed);
  std::wstring refusal;
  if (name.empty()) {
    refusal = L"分组名称不能为空。";
  } else if (name == kEveryGroupTab) {
    refusal = L"“全部”是短语列表里显示所有分组的标签，不能用作分组名称。";
  } else {
    for (const PhraseStore::Group& group : groups_)
      if (group.id != renamed && text::fromUtf8(group.name) == name) refusal = L"已有名为“" + name + L"”的分组，请换一个名称。";
  }
  if (refusal.empty()) return text::toUtf8(name);
  showMessage(refusal, title, MB_ICONWARNING);
  return std::nullopt;
}

void SettingsWindow::addGroup() {
  constexpr wchar_t kTitle[] = L"【新建分组】";
  const auto typed = gGroupPrompts.askName(window_, L"新建分组", L"");
  if (!typed) return;
  const auto name = acceptableGroupName(*typed, 0, kTitle);
  if (!name) return;
  PhraseStore store;
  const auto added = store.open(places_.databasePath) ? store.addGroup(*name) : std::nullopt;
  const std::vector<PhraseStore::Group> groups = store.groups();
  if (!store.close() || !added) {
    showMessage(kSaveFailed, kTitle, MB_ICONERROR);
    return;
  }
  fillGroupChooser(groups);
  chooseGroup(*added);  // the next phrase added goes into it
  phrasesChanged_ = true;
}

void SettingsWindow::renameGroup() {
  constexpr wchar_t kTitle[] = L"【重命名】";
  const long long group = chosenGroup();
  const auto typed = gGroupPrompts.askName(window_, L"重命名分组", groupName(group));
  if (!typed) return;
  const auto name = acceptableGroupName(*typed, group, kTitle);
  if (!name || *name == text::toUtf8(groupName(group))) return;
  PhraseStore store;
  bool saved = store.open(places_.databasePath) && store.renameGroup(group, *name);
  const std::vector<PhraseStore::Group> groups = store.groups();
  saved = store.close() && saved;
  if (!saved) {
    showMessage(kSaveFailed, kTitle, MB_ICONERROR);
    return;
  }
  fillGroupChooser(groups);
  phrasesChanged_ = true;
}

// An empty group goes after a yes; a group holding phrases asks where they go.
void SettingsWindow::deleteGroup() {
  constexpr wchar_t kTitle[] = L"【删除分组】";
  const long long group = chosenGroup();
  if (group == PhraseStore::kDefaultGroup) {
    showMessage(L"默认分组“" + groupName(group) + L"”不能删除。", kTitle, MB_ICONWARNING);
    return;
  }
  const std::wstring name = groupName(group);
  long long held = 0;
  {
    PhraseStore store;
    if (store.open(places_.databasePath, true))
      for (const PhraseStore::Phrase& phrase : store.allPhrases()) held += phrase.groupId == group ? 1 : 0;
  }
  std::optional<long long> moveTo;
  if (held == 0) {
    if (gShowMessage(window_, L"确定删除分组“" + name + L"”吗？", kTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  } else {
    std::vector<long long> others;
    std::vector<std::wstring> otherNames;
    for (const PhraseStore::Group& g : groups_) {
      if (g.id == group) continue;
      others.push_back(g.id);
      otherNames.push_back(text::fromUtf8(g.name));
    }
    const std::wstring count = text::decimal(held);
    const group_prompts::PhrasesGo answer = gGroupPrompts.askWherePhrasesGo(
        window_, kTitle, L"分组“" + name + L"”里有 " + count + L" 条短语。\r\n将该分组的 " + count + L" 条短语移到：", otherNames);
    if (answer.action == group_prompts::PhrasesGo::Action::cancel) return;
    if (answer.action == group_prompts::PhrasesGo::Action::move) {
      if (answer.target >= others.size()) return;
      moveTo = others[answer.target];
    }
  }
  const long long shown = selectedPhraseId();
  const int position = selectedPosition(controls_.组合框_序号);
  PhraseStore store;
  bool saved = store.open(places_.databasePath) && store.deleteGroup(group, moveTo);
  const std::vector<PhraseStore::Phrase> phrases = store.allPhrases();
  const std::vector<PhraseStore::Group> groups = store.groups();
  saved = store.close() && saved;
  if (!saved) {
    showMessage(kSaveFailed, kTitle, MB_ICONERROR);
    return;
  }
  fillGroupChooser(groups);
  chooseGroup(moveTo.value_or(PhraseStore::kDefaultGroup));
  const bool shownKept =
      std::any_of(phrases.begin(), phrases.end(), [&](const PhraseStore::Phrase& p) { return p.id == shown; });
  if (shownKept) {
    // The editor keeps what it holds, saved or not; only the phrase's number may have changed.
    fillNumberList(phrases);
    selectEntry(controls_.组合框_序号, entryOf(shown));
  } else {
    showPhrases(phrases, position);
  }
  phrasesChanged_ = true;
}
