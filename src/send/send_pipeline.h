#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Pastes content into the window that has the keyboard focus: save the user's clipboard, put the content
// on it, Ctrl+V, wait while messages keep flowing, the send key, put the user's clipboard back.
//
// Order of any send:
//   ClipboardSnapshot snapshot;
//   if (!snapshot.save()) return;                   // nothing changed
//   if (!<put the content, e.g. putTextOnClipboard>) { snapshot.restore(); return; }
//   ui::processPendingEvents();
//   pasteAndSend(snapshot);

// The clipboard, opened by this thread for as long as the object lives (closed on every path).
class OpenedClipboard {
 public:
  OpenedClipboard(OpenedClipboard&& other) noexcept : open_(other.open_) { other.open_ = false; }
  OpenedClipboard& operator=(OpenedClipboard&&) = delete;
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  explicit operator bool() const { return open_; }

 private:
  friend OpenedClipboard openClipboardRetrying();
  explicit OpenedClipboard(bool open) : open_(open) {}

  bool open_;
};

// Opens the clipboard for this program, trying again for up to half a second while another program holds
// it; window messages keep being handled meanwhile. Test the result before using the clipboard.
OpenedClipboard openClipboardRetrying();

// The registered format that keeps clipboard history and clipboard managers from recording what this
// program puts on the clipboard, its own content and the restored user's content alike.
UINT historyExclusionFormat();
// Adds that marker to the clipboard, which this thread must have open and emptied.
bool putHistoryExclusionMarker();

// How a saved format's bytes are kept: a copy of its memory block, or the serialised form of the graphics
// object the clipboard holds for it (rebuilt at each restore).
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

// Every format the clipboard holds (at most 101 of them, in the clipboard's own order), kept for one send.
class ClipboardSnapshot {
 public:
  static constexpr size_t maxFormats = 101;

  // False, leaving the snapshot as it was, when the clipboard could not be opened or a format could not
  // be copied: a send must then stop before it changes the clipboard.
  bool save();
  // Empties the clipboard and puts every saved format back; false when the clipboard could not be opened.
  bool restore() const;
  const std::vector<SavedFormat>& formats() const { return formats_; }

 private:
  std::vector<SavedFormat> formats_;
};

// Waits the interval (unit 0 milliseconds, 1 seconds, 2 minutes, 3 hours) while handling every window
// message that arrives, then returns true.
bool waitPumping(int interval, int unit);
// Presses the keys as one chord: all down in order, then all up in the same order.
void pressChord(BYTE k1, BYTE k2 = 0, BYTE k3 = 0);
// The key of appState.sendRule: 1 Enter, 2 Ctrl+Enter, anything else none.
void pressSendKey();
// Replaces the clipboard's contents by the text (CF_UNICODETEXT, with the history marker), promised and
// handed over when the target reads it; false when the clipboard could not be opened or filled.
bool putTextOnClipboard(const std::wstring& text);
// The common tail of a send: Ctrl+V, a 40 ms wait with messages flowing, the send key, then (once the
// target has read a promised phrase, or after a second at most) the restore.
void pasteAndSend(const ClipboardSnapshot& snapshot);

// Pastes the phrase of list row `row` (record row + 1). True when the paste ran; false when it did not
// (no store file or an unreadable one, or the user's clipboard could not be saved or replaced), in which
// case the user's clipboard is as it was and no key was pressed.
bool sendPhrase(int row);
