#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Pastes content into the window that has the keyboard focus: save the clipboard, put the content on
// it, Ctrl+V, wait, the send key, put the user's clipboard back.

// One clipboard format as saved.
struct SavedFormat {
  UINT format = 0;
  std::wstring name;  // registered name; empty for predefined formats
  std::vector<unsigned char> bytes;
};

class ClipboardSnapshot {
 public:
  bool save();
  bool restore() const;
  const std::vector<SavedFormat>& formats() const { return formats_; }

 private:
  std::vector<SavedFormat> formats_;
};

bool waitPumping(int interval, int unit);
void pressChord(BYTE k1, BYTE k2 = 0, BYTE k3 = 0);
void pressSendKey();
bool putTextOnClipboard(const std::wstring& text);
void pasteAndSend(const ClipboardSnapshot& snapshot);

// Pastes the phrase of list row `row` (record row + 1); false when nothing was sent.
bool sendPhrase(int row);
