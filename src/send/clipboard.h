#pragma once
#include <windows.h>

#include <functional>
#include <vector>

// The clipboard as this program uses it: opened with patience, and filled by promise (delayed rendering).
// A hidden message-only window of the thread that first uses the clipboard owns everything this program
// puts there and answers the requests for it, so that thread must keep handling sent messages.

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
// it. Meanwhile only messages other threads send are answered (a holder may be asking for promised
// data); no input or posted message is handled. Test the result before using the clipboard.
OpenedClipboard openClipboardRetrying();

// The window that owns what this program puts on the clipboard.
HWND clipboardOwnerWindow();

// The registered format that keeps clipboard history and clipboard managers from recording what this
// program puts on the clipboard, its own content and the restored user's content alike.
UINT historyExclusionFormat();
// Adds that marker to the clipboard, which this thread must have open and emptied.
bool putHistoryExclusionMarker();
// Hands a copy of the bytes to the open clipboard as a memory block; false when it was refused.
bool setClipboardBytes(UINT format, const void* bytes, size_t size);

// One format of content promised on the clipboard: `render` is called when a program first reads the
// format, with the clipboard open for that program, and hands the data over with SetClipboardData.
struct PromisedFormat {
  UINT format = 0;
  std::function<bool(UINT format)> render;
};
// What a send puts on the clipboard, or what the user's clipboard is given back as.
using ClipboardContent = std::vector<PromisedFormat>;

// Empties the clipboard and promises every format of the content, with the history marker. False when
// the clipboard could not be opened or emptied, or a promise was refused.
bool promiseOnClipboard(ClipboardContent content);
// Changes whenever the promised content changes or leaves the clipboard: tells a caller whether what it
// promised is still what the clipboard holds.
unsigned promiseGeneration();
// True once some program has read a format of the content promised last.
bool promisedContentRead();
// Answers the messages other threads send (render requests) until the content promised last has been
// read, has left the clipboard, or the time is up; true unless the time ran out.
bool waitForPromisedRead(DWORD timeoutMs);
// Renders every format still promised, as the system asks when the owner window goes. Called at the
// program's end (see finishClipboardPromises in send_pipeline.h).
void renderAllPromises();
