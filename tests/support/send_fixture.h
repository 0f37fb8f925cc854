#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/handles.h"
#include "support/clipboard_contents.h"
#include "support/wait.h"

// A 32-bit bottom-up picture with a colour for every pixel, and a bitmap made from it as a screenshot
// would be (compatible with the screen).
struct TestPicture {
  int width = 37;
  int height = 23;
  Bytes pixels;  // BGRA rows, bottom row first
  TestPicture();
  HBITMAP toScreenBitmap() const;
};

// A phrase store with the given phrases in the temporary folder, removed with the object.
class TempStore {
 public:
  explicit TempStore(const std::vector<std::wstring>& phrases);
  ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// A small 24-bit BMP file in the temporary folder while the object lives.
class TempPictureFile {
 public:
  TempPictureFile();
  ~TempPictureFile();
  TempPictureFile(const TempPictureFile&) = delete;
  TempPictureFile& operator=(const TempPictureFile&) = delete;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// A foreground window whose multi-line edit box has the keyboard focus and records the keys it gets.
class TypingTarget {
 public:
  struct Key {
    UINT message;  // WM_KEYDOWN or WM_KEYUP
    WPARAM key;
    bool operator==(const Key&) const = default;
  };

  TypingTarget();
  ~TypingTarget();
  TypingTarget(const TypingTarget&) = delete;
  TypingTarget& operator=(const TypingTarget&) = delete;

  bool isReady() const;  // foreground, with the edit box focused
  std::wstring text() const;
  // The keys received, up to the marker key that waitForEarlierKeys sends.
  const std::vector<Key>& keys() const { return keys_; }
  // Sends a marker key and waits until it arrives, so that every key sent before it has arrived too.
  bool waitForEarlierKeys();
  // Runs for every key message the edit box receives, before the edit box handles it.
  std::function<void(const Key&)> onKey;

 private:
  static LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  void record(UINT message, WPARAM key);

  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC editDefault_ = nullptr;
  std::vector<Key> keys_;
  bool markerSeen_ = false;
};

// Holds the clipboard open on another thread until released or destroyed.
class ClipboardHolder {
 public:
  // Returns once the other thread has the clipboard open; it closes it after holdMs (INFINITE: at release).
  explicit ClipboardHolder(DWORD holdMs = INFINITE);
  ~ClipboardHolder();
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  bool opened() const { return opened_; }
  void release();

 private:
  static DWORD WINAPI hold(void* self);

  UniqueHandle openedEvent_;
  UniqueHandle releaseEvent_;
  UniqueHandle thread_;
  DWORD holdMs_;
  bool opened_ = false;
};
