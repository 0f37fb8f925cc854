#include "pictures/picture_panel.h"

#include <commdlg.h>
#include <shlobj.h>

#include <chrono>
#include <random>
#include <vector>

#include "core/dpi.h"
#include "core/files.h"
#include "core/flat_button.h"
#include "core/handles.h"
#include "core/settings_file.h"
#include "core/shell_folders.h"
#include "core/text.h"
#include "core/ui.h"
#include "pictures/image_decode.h"
#include "pictures/image_kind.h"
#include "pictures/picture_box.h"

namespace {

constexpr COLORREF kPanelColour = RGB(60, 89, 95);
constexpr COLORREF kBoxColour = RGB(224, 234, 235);
constexpr int kBoxSize = 88;
constexpr int kButtonSize = 20;
constexpr int kHintId = 21;
constexpr RECT kHint{1, 441, 177, 459};
constexpr int kFirstNumber = 15585;
constexpr int kLastNumber = 95850;
constexpr wchar_t kSection[] = L"Picture";
constexpr wchar_t kReplaceTitle[] = L"自定义图片";

// Test seams, process-wide like the dialogs they replace.
PictureFileChooser gChooser = nullptr;
PictureNumberDraw gNumberDraw = nullptr;
PictureMessage gShowMessage = nullptr;

std::wstring slotKey(PictureSlot slot) { return text::decimal(slot); }

HBRUSH panelBrush() {
  static HBRUSH brush = CreateSolidBrush(kPanelColour);  // the window class's, lives as long as the process
  return brush;
}

// The places at 96 DPI: the boxes in two columns, each "×" button in its box's upper right corner.
RECT slotBoxRect(PictureSlot slot) {
  const int x = 1 + (slot - 1) % 2 * kBoxSize, y = 1 + (slot - 1) / 2 * kBoxSize;
  return {x, y, x + kBoxSize, y + kBoxSize};
}

RECT slotButtonRect(PictureSlot slot) {
  const RECT box = slotBoxRect(slot);
  return {box.left + 67, box.top + 1, box.left + 67 + kButtonSize, box.top + 1 + kButtonSize};
}

void setRect(HWND control, const RECT& r) {
  SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The open-file dialog; it keeps the name chosen last as its preset file name.
std::optional<std::wstring> chooseWithDialog(HWND owner, const std::wstring& initialFolder) {
  static std::wstring lastChosen;
  static constexpr wchar_t kFilter[] = L"图片格式文件（*.BMP;*.JPG;*.GIF;*.PNG)\0*.BMP;*.JPG;*.GIF;*.PNG\0";
  std::wstring name = lastChosen;
  name.resize(32768, L'\0');
  OPENFILENAMEW ofn{sizeof(ofn)};
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = initialFolder.c_str();
  ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
  // The dialog takes the activation; afterwards the window the user was typing in gets it back.
  HWND typing = GetForegroundWindow();
  const BOOL chosen = GetOpenFileNameW(&ofn);
  if (typing && IsWindow(typing)) SetForegroundWindow(typing);
  if (!chosen) return std::nullopt;
  name.resize(wcslen(name.c_str()));
  lastChosen = name;
  return name;
}

void showMessageBox(HWND owner, const std::wstring& text, const std::wstring& title) {
  MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}


std::wstring fileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool samePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

int drawNumber() {
  if (gNumberDraw) return gNumberDraw();
  static std::mt19937 generator(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(kFirstNumber, kLastNumber)(generator);
}

// A fresh copy name in the picture folder. A name already taken, by a file there or by another slot's
// record, is drawn again, so a new copy never overwrites another slot's copy (nor the slot's own, which
// may be the chosen file). Should drawing keep failing, the free numbers are searched in order; nothing
// when every name is taken.
}  // namespace

std::optional<std::wstring> PicturePanel::newCopyPath(PictureSlot slot, const std::wstring& kind) const {
  const std::wstring extension = kind == L"PNG" ? L".BMP" : L"." + kind;
  std::vector<std::wstring> otherRecords;
  for (PictureSlot other = 1; other <= kPictureSlotCount; ++other)
    if (other != slot) otherRecords.push_back(slotRecord(other));
  auto freeName = [&](int number) -> std::optional<std::wstring> {
    std::wstring path = places_.folder + L"\\" + text::decimal(number) + extension;
    for (const std::wstring& taken : otherRecords)
      if (samePath(taken, path)) return std::nullopt;
    if (files::exists(path)) return std::nullopt;
    return path;
  };
  for (int draw = 0; draw < 1000; ++draw)
    if (auto path = freeName(drawNumber())) return path;
  for (int number = kFirstNumber; number <= kLastNumber; ++number)
    if (auto path = freeName(number)) return path;
  return std::nullopt;
}

POINT picturePanelPlace(const RECT& bar, POINT current, SIZE panel, const RECT& monitor) {
  POINT place = current;
  // Compared with the half height without rounding.
  const long long twiceTop = 2 * (static_cast<long long>(bar.top) - monitor.top);
  const long long height = static_cast<long long>(monitor.bottom) - monitor.top;
  if (twiceTop < height) {
    place = {bar.left, bar.bottom};
  } else if (twiceTop > height) {
    place = {bar.left, bar.top - panel.cy};
  }
  if (place.x < monitor.left) place.x = monitor.left;
  if (place.x + panel.cx > monitor.right) place.x = monitor.right - panel.cx;
  return place;
}

// ---- The window ----

std::unique_ptr<PicturePanel> PicturePanel::create(Events& events, Places places) {
  const wchar_t* cls = ui::registerClass(L"TavolinPicturePanel", procedure, panelBrush());
  std::unique_ptr<PicturePanel> panel(new PicturePanel(events, std::move(places)));
  const SIZE size = dpi::scale(SIZE{kPicturePanelWidth, kPicturePanelHeight}, dpi::ofPoint({0, 0}));
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                  size.cx, size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), panel.get());
  if (!panel->window()) return nullptr;
  return panel;
}

