#pragma once
#include <string>

// The key pressed after a paste.
enum class SendKey { none, enter, ctrlEnter };

// The user's preferences as the program uses them. They live in "Tvl.ini" with the keys and values the
// program has always written there (code page 936 text; numbers as decimal text).
struct Preferences {
  SendKey sendKey = SendKey::none;
  bool residentList = false;  // the list stays shown after a send
  bool f4Enabled = true;
  int listFontSize = 14;      // points, 6 to 20 in steps of 2
  int listWidthStep = 9;      // 1 to 35: the list is 350 + 10 × step pixels wide
  bool mostUsedFirst = false;  // the list shows the most-sent phrases first; the stored order stays
};

Preferences readPreferences(const std::wstring& iniPath);

// Each stores one preference; false when the file could not be written (it then keeps its former bytes).
bool writeSendKey(const std::wstring& iniPath, SendKey key);
bool writeResidentList(const std::wstring& iniPath, bool resident);
bool writeF4Enabled(const std::wstring& iniPath, bool enabled);
bool writeListFontSize(const std::wstring& iniPath, int points);
bool writeListWidthStep(const std::wstring& iniPath, int step);
bool writeMostUsedFirst(const std::wstring& iniPath, bool on);
