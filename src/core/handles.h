#pragma once
#include <windows.h>

#include <memory>

// One owner for each system handle.
struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// CreateFile reports failure with INVALID_HANDLE_VALUE, the others with null.
inline UniqueHandle adoptFileHandle(HANDLE h) { return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

struct GdiObjectDeleter {
  void operator()(HGDIOBJ h) const {
    if (h) DeleteObject(h);
  }
};
template <typename T>
using UniqueGdi = std::unique_ptr<std::remove_pointer_t<T>, GdiObjectDeleter>;
using UniqueBitmap = UniqueGdi<HBITMAP>;
using UniqueFont = UniqueGdi<HFONT>;
using UniqueBrush = UniqueGdi<HBRUSH>;

struct GlobalFreer {
  void operator()(HGLOBAL h) const {
    if (h) GlobalFree(h);
  }
};
using UniqueGlobal = std::unique_ptr<void, GlobalFreer>;