PicturePanel::~PicturePanel() { destroyWindow(); }

LRESULT PicturePanel::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return onHintColour(reinterpret_cast<HDC>(wParam));
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PicturePanel::onCreate() {
  hintBrush_.reset(CreateSolidBrush(kBoxColour));
  createControls();
  if (!files::exists(places_.folder)) CreateDirectoryW(places_.folder.c_str(), nullptr);
  loadSlotPictures();
}

// The controls are created at their 96-DPI places; layOut then puts them where the panel's DPI wants them.
void PicturePanel::createControls() {
  const FlatButtonLook look{kPanelColour, kBoxColour, nullptr, true};
  // The buttons are created first so that they lie above the boxes they overlap.
  for (PictureSlot slot = 1; slot <= kPictureSlotCount; ++slot) {
    const RECT r = slotButtonRect(slot);
    createFlatButton(window_, slot + 10, L"×", r.left, r.top, kButtonSize, kButtonSize, look, false);
  }
  for (PictureSlot slot = 1; slot <= kPictureSlotCount; ++slot) {
    const RECT r = slotBoxRect(slot);
    if (HWND box = createPictureBox(window_, slot, r.left, r.top, kBoxSize, kBoxSize, kBoxColour))
      SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | WS_CLIPSIBLINGS);
  }
  CreateWindowExW(0, L"STATIC", L"鼠标右击可自定义图片", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER | SS_CENTERIMAGE,
                  kHint.left, kHint.top, kHint.right - kHint.left, kHint.bottom - kHint.top, window_,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHintId)), GetModuleHandleW(nullptr), nullptr);
  dpi_ = dpi::ofWindow(window_);
  layOut(dpi_);
}

// Places the controls and sets their fonts for `dpi`. The pictures were scaled once to the boxes' former
// size, so boxes that change size show their pictures again, scaled anew.
void PicturePanel::layOut(UINT dpi) {
  const bool resized = dpi != dpi_;
  dpi_ = dpi;
  for (PictureSlot slot = 1; slot <= kPictureSlotCount; ++slot) {
    setRect(slotButton(slot), dpi::scale(slotButtonRect(slot), dpi));
    ui::setFont(slotButton(slot), ui::defaultFont(dpi));
    setRect(slotBox(slot), dpi::scale(slotBoxRect(slot), dpi));
  }
  HWND hint = GetDlgItem(window_, kHintId);
  setRect(hint, dpi::scale(kHint, dpi));
  UniqueFont font(ui::createFont(dpi::scale(12, dpi)));
  ui::setFont(hint, font.get());
  hintFont_ = std::move(font);  // the former font goes only once the hint no longer uses it
  if (resized) loadSlotPictures();
}

void PicturePanel::onDpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0) return;
  if (!placing_)
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  layOut(dpi);
}

void PicturePanel::onCommand(int id, int code) {
  if (id >= 1 && id <= kPictureSlotCount) {
    if (code == kPictureBoxLeftClick) chooseSlotPicture(id);
    if (code == kPictureBoxRightClick) replaceSlotPicture(id);
  } else if (id > 10 && id <= 10 + kPictureSlotCount && code == BN_CLICKED) {
    clearSlot(id - 10);
  }
}

LRESULT PicturePanel::onHintColour(HDC dc) const {
  SetTextColor(dc, kPanelColour);
  SetBkColor(dc, kBoxColour);
  return reinterpret_cast<LRESULT>(hintBrush_.get());
}

