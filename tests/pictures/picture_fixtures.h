#pragma once
// Small picture files and a fixture that gives each test a fresh picture folder and panel.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/settings_file.h"
#include "core/shell_folders.h"
#include "core/text.h"
#include "core/ui.h"
#include "pictures/picture_panel.h"
#include "support/wait.h"

namespace picture_fixtures {

inline std::string bytesOf(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// 8 × 8, red #E03020 with a blue #2040E0 square in the top left 4 × 4.
inline const std::string kPng = bytesOf({
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b, 0x6d, 0x29, 0xdc, 0x00, 0x00, 0x00, 0x22, 0x49,
    0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0x54, 0x70, 0x78, 0xc0, 0x00, 0x03, 0x07, 0x3e, 0x38, 0xc0, 0xd9, 0x4c, 0x0c,
    0x38, 0x00, 0xe9, 0x12, 0x8c, 0x0f, 0x0c, 0x14, 0xa8, 0x64, 0x14, 0x4e, 0x09, 0x00, 0xdb, 0x82, 0x04, 0x6f, 0x53,
    0x37, 0x46, 0x16, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82});

// 8 × 8, two frames of 200 ms, looping: red #E03020, then green #20A040.
inline const std::string kAnimatedGif = bytesOf({
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0xf0, 0x00, 0x00, 0xe0, 0x30, 0x20, 0x00, 0x00, 0x00,
    0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45,
    0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x02,
    0x07, 0x84, 0x8f, 0xa9, 0xcb, 0xed, 0x5d, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x80, 0x20, 0xa0, 0x40, 0x00, 0x00, 0x00, 0x02, 0x07, 0x84, 0x8f, 0xa9,
    0xcb, 0xed, 0x5d, 0x00, 0x00, 0x3b});

// 8 × 8, one green #20A040 frame.
inline const std::string kStillGif = bytesOf({
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0xf0, 0x00, 0x00, 0x20, 0xa0, 0x40, 0x00, 0x00, 0x00, 0x21,
    0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x02, 0x07, 0x84,
    0x8f, 0xa9, 0xcb, 0xed, 0x5d, 0x00, 0x00, 0x3b});

inline bool writeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
  CloseHandle(file);
  return ok;
}

inline std::string readFile(const std::wstring& path) { return files::readAll(path).value_or(std::string()); }

inline void removeFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") DeleteFileW((folder + L"\\" + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}


// What a window shows, through WM_PRINTCLIENT into a bitmap of its client size: 0xRRGGBB, top row first.
inline std::vector<uint32_t> printedPixels(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + client.right * client.bottom);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// What the box shows at a point given as fractions of its width and height: 0xRRGGBB.
inline uint32_t shownAt(HWND box, double fx, double fy) {
  RECT client;
  GetClientRect(box, &client);
  return printedPixels(box)[static_cast<int>(fy * client.bottom) * client.right + static_cast<int>(fx * client.right)];
}

// The names of the files in a folder, sorted.
inline std::vector<std::wstring> fileNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The messages the panel gave the user, in place of message boxes nobody would close.
inline std::vector<std::wstring> shownMessages;
inline void recordMessage(HWND, const std::wstring& text, const std::wstring&) { shownMessages.push_back(text); }

// What the stand-in open-file dialog answers next.
inline std::optional<std::wstring> nextChoice;
inline std::optional<std::wstring> chooseNext(HWND, const std::wstring&) { return nextChoice; }

// What the panel reported.
struct RecordedPanelEvents : PicturePanel::Events {
  std::vector<std::wstring> chosen;
  int dialogsClosed = 0;
  void pictureChosen(const std::wstring& picturePath) override { chosen.push_back(picturePath); }
  void dialogClosed() override { ++dialogsClosed; }
};

// Each test starts with no picture folder and no panel, and files to choose from in a folder of its own.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(dataFolder().c_str(), nullptr);
    pictureFolder = dataFolder() + L"\\Picture";
    removeFolder(pictureFolder);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    sources = std::wstring(temp) + L"tavolin-picture-sources";
    removeFolder(sources);
    CreateDirectoryW(sources.c_str(), nullptr);
    setPictureFileChooser(chooseNext);
    shownMessages.clear();
    setPictureMessage(recordMessage);
  }

  void TearDown() override {
    closePanel();
    setPictureFileChooser(nullptr);
    setPictureNumberDraw(nullptr);
    setPictureMessage(nullptr);
    removeFolder(pictureFolder);
    removeFolder(sources);
  }

  std::wstring source(const std::wstring& name, const std::string& bytes) {
    const std::wstring path = sources + L"\\" + name;
    writeFile(path, bytes);
    return path;
  }

  void openPanel() {
    panel = PicturePanel::create(events, {pictureFolder, iniPath()});
    ASSERT_NE(panel, nullptr);
    ui::showQuietly(panel->window());
  }

  void closePanel() { panel.reset(); }

  HWND picturePanelWindow() const { return panel ? panel->window() : nullptr; }
  HWND slotBox(PictureSlot slot) const { return panel ? panel->slotBox(slot) : nullptr; }
  HWND slotButton(PictureSlot slot) const { return panel ? panel->slotButton(slot) : nullptr; }
  bool buttonShown(PictureSlot slot) const { return (GetWindowLongW(slotButton(slot), GWL_STYLE) & WS_VISIBLE) != 0; }
  std::wstring iniPath() const { return pictureFolder + L"\\Picture.ini"; }

  // Right click on the slot with the dialog answering `choice`.
  void fill(PictureSlot slot, const std::optional<std::wstring>& choice) {
    nextChoice = choice;
    panel->replaceSlotPicture(slot);
  }

  std::wstring record(PictureSlot slot) const {
    return SettingsFile::read(pictureFolder + L"\\Picture.ini", L"Picture", text::decimal(slot));
  }

  std::wstring pictureFolder;
  std::wstring sources;
  RecordedPanelEvents events;
  std::unique_ptr<PicturePanel> panel;
};

}  // namespace picture_fixtures
