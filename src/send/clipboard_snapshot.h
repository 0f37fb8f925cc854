#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "send/clipboard.h"

// How a saved format's bytes are kept: a copy of its memory block, or the serialised form of the graphics
// object the clipboard holds for it (rebuilt when the format is given back).
enum class SavedKind {
  memory,        // the bytes of the global memory block
  bitmap,        // a packed 32-bit bottom-up DIB: BITMAPINFOHEADER then the pixels
  palette,       // a LOGPALETTE with its entries
  enhMetafile,   // the enhanced metafile's bits
  metafilePict,  // mapping mode, x extent, y extent (three LONGs), then the metafile's bits
};

// One clipboard format as saved.
struct SavedFormat {
  UINT format = 0;
  std::wstring name;  // registered name; empty for predefined formats
  SavedKind kind = SavedKind::memory;
  std::vector<unsigned char> bytes;
};

// Every format the user's clipboard holds (at most 101 of them, in the clipboard's own order), kept for
// one send.
class ClipboardSnapshot {
 public:
  static constexpr size_t maxFormats = 101;

  // False, leaving the snapshot as it was, when the clipboard could not be opened or a format could not
  // be copied: a send must then stop before it changes the clipboard. When the clipboard still holds the
  // user's content as this program gave it back (or failed to), that content is taken over as it is,
  // without reading the clipboard: it is the user's real data, whatever was rendered of it.
  bool save();
  // Empties the clipboard and promises every saved format, each rebuilt from the snapshot when a program
  // first reads it, so the cost does not depend on the size. False when the clipboard could not be opened
  // or a promise was refused; the next save or finishClipboardPromises then tries again.
  bool restore() const;
  const std::vector<SavedFormat>& formats() const;

  // Gives back the user's clipboard if an earlier restore failed and our content is still on it.
  static void restoreIfStillPending();

 private:
  std::shared_ptr<const std::vector<SavedFormat>> formats_;
};