void PicturePanel::placeBeside(const RECT& bar, const MonitorArea& monitor) {
  RECT panelRect;
  GetWindowRect(window_, &panelRect);
  const SIZE size = dpi::scale(SIZE{kPicturePanelWidth, kPicturePanelHeight}, monitor.dpi);
  const POINT place = picturePanelPlace(bar, {panelRect.left, panelRect.top}, size, monitor.rect);
  placing_ = true;
  SetWindowPos(window_, nullptr, place.x, place.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  placing_ = false;
  // The system may have told the panel of its new DPI while it moved; should it not have, this lays it out.
  if (const UINT now = dpi::ofWindow(window_); now != dpi_) layOut(now);
}

// ---- The slots ----

std::wstring PicturePanel::slotRecord(PictureSlot slot) const {
  return SettingsFile::read(places_.iniPath, kSection, slotKey(slot));
}

bool PicturePanel::writeSlotRecord(PictureSlot slot, const std::wstring& path) const {
  return SettingsFile::write(places_.iniPath, kSection, slotKey(slot), path);
}

HWND PicturePanel::slotBox(PictureSlot slot) const { return window_ ? GetDlgItem(window_, slot) : nullptr; }
HWND PicturePanel::slotButton(PictureSlot slot) const { return window_ ? GetDlgItem(window_, slot + 10) : nullptr; }

void PicturePanel::showSlot(PictureSlot slot, const std::wstring& path) {
  setPictureBoxFile(slotBox(slot), path);
  ShowWindow(slotButton(slot), path.empty() ? SW_HIDE : SW_SHOWNA);
}

// An empty slot (hidden "×" or empty record) chooses nothing. The button's own flag, not IsWindowVisible,
// which would also ask whether the panel is shown.
void PicturePanel::chooseSlotPicture(PictureSlot slot) {
  const std::wstring record = slotRecord(slot);
  const bool filled = (GetWindowLongW(slotButton(slot), GWL_STYLE) & WS_VISIBLE) != 0;
  if (filled && !record.empty()) events_.pictureChosen(record);
}

// Every slot as its record says now, the empty ones too: after a restore the records may name other files.
void PicturePanel::loadSlotPictures() {
  for (PictureSlot slot = 1; slot <= kPictureSlotCount; ++slot) {
    std::wstring path = slotRecord(slot);
    if (!path.empty() && !files::exists(path)) {
      writeSlotRecord(slot, L"");
      path.clear();
    }
    showSlot(slot, path);
  }
}

// The box takes the activation; afterwards the window the user was typing in before the right click gets
// it back (asked then: the open-file dialog's own hand-back may not have landed yet).
void PicturePanel::tellUser(HWND typing, const std::wstring& text) {
  (gShowMessage ? gShowMessage : showMessageBox)(window_, text, kReplaceTitle);
  if (typing && IsWindow(typing) && GetForegroundWindow() != typing) SetForegroundWindow(typing);
  events_.dialogClosed();
}

// Nothing changes until the new picture is known to show: a chosen file that is no picture, or a copy
// that failed, must not cost the user the picture the slot has.
void PicturePanel::replaceSlotPicture(PictureSlot slot) {
  HWND typing = GetForegroundWindow();
  const std::optional<std::wstring> chosen =
      gChooser ? gChooser(window_, shell_folders::desktop()) : chooseWithDialog(window_, shell_folders::desktop());
  events_.dialogClosed();
  if (!chosen || chosen->empty() || *chosen == L"\\") return;
  if (!decodeImageFile(*chosen)) {
    tellUser(typing, L"“" + fileNameOf(*chosen) + L"”不是可以显示的图片（不是图片、文件已损坏、是空文件或图片太大），原图片未更换。");
    return;
  }
  const std::wstring oldCopy = slotRecord(slot);
  const std::optional<std::wstring> newCopy = newCopyPath(slot, detectImageKind(*chosen));
  if (!newCopy) {
    tellUser(typing, L"图片文件夹里已没有可用的文件名，原图片未更换。");
    return;
  }
  // The name was free, so a failed copy leaves nothing of ours behind but what the copy itself wrote.
  if (!CopyFileW(chosen->c_str(), newCopy->c_str(), TRUE)) {
    tellUser(typing, L"无法把图片复制到图片文件夹（磁盘可能已满，或文件正被其他程序使用），原图片未更换。");
    return;
  }
  std::optional<DecodedImage> image = decodeImageFile(*newCopy);
  if (!image || !writeSlotRecord(slot, *newCopy)) {
    DeleteFileW(newCopy->c_str());
    tellUser(typing, image ? L"无法保存图片记录，原图片未更换。" : L"复制到图片文件夹的图片无法读取（原文件可能刚被改动），原图片未更换。");
    return;
  }
  setPictureBoxImage(slotBox(slot), std::move(image));
  ShowWindow(slotButton(slot), SW_SHOWNA);
  // The old copy goes only now: the chosen file may be that very copy, and a vanished copy's name may have
  // been drawn again for the new one.
  if (!oldCopy.empty() && !samePath(oldCopy, *newCopy)) DeleteFileW(oldCopy.c_str());
}

void PicturePanel::clearSlot(PictureSlot slot) {
  const std::wstring path = slotRecord(slot);
  setPictureBoxFile(slotBox(slot), L"");
  if (!path.empty()) DeleteFileW(path.c_str());
  writeSlotRecord(slot, L"");
  ShowWindow(slotButton(slot), SW_HIDE);
}

void setPictureFileChooser(PictureFileChooser chooser) { gChooser = chooser; }
void setPictureNumberDraw(PictureNumberDraw draw) { gNumberDraw = draw; }
void setPictureMessage(PictureMessage show) { gShowMessage = show; }
